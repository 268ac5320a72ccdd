#pragma once
// The campaign map: one page (Level_Map) per map, turned with the previous and next buttons;
// a level point or the start button starts that level's battle, or the tutorial for a player
// who has not finished it. It opens on the highest open map.

#include <string>

#include "app/Screen.h"
#include "campaign/Level_Map.h"
#include "data/PList.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}  // namespace engine

class CoinSprite;

class Campaign_Map final : public engine::Layer, public TouchTargets {
public:
    static constexpr int kMaps = 15;
    static constexpr float kSlideSeconds = 0.3f;

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "Campaign_Map"; }
    std::vector<TouchTarget> touchTargets() const override;

    // The first page, for `map`, in slot A.
    void makeMap(int map);
    // Page turn: "next" or "prev".
    void newMap(const std::string& direction);
    void makeNewMap(int map, const std::string& direction);
    void slideLeft();
    void slideRight();
    // Starts the current level of the page shown.
    void goGame();
    // Called by the page: 1 for an open map, 0 for a locked one.
    void mapState(int state);
    // Called by the page: the highest level that may be started.
    void setCurrent(int level);
    // Back to the main menu.
    void goBack();

    // ---- what the tests read ----
    int getPage() const { return page_; }
    int getCurrentLevel() const { return currentLevel_; }
    int getPagePlayable() const { return pagePlayable_; }
    // The page on screen (or sliding in).
    Level_Map* shownPage() const;
    engine::Sprite* previousButton() const { return prevButton_; }
    engine::Sprite* nextButton() const { return nextButton_; }
    engine::Sprite* startButton() const { return startButton_; }
    engine::Sprite* mainButton() const { return mainButton_; }
    engine::Sprite* noSoldierNotice() const { return noSoldier_; }
    engine::Sprite* noSoldierOk() const { return noSoldierOk_; }
    CoinSprite* coinCounter() const { return coinCounter_; }

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // What a touch on the previous or next button does.
    void pressPageButton(const engine::Sprite* button);
    void showPageButtons();
    void addPage(Level_Map* page);
    // Moves the outgoing page off to `x` and removes it when it got there.
    void slideOut(Level_Map* page, float x);
    void slideIn(Level_Map* page);
    void playEffect(const char* name) const;
    // Pops the map and pushes `destination`.
    void leaveTo(engine::Scene* destination);

    // Fields in the order of the screen's data model.
    CoinSprite* coinCounter_ = nullptr;
    engine::Sprite* prevButton_ = nullptr;
    engine::Sprite* nextButton_ = nullptr;
    engine::Sprite* startButton_ = nullptr;
    PArray progress_;
    // Held so a page that slid out and was removed is never read through a stale pointer.
    engine::RefPtr<Level_Map> slotA_;
    engine::RefPtr<Level_Map> slotB_;
    int page_ = 1;
    int currentLevel_ = 1;
    int pagePlayable_ = 1;
    int pageChanges_ = 0;
    engine::Sprite* mainButton_ = nullptr;
    bool music_ = false, sound_ = false, vibration_ = false;
    engine::Sprite* noSoldier_ = nullptr;
    engine::Sprite* noSoldierOk_ = nullptr;

    // Set once the screen started to leave: further touches and keys are ignored.
    bool leaving_ = false;
};
