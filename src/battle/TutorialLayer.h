#pragma once
// The tutorial battle: the battle screen with a scripted guide. A pointer and a hand show where
// to touch, bubbles explain; the player picks the first three soldiers of the inn through the
// pointer, starts, and shoots three motionless targets one after the other; the end screen
// offers a retry or the first campaign battle. Everything else (set-up, opening pan, inn, drag,
// pan back, cannon, gauge, launch, flight, hit test) is the battle's own code.

#include <string>
#include <vector>

#include "battle/GameLayer.h"
#include "battle/TutorialHost.h"

class TutorialLayer final : public GameLayer, public TutorialHost {
public:
    // step values.
    static constexpr int kStepInn = 0;
    static constexpr int kStepFirstTarget = 2;
    static constexpr int kStepEnd = 5;
    static constexpr int kTargets = 3;
    static constexpr int kIntroFrames = 200;

    // A new scene holding one tutorial layer named "TutorialLayer"; the caller calls
    // initWihtLevel("1_1") and pushes the scene.
    static engine::Scene* scene();
    const char* className() const override { return "TutorialLayer"; }
    void onEnter() override;
    void onExit() override;
    std::vector<TouchTarget> touchTargets() const override;

    // Set-up; the stage text is the first campaign battle's, "1_1".
    bool initWihtLevel(const std::string& stage);
    void setStep(int n);
    // (Re)starts the pointer's animation.
    void btnAction();
    // Puts the next target on the field.
    void makeEnemy();
    // A target has fallen below height 100.
    void removeEnemy(EnemySprite* enemy) override;
    // A hero walked back and rejoins the line.
    void returnHero(HeroSprite* hero) override;
    // Records the tutorial as done and opens the first campaign battle.
    void endTutorial();

    // ---- what the tests read ----
    int getStep() const { return step; }
    int getSubStep() const { return subStep; }
    int getTargetsLeft() const { return targetsLeft; }
    bool isFinished() const { return finished; }
    engine::Sprite* getPointer() const { return pointer; }
    engine::Sprite* getHand() const { return hand; }
    engine::Sprite* getBubble() const { return bubble; }
    engine::Sprite* getRetryButton() const { return retryButton; }
    engine::Sprite* getStartButton() const { return endStartButton; }

private:
    // ---- the battle's hooks ----
    void showBanner() override;
    int backdropKind() override;
    bool hasBattleCounters() const override { return false; }
    bool loadStageData() override;
    void innView() override;
    void startTick() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    void tutorialTick(float dt);
    // Step 0: a touch on the pointer picks the next face, or starts.
    void innPointerTouched();
    // A new pointer and hand at these places (the old ones go).
    void placeGuide(engine::Vec2 pointerAt, engine::Vec2 handAt);
    void moveGuide(engine::Vec2 pointerAt, engine::Vec2 handAt);
    void removeGuide();
    void showBubble(const std::string& name, engine::Vec2 position, engine::Vec2 anchor);
    void removeBubble();
    void buildEndScreen();
    // The gauge's background and mask (the mask draws above everything).
    void hideGauge();
    void removeEndScreen();
    void retry();
    bool pointerHit(engine::Touch* touch) const;
    // Where the pointer stands to pick the soldier of guided face `pick` (0..2).
    engine::Vec2 guidePointer(size_t pick) const;

    int step = kStepInn;
    int subStep = 0;
    engine::Sprite* pointer = nullptr;
    engine::Sprite* hand = nullptr;
    engine::Sprite* bubble = nullptr;
    engine::Sprite* endPicture = nullptr;
    engine::Sprite* endPictureKorean = nullptr;
    engine::Sprite* retryButton = nullptr;
    engine::Sprite* endStartButton = nullptr;
    // The inn slots whose faces the pointer shows, in order.
    std::vector<size_t> guideSlots;
    int targetsLeft = kTargets;
    bool finished = false;
    // Set once the player chose to go on: further touches and keys are ignored.
    bool leaving = false;
};
