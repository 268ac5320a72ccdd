#pragma once
// The main menu: the hub between the title and every other screen. It shows the coin balance
// and seven buttons, runs the quest check that picks the quest button's animation, and may ask
// the player once per run for a store review.

#include "app/Screen.h"

namespace engine {
class Sprite;
}  // namespace engine

class CoinSprite;

// USER.plist field 5 (rateState) as read when the menu was last built; 0: not reviewed yet.
extern int g_nEnterRateBtn;
// True once the review prompt was shown in this run.
extern bool g_bShowRateMsg;

class MenuLayer final : public engine::Layer, public TouchTargets {
public:
    static constexpr int kQuestFrames = 17;
    static constexpr float kQuestFrameDelay = 0.04f;
    static constexpr float kRateBlinkInterval = 1.0f;

    static engine::Scene* scene();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* className() const override { return "MenuLayer"; }
    std::vector<TouchTarget> touchTargets() const override;

    // The review badge, the buttons, the music, then checkQuest.
    void createBtn();
    // Creates or resets the quest files and starts the quest button's animation: the
    // quest-finished one when at least one quest can be claimed.
    void checkQuest();
    void createAni();
    void createAni_complete();
    // The review badge's blink, every second while the menu is shown.
    void tickRateBtn(float dt);

    // ---- the navigation actions ----
    void guideView();
    void infoView();
    void campainMode();
    void challengeMode();
    void gotoQuest();

    // ---- what the tests read ----
    engine::Sprite* button(const char* name) const;
    engine::Sprite* rateBadge() const { return rateBadge_; }
    CoinSprite* coinCounter() const { return coinCounter_; }
    bool isBlinking() const { return blink_; }
    // "menu_quest-hd.png" or "menu_quest_complete-hd.png": the sheet the quest button plays.
    const char* questSheet() const { return questSheet_; }

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void askForReview();
    void playQuestAnimation(const char* sheet);
    // What every button does before it leaves: the click and the banner.
    void leaving();
    // Pops the menu and pushes `destination`.
    void replaceWith(engine::Scene* destination);

    engine::Sprite* rateBadge_ = nullptr;
    engine::Sprite* questButton_ = nullptr;
    CoinSprite* coinCounter_ = nullptr;
    const char* questSheet_ = "";
    bool music_ = false, sound_ = false, vibration_ = false;
    bool blink_ = false;
    bool blinkRunning_ = false;
    // Set once a button started to leave: further touches are ignored.
    bool leaving_ = false;
};
