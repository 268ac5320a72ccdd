#pragma once
// The upgrade shop: gems buy one attempt at raising a soldier of the inn by one level. The
// attempt's chance falls with the level; a bar fills for about 100 frames, blocking every touch
// and the back key, before the outcome shows. Level 9 is the top ("Max").
//
// The gems and, on a success, the raised soldier are saved together the moment the player
// pays, so the outcome is decided then and only shown when the bar is full: a game stopped
// during the bar has either paid and kept its outcome, or paid nothing.

#include <string>
#include <vector>

#include "app/Screen.h"
#include "data/SaveNotice.h"
#include "engine/core/Ref.h"
#include "shop/ShopScreen.h"

namespace engine {
class Animation;
class Label;
class Sprite;
}  // namespace engine

class CoinSprite;
class FaceSprite;

class UpgradeShop final : public engine::Layer, public TouchTargets {
public:
    static constexpr int kSlots = 9;
    static constexpr float kBarStep = 0.01f;
    static constexpr float kResultSeconds = 2.f;

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "UpgradeShop"; }

    // Draws the nine inn faces from SOLDIER.plist in the three-by-three grid.
    void innView();
    // Shows the upgrade panel for the selected soldier.
    void pressFace();
    // Cost, chance and gains of the selected soldier's next attempt; answers the cost.
    int getGemCount();
    // Per-frame step of the bar; shows the outcome once the bar is full.
    void upgradeTimer(float dt);
    // Shows the outcome of the attempt that was paid for.
    void statUP();
    // The selected soldier's figure, running; the second form is used at level 9.
    void createAni(const std::string& heroId);
    void createMaxAni(const std::string& heroId);
    void goBack();
    // The buttons and faces a touch would reach now.
    std::vector<TouchTarget> touchTargets() const override;

private:
    friend struct UpgradeShopProbe;  // tests read the screen's state through it

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Pays for an attempt and decides it; the bar then runs.
    void startUpgrade();
    // Fills the panel's labels for the selected soldier's record.
    void showOffer(const std::string& record);
    void hideForMax();
    void showResult(const char* picture);
    FaceSprite* makeFace(int slot, const std::string& record);
    void playEffect(const std::string& name) const;

    FaceSprite* selectedFace = nullptr;
    int selectedSlot = 0;  // 1..9, 0 before a selection
    int gemCost = 0;
    int successPercent = 0;
    int gainA = 0, gainB = 0;
    bool upgrading = false;
    bool musicOn = false, soundOn = false;
    // The attempt paid for while the bar fills: its outcome and, on a success, the new record.
    bool attemptSucceeds = false;
    std::string upgradedRecord;

    FaceSprite* innFaces[kSlots] = {};
    engine::RefPtr<engine::Animation> runAnimation;
    engine::RefPtr<engine::Animation> cheerAnimation;
    engine::Sprite* figure = nullptr;
    engine::Sprite* resultSprite = nullptr;

    // Children.
    engine::Sprite* backButton = nullptr;
    CoinSprite* gemCounter = nullptr;
    engine::Sprite* caption = nullptr;
    engine::Sprite* upgradeButton = nullptr;
    engine::Sprite* progressBar = nullptr;
    engine::Sprite* gemPicture = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* statALabel = nullptr;
    engine::Label* statBLabel = nullptr;
    engine::Label* gainALabel = nullptr;
    engine::Label* gainBLabel = nullptr;
    engine::Label* gemCostLabel = nullptr;
    engine::Label* chanceLabel = nullptr;
    shop::NoMoneyBox noGemBox;

    SaveFailureNotice saveNotice;
};
