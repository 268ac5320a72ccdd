// The cannon: the head-up display, the jump into the cannon, aiming by the finger's height,
// the swinging gauge and the shot; and the touches of a running battle.

#include <cmath>

#include "battle/GameLayer.h"
#include "battle/GameLayerSupport.h"
#include "battle/HeroSprite.h"
#include "battle/PowerChargeBar.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/render/SpriteFrame.h"

using engine::Vec2;

namespace {

// The head-up display built when the pan back ends: picture or font, place, anchor, scale, z.
struct HudPlace {
    const char* file;
    Vec2 position;
    Vec2 anchor;
    float scale;
    int z;
};
constexpr HudPlace kGaugeBg{"game_powerGauge_bg-hd.png", {20, 8}, {0, 0}, 1.f, 4};
constexpr Vec2 kGauge{30, 26};
constexpr int kGaugeZ = 5;
// Sits at the same position and anchor as the gauge background, so the two pictures line up; a
// change to one place needs the same change to the other.
constexpr HudPlace kGaugeMask{"game_powerGauge_mask-hd.png", {20, 8}, {0, 0}, 1.f, 5};
constexpr HudPlace kLivesIcon{"game_life-hd.png", {8, 596}, {0, 0}, 0.8f, 5};
// Centred on its point, so the text spreads to both sides as it grows, while the coin and upgrade
// texts start at their point and grow to the right.
constexpr HudPlace kLivesLabel{"font002.fnt", {84, 606}, {0.5f, 0.5f}, 1.f, 1};
constexpr HudPlace kCoinIcon{"getCoinImg-hd.png", {140, 588}, {0, 0}, 1.f, 5};
constexpr HudPlace kCoinLabel{"font002.fnt", {192, 582}, {0, 0}, 1.f, 5};
constexpr HudPlace kUpgradeIcon{"upgradeItem-hd.png", {290, 588}, {0, 0}, 1.f, 5};
constexpr HudPlace kUpgradeLabel{"font002.fnt", {342, 582}, {0, 0}, 1.f, 1};
constexpr HudPlace kRemainingIcon{"game_wave-hd.png", {420, 16}, {0, 0}, 0.8f, 5};
constexpr HudPlace kRemainingLabel{"font002.fnt", {540, 22}, {0.5f, 0.5f}, 0.8f, 1};

engine::Sprite* hudSprite(const HudPlace& p, engine::Node* parent) {
    engine::Sprite* s = battle::sprite(p.file, p.anchor, p.position, parent, p.z, true);
    s->setScale(p.scale);
    return s;
}

engine::Label* hudLabel(const HudPlace& p, const std::string& text, engine::Node* parent) {
    engine::Label* l = battle::bmLabel(text, p.file, p.anchor, p.position, parent, p.z, true);
    l->setScale(p.scale);
    return l;
}

}  // namespace

// A non-null gaugeBg marks the display as already built: such a call only makes the existing nodes
// visible again. Otherwise the nodes are created from the places above. readyAni() calls this once
// the pan has ended.
void GameLayer::createPowerBar() {
    if (gaugeBg) {
        // The tutorial's display has no lives, coin or upgrade counters.
        for (engine::Node* n : std::initializer_list<engine::Node*>{
                 gaugeBg, powerGauge, gaugeMask, livesIcon, livesLabel, coinIcon, coinLabel,
                 upgradeIcon, upgradeLabel, remainingIcon, remainingLabel, lightButton, iceButton,
                 speedButton, shoeCountLabel, lightCountLabel, iceCountLabel})
            if (n)
                n->setVisible(true);
        return;
    }
    gaugeBg = hudSprite(kGaugeBg, this);
    powerGauge = PowerChargeBar::create(cannonType);
    powerGauge->setPosition(kGauge);
    addChild(powerGauge, kGaugeZ);
    gaugeMask = hudSprite(kGaugeMask, this);
    // The mask has the same local z as the gauge, so the topmost global z is what puts it in front
    // of the gauge.
    gaugeMask->setGlobalZOrder(engine::Node::TOPMOST_GLOBAL_Z);
    // Without counters these six members are not created here, which is why the loop above and
    // escaped() test for null before using them.
    if (hasBattleCounters()) {
        livesIcon = hudSprite(kLivesIcon, this);
        livesLabel = hudLabel(kLivesLabel, format_string("x %d", lives), this);
        coinIcon = hudSprite(kCoinIcon, this);
        coinLabel = hudLabel(kCoinLabel, format_string("x %d", coinItems), this);
        upgradeIcon = hudSprite(kUpgradeIcon, this);
        upgradeLabel = hudLabel(kUpgradeLabel, format_string("x %d", upgradeItems), this);
    }
    remainingIcon = hudSprite(kRemainingIcon, this);
    remainingLabel = hudLabel(kRemainingLabel, format_string("%d", remainingEnemies), this);
    // Must come before the loop below: it replaces the three button pointers, and the loop uses
    // them without a null test.
    buildMagicButtons();
    for (engine::Node* n : {lightButton, iceButton, speedButton})
        n->setVisible(true);
    // These labels are not created here and are used without a null test, so they have to exist
    // before the display is first built.
    for (engine::Label* l : {shoeCountLabel, lightCountLabel, iceCountLabel})
        l->setVisible(true);
}

// Turns the barrel to the device's tilt or to the height of the last touch, whichever tiltAiming
// selects, and passes the same angle on to the hero in the seat.
void GameLayer::cannonRotate() {
    int a = 0;
    if (tiltAiming) {
        a = tiltAngle;
    } else {
        // aimPoint is kept in view coordinates by the touch handlers; the conversion makes y grow
        // upwards, so a higher finger gives a larger value.
        const Vec2 gl = engine::Director::getInstance()->convertToGL(aimPoint);
        a = int(gl.y * battle::scaleYReverse());
    }
    // Six units make one degree, and the integer division drops the rest: heights 300 to 305 all
    // give -50.
    cannon->setRotation(float(-(a / 6)));
    // A hero enters cannonSeat at the start of the jump, so it follows the barrel even while still
    // in the air. Between a shot and the next jump the seat is empty.
    if (!cannonSeat.empty())
        cannonSeat.front()->setRotaion(0, cannon->getRotation());
}

// Moves the first of the squad to cannonSeat at once, but heroSeated turns true only when the jump
// of 1.3 seconds has ended. Until then a release cannot fire the hero. With an empty squad nothing
// happens.
void GameLayer::jumpHero() {
    if (squad.empty())
        return;
    // The counted pointer keeps the hero alive while it passes from one list to the other.
    engine::RefPtr<HeroSprite> hero = squad.front();
    squad.erase(squad.begin());
    cannonSeat.push_back(hero);

    // Both legs of the jump are worked out from the starting point. From y 346 the hero rises to
    // 406 and then comes down to 256 at the cannon's x.
    const Vec2 p = hero->getPosition();
    hero->runAction(engine::Sequence::create(
        {engine::EaseExponentialIn::create(engine::MoveTo::create(0.3f, {p.x + 50, p.y + 60})),
         engine::EaseExponentialOut::create(
             engine::MoveTo::create(1.0f, {cannon->getPositionX(), p.y - 90})),
         engine::CallFunc::create([this] { heroSeated = true; })}));

    // The first hero has already been erased, so the index is the new place in line: the heroes
    // move to x 30, -50, -130 and so on.
    for (size_t i = 0; i < squad.size(); ++i) {
        HeroSprite* member = squad[i].get();
        member->runAction(engine::EaseExponentialOut::create(
            engine::MoveTo::create(1.0f, {30.f - 80.f * float(i), member->getPositionY()})));
    }
}

// Plays the firing animation, then restores the resting picture, starts polling for the next hero
// and swings the barrel to -90 degrees. fire() has emptied the seat before calling this.
void GameLayer::shot() {
    hasShot = true;
    muzzleFlash->setVisible(true);
    cannon->runAction(engine::Sequence::create(
        {engine::Animate::create(fireAnimation.get()), engine::CallFunc::create([this] {
             muzzleFlash->setVisible(false);
             cannon->setSpriteFrame(cannonRestFrame.get());
             // The next hero may still be walking up, or the squad may be empty until returnHero()
             // adds someone, so the jump is polled for instead of started directly.
             schedule([this](float dt) { waitForJump(dt); }, "waitForJump");
         }),
         engine::EaseExponentialIn::create(engine::RotateTo::create(0.5f, -90))}));
    charging = false;
    powerGauge->resetCharge();
}

// Waits until the first hero in line has passed x 20 plus the margin. It unschedules itself before
// the jump, so one shot leads to one jump.
void GameLayer::waitForJump(float) {
    if (!squad.empty() && squad.front()->getPositionX() > 20.f + float(battle::marginX())) {
        unschedule("waitForJump");
        jumpHero();
    }
}

// Puts a hero back at the end of the line, with the scale and anchor it needs there. It starts one
// place too far left and slides 80 units in.
void GameLayer::returnHero(HeroSprite* hero) {
    hero->setScaleX(1);
    hero->setAnchorPoint({0.5f, 0.5f});
    squad.push_back(hero);
    // Read after the push, so it counts this hero too. As third in line it starts at 30 - 240 =
    // -210 and ends at -130, the place jumpHero() gives to index 2.
    const float n = float(squad.size());
    hero->setPosition(30.f - 80.f * n, 346);
    hero->runAction(engine::EaseExponentialOut::create(engine::MoveBy::create(1.0f, {80, 0})));
}

// Needs a hero in cannonSeat, because front() on an empty list is undefined; onTouchEnded() checks
// this first.
void GameLayer::fire() {
    engine::RefPtr<HeroSprite> hero = cannonSeat.front();
    cannonSeat.erase(cannonSeat.begin());
    // The power has to be read before shot() resets the gauge.
    hero->shot(powerGauge->getPower());
    heroSeated = false;
    shot();
}

// Asks in a fixed order: the inn while the battle has not started, then the pause button, then
// magic, and aiming last. Each path returns true, which claims the touch so that its moves and its
// end are delivered as well.
bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (stageRefused)
        return true;  // nothing to play; the screen is leaving
    if (!started) {
        innTouchBegan(touch);
        return true;
    }
    if (isTouchInside(pauseButton, touch) && pauseButton->isVisible()) {
        // pauseGame() hands battleState to the panel, so the state is changed only afterwards and
        // the panel gets the one from before the pause.
        pauseGame(0);
        battleState = kPausedByPlayer;
        return true;
    }
    if (touchMagic(touch))
        return true;
    if (heroSeated) {
        charging = true;
        aimPoint = touch->getLocationInView();
    }
    return true;
}

// Light, ice, speed: a button that cannot be used is an ordinary touch.
bool GameLayer::touchMagic(engine::Touch* touch) {
    struct Magic {
        engine::Sprite* button;
        int cooldown;
        int count;
        int number;
    };
    const Magic magics[] = {{lightButton, lightCooldown, lightCount, 1},
                            {iceButton, iceCooldown, iceCount, 2},
                            {speedButton, speedCooldown, shoeCount, 3}};
    for (const Magic& m : magics) {
        if (isTouchInside(m.button, touch) && m.cooldown == 0 && m.count >= 1 && !touchBlocked) {
            // Held until the finger lifts, so the touch that cast the magic neither aims nor
            // fires: onTouchMoved() ignores it, and onTouchEnded() skips the shot and clears the
            // flag.
            touchBlocked = true;
            magicAttack(m.number);
            return true;
        }
    }
    return false;
}

void GameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (stageRefused)
        return;
    if (!started) {
        innTouchMoved(touch);
        return;
    }
    if (touchBlocked)
        return;
    // onTouchBegan() starts charging only when a hero is seated. After the first shot a move
    // starts it too, so a finger put down while the next hero is still jumping can fire on
    // release.
    if (hasShot)
        charging = true;
    aimPoint = touch->getLocationInView();
}

void GameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (stageRefused)
        return;
    if (!started) {
        innTouchEnded(touch);
        return;
    }
    // The state test stops the release of a touch that pressed pause from firing the cannon.
    if (heroSeated && charging && battleState == kPlaying && !touchBlocked && !cannonSeat.empty())
        fire();
    // Cleared after the test above; clearing it earlier would let the release of a magic touch
    // fire.
    touchBlocked = false;
}

void GameLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (stageRefused)
        return;
    // The desktop's pause keys do what the pause button does, where it can be pressed.
    const bool pauseKey = key == engine::KeyCode::SPACE || key == engine::KeyCode::P;
    // These conditions bind only the space and P keys; the back key pauses without them.
    const bool pauseButtonLive =
        pauseButton && pauseButton->isVisible() && battleState == kPlaying && !paused;
    if (key == engine::KeyCode::BACK || (pauseKey && pauseButtonLive)) {
        pauseGame(0);
        battleState = kPausedByPlayer;
    }
}
