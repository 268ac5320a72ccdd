#pragma once
// A plain result and pause panel used until the real result panels arrive: it offers the
// same builders and calls the battle back the same way (main menu, replay, next, resume), and
// keeps the battle items the player has left. It draws only a title and text buttons.

#include <string>
#include <vector>

#include "data/PList.h"
#include "engine/core/Scene.h"

class GameLayer;

namespace engine {
class Label;
class Touch;
}  // namespace engine

class PanelStandIn final : public engine::Layer {
public:
    // A scene with one panel layer named "GameEnd".
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "PanelStandIn"; }

    void gameOver_win(const PArray& squadRecords, int comboTotal, int stageReward, int lives,
                      int mapNo, int levelNo, int coinItems, int upgradeItems, GameLayer* layer,
                      int shoeCount, int lightCount, int iceCount);
    void gameOver_lose(GameLayer* layer, int shoeCount, int lightCount, int iceCount, int levelNo);
    void gamePause(GameLayer* layer, int mode, int levelNo);
    void challengeEnd(const PArray& squadRecords, int comboTotal, int stageReward, int lives,
                      int mapNo, int levelNo, int coinItems, int upgradeItems, GameLayer* layer,
                      int waveClock, int shoeCount, int lightCount, int iceCount);

    // What the panel shows: "win", "lose", "pause" or "challenge".
    const std::string& kind() const { return kind_; }
    // The button texts shown, in order.
    std::vector<std::string> buttons() const;
    // Presses a button by its text (what a touch on it does).
    void press(const std::string& button);

private:
    void build(const std::string& kind, const std::string& title,
               const std::vector<std::string>& buttons);
    static void saveItems(int shoeCount, int lightCount, int iceCount);

    GameLayer* battle_ = nullptr;
    std::string kind_;
    std::vector<engine::Label*> buttons_;
};
