// The tutorial battle. Only what differs from the battle lives here: the steps with their
// pointer, hand and bubbles, the touches that count only on the pointer, the three targets,
// the reduced tick and head-up display, and the end screen.

#include "battle/TutorialLayer.h"

#include <cstdio>
#include <vector>

#include "app/Navigation.h"
#include "app/Screen.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayerSupport.h"
#include "battle/HeroSprite.h"
#include "bridge/Bridge.h"
#include "data/SaveFiles.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"

using engine::Vec2;

namespace {

constexpr int kGuideZ = 9;
// The pointer and the hand draw above the battle's start button (z-order 15), which the
// pointer stands on before the start.
constexpr int kPointerZ = 16;
constexpr char kTickKey[] = "tick";

// The pointer: 14 frames of 110 x 110, seven to a row, 0.1 s each.
constexpr int kPointerFrames = 14;
constexpr int kPointerFramesPerRow = 7;
constexpr float kPointerCell = 110.f;
constexpr float kPointerDelay = 0.1f;

// Where each step puts the pointer, the hand and its bubble.
struct StepGuide {
    Vec2 pointer;
    Vec2 hand;
    const char* bubble;
    Vec2 bubbleAt;
    Vec2 bubbleAnchor;
};
constexpr StepGuide kInnGuide{{112, 452}, {90, 280}, "tut_bub1-hd.png", {480, 160}, {0.5f, 0}};
constexpr StepGuide kTargetGuides[] = {
    {{872, 214}, {860, 42}, "tut_bub6-hd.png", {940, 0}, {1, 0}},
    {{872, 314}, {860, 142}, "tut_bub7-hd.png", {940, 0}, {1, 0}},
    {{872, 554}, {860, 382}, "tut_bub8-hd.png", {900, 0}, {1, 0}},
};
// On the start button once the third soldier is chosen.
constexpr Vec2 kStartPointer{852, 114};
constexpr Vec2 kStartHand{840, -60};
constexpr Vec2 kStartBubbleAt{580, 0};

// The targets: one hit point, no speed; placed by the number of targets left (3, 2, 1).
constexpr char kTargetSpec[] = "1_1/0/1";
constexpr Vec2 kTargetPlaces[] = {{80, 520}, {550, 450}, {740, 246}};

constexpr Vec2 kRetryButton{500, 190};
constexpr Vec2 kEndStartButton{700, 190};

// "name-hd.png" becomes "name-hd_kr.png" for a Korean player.
std::string localised(const std::string& picture) {
    if (!isKoreanLanguage())
        return picture;
    const size_t dot = picture.rfind('.');
    return dot == std::string::npos ? picture + "_kr"
                                    : picture.substr(0, dot) + "_kr" + picture.substr(dot);
}

}  // namespace

engine::Scene* TutorialLayer::scene() {
    return namedScreenScene<TutorialLayer>("TutorialLayer");
}

bool TutorialLayer::initWihtLevel(const std::string& stage) {
    addEvents();
    paused = false;
    const std::vector<std::string> parts = Util2::split(stage, "_");
    mapNo = parts.size() == 2 ? str2int(parts[0]) : 1;
    levelNo = parts.size() == 2 ? str2int(parts[1]) : 1;
    isChallenge = false;
    step = kStepInn;
    finished = false;
    setUp();
    // The opening title stays twice as long as the battle's.
    introFrames = kIntroFrames;
    return true;
}

// ---- the battle's hooks ----

void TutorialLayer::showBanner() {
    show_banner_Guide(0, 0);
}

int TutorialLayer::backdropKind() {
    return 4;
}

// No stage file and no intro enemies: the three targets are the tutorial's own.
bool TutorialLayer::loadStageData() {
    targetsLeft = kTargets;
    remainingEnemies = kTargets;
    stageReward = 0;
    return true;
}

void TutorialLayer::innView() {
    GameLayer::innView();
    // The faces the pointer shows: slots 0, 1 and 2 for a new player. A player who sold one of
    // them before the tutorial is shown the first three slots that hold a soldier instead, so
    // the tutorial can always be finished.
    guideSlots.clear();
    for (size_t i = 0; i < innFaces.size() && guideSlots.size() < 3; ++i)
        if (innFaces[i] && innFaces[i]->isIN())
            guideSlots.push_back(i);
    subStep = 1;
    setStep(kStepInn);
}

Vec2 TutorialLayer::guidePointer(size_t pick) const {
    if (pick >= guideSlots.size() || !innFaces[0])
        return kInnGuide.pointer;
    return kInnGuide.pointer + innFaces[guideSlots[pick]]->getPosition() -
           innFaces[0]->getPosition();
}

// The pan back has ended: the shooting steps begin.
void TutorialLayer::startTick() {
    setStep(kStepFirstTarget);
    schedule([this](float dt) { tutorialTick(dt); }, kTickKey);
}

// Aim, the hits of flying heroes with their reactions and markers, the targets' moves; no
// waves, coins or cooldowns.
void TutorialLayer::tutorialTick(float) {
    tickAim();
    for (size_t h = 0; h < heroes.size(); ++h) {
        const engine::RefPtr<HeroSprite> hero = heroes[h];
        if (hero->getState() == "attack")
            hitEnemies(hero.get());
    }
    moveEnemies();
}

// ---- steps ----

void TutorialLayer::setStep(int n) {
    step = n;
    if (n == kStepInn) {
        if (musicOn)
            battle::playMusic("bgm1");
        placeGuide(guidePointer(0), guidePointer(0) + kInnGuide.hand - kInnGuide.pointer);
        showBubble(kInnGuide.bubble, kInnGuide.bubbleAt, kInnGuide.bubbleAnchor);
        subStep = 1;
    } else if (n >= kStepFirstTarget && n < kStepEnd) {
        const StepGuide& guide = kTargetGuides[n - kStepFirstTarget];
        removeBubble();
        placeGuide(guide.pointer, guide.hand);
        showBubble(guide.bubble, guide.bubbleAt, guide.bubbleAnchor);
        subStep = 1;
        makeEnemy();
    } else if (n == kStepEnd) {
        removeBubble();
        buildEndScreen();
    }
}

void TutorialLayer::btnAction() {
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < kPointerFrames; ++i)
        frames.push_back(engine::SpriteFrame::create(
            "tut_point-hd.png",
            {kPointerCell * float(i % kPointerFramesPerRow),
             kPointerCell * float(i / kPointerFramesPerRow), kPointerCell, kPointerCell}));
    pointer->stopAllActions();
    pointer->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kPointerDelay))));
}

// Each step gets a new pointer and hand; the previous step's go, so only the one to touch is
// on the screen.
void TutorialLayer::placeGuide(Vec2 pointerAt, Vec2 handAt) {
    removeGuide();
    pointer = battle::sprite("", {0.5f, 0.5f}, pointerAt, this, kPointerZ, true);
    // The frame's size: the box where a touch counts.
    pointer->setContentSize({kPointerCell, kPointerCell});
    btnAction();
    hand = battle::sprite("tut_hand-hd.png", {0, 0}, handAt, this, kPointerZ, true);
}

void TutorialLayer::moveGuide(Vec2 pointerAt, Vec2 handAt) {
    pointer->setPosition(pointerAt);
    hand->setPosition(handAt);
    btnAction();
    pointer->setVisible(false);
    hand->setVisible(false);
}

void TutorialLayer::removeGuide() {
    for (engine::Sprite** s : {&pointer, &hand}) {
        if (*s) {
            (*s)->stopAllActions();
            (*s)->removeFromParent();
        }
        *s = nullptr;
    }
}

void TutorialLayer::showBubble(const std::string& name, Vec2 position, Vec2 anchor) {
    removeBubble();
    bubble = battle::sprite(localised(name), anchor, position, this, kGuideZ, true);
}

void TutorialLayer::removeBubble() {
    if (bubble)
        bubble->removeFromParent();
    bubble = nullptr;
}

bool TutorialLayer::pointerHit(engine::Touch* touch) const {
    return pointer && pointer->isVisible() && isTouchInside(pointer, touch);
}

// ---- targets ----

void TutorialLayer::makeEnemy() {
    EnemySprite* enemy = EnemySprite::create();
    enemy->setData(kTargetSpec, this, true);
    enemy->setPosition(kTargetPlaces[std::clamp(targetsLeft, 1, kTargets) - 1]);
    addChild(enemy, 1, 1);
    enemies.push_back(enemy);
}

void TutorialLayer::removeEnemy(EnemySprite* enemy) {
    const engine::RefPtr<EnemySprite> keep = enemy;
    const int before = targetsLeft--;
    if (before == 3)
        setStep(3);
    else if (before == 2)
        setStep(4);
    if (remainingLabel)
        remainingLabel->setString(format_string("%d", targetsLeft));
    dropEnemy(enemy);
    enemy->removeFromParent();
    if (targetsLeft > 0)
        return;
    finished = true;
    unschedule(kTickKey);
    removeGuide();
    setStep(kStepEnd);
}

void TutorialLayer::returnHero(HeroSprite* hero) {
    GameLayer::returnHero(hero);
}

// ---- touches ----

bool TutorialLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (leaving)
        return true;
    if (step == kStepEnd) {
        if (retryButton && retryButton->isVisible() && isTouchInside(retryButton, touch))
            retry();
        else if (endStartButton && endStartButton->isVisible() &&
                 isTouchInside(endStartButton, touch))
            endTutorial();
        return true;
    }
    // Only a touch on the pointer counts.
    if (!pointerHit(touch))
        return true;
    if (step == kStepInn) {
        innPointerTouched();
    } else {
        charging = true;
        aimPoint = touch->getLocationInView();
        subStep = 2;
    }
    return true;
}

// Sub-steps 1 to 3 pick the soldiers of the guided faces in order (the pointer moves on to the
// next face, or after the last to the start button); sub-step 4 starts.
void TutorialLayer::innPointerTouched() {
    const size_t pick = size_t(subStep - 1);
    if (subStep >= 1 && subStep <= 3 && pick < guideSlots.size()) {
        if (pick + 1 < guideSlots.size()) {
            const Vec2 next = guidePointer(pick + 1);
            moveGuide(next, next + kInnGuide.hand - kInnGuide.pointer);
            subStep += 1;
        } else {
            moveGuide(kStartPointer, kStartHand);
            subStep = 4;
            showBubble("tut_bub2-hd.png", kStartBubbleAt, {0.5f, 0});
        }
        pressedFace = innFaces[guideSlots[pick]];
        pressFace();
    } else if (subStep == 4) {
        pointer->setVisible(false);
        hand->setVisible(false);
        startButton->setVisible(false);
        removeBubble();
        beginPanBack();
        subStep = 1;
    }
}

// The battle's: the figure follows the finger, or the aim does, here only while the pointer
// shows.
void TutorialLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (leaving || (started && !(pointer && pointer->isVisible())))
        return;
    GameLayer::onTouchMoved(touch, event);
}

void TutorialLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    if (leaving)
        return;
    if (!started) {
        if (!dragSprite)
            return;
        // The chosen soldier joins wherever the figure was let go.
        if (squad.size() < kSquadSize) {
            joinSquad(pressedFace, true);
        } else {
            dragSprite->removeFromParent();
            dragSprite = nullptr;
            pressedFace->releaseIcon();
        }
        pressedFace = nullptr;
        startButton->setVisible(true);
        if (pointer)
            pointer->setVisible(true);
        if (hand)
            hand->setVisible(true);
        return;
    }
    if (heroSeated && charging && !finished && !touchBlocked && !cannonSeat.empty())
        fire();
}

void TutorialLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // Only the end screen can be left.
    if (key == engine::KeyCode::BACK && !leaving && endStartButton && endStartButton->isVisible())
        endTutorial();
}

// ---- the end ----

void TutorialLayer::buildEndScreen() {
    const Vec2 corner{0, 0};
    const Vec2 mid{0.5f, 0.5f};
    endPicture = battle::sprite("tut_end-hd.png", corner, corner, this, kGuideZ, true);
    if (isKoreanLanguage())
        endPictureKorean = battle::sprite("tut_end-hd_kr.png", corner, corner, this, kGuideZ, true);
    retryButton =
        battle::sprite("challenge_retryBtn-hd.png", mid, kRetryButton, this, kGuideZ, true);
    endStartButton =
        battle::sprite("tut_startBtn-hd.png", mid, kEndStartButton, this, kGuideZ, true);
    hideGauge();
    // The counts under the end picture are hidden with it; a retry shows them again.
    for (engine::Node* n : std::initializer_list<engine::Node*>{remainingLabel, shoeCountLabel,
                                                                lightCountLabel, iceCountLabel})
        if (n)
            n->setVisible(false);
}

void TutorialLayer::hideGauge() {
    for (engine::Sprite* s : {gaugeBg, gaugeMask})
        if (s)
            s->setVisible(false);
}

void TutorialLayer::removeEndScreen() {
    removeBubble();
    for (engine::Sprite** s : {&endPicture, &endPictureKorean, &retryButton, &endStartButton}) {
        if (*s)
            (*s)->removeFromParent();
        *s = nullptr;
    }
}

// The whole tutorial again, from the opening pan; nothing is saved. The battle's steps stop as
// for its replay: a shot still leaving the cannon would otherwise seat a hero in the new inn.
void TutorialLayer::retry() {
    stopBattleSteps();
    removeEndScreen();
    removeAllSprite();
    step = kStepInn;
    finished = false;
    reset();
    introFrames = kIntroFrames;
}

void TutorialLayer::endTutorial() {
    if (leaving)
        return;
    leaving = true;
    unschedule("waitForJump");
    hideGauge();
    removeAllSprite();
    // Nobody to remember it for before a name was entered.
    if (hasPlayer() && !markTutorialDone()) {
        std::fprintf(stderr, "TUTORAIL.plist: the finished tutorial could not be saved\n");
        engine::showMessageBox("The tutorial could not be saved; it will be shown again.",
                               "Vardelune");
    }
    if (soundOn)
        battle::playEffect("fire");
    hide_banner_Guide();
    auto* director = engine::Director::getInstance();
    director->popScene();
    director->pushScene(nav::battle(1, 1));
}

// ---- screen ----

// Only the pointer answers, and on the end screen its two buttons.
std::vector<TouchTarget> TutorialLayer::touchTargets() const {
    std::vector<TouchTarget> out;
    for (const engine::Sprite* s : {pointer, retryButton, endStartButton})
        if (s && s->isVisible())
            out.push_back(centreRuleTarget(s));
    return out;
}

void TutorialLayer::onEnter() {
    // Not the battle's: the tutorial is no current battle to resume and has no pause.
    engine::Layer::onEnter();
}

void TutorialLayer::onExit() {
    engine::Director::getInstance()->purgeCachedData();
    engine::Layer::onExit();
}
