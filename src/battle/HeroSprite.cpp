/*
 * Carries a soldier through a cycle of aiming, flight, landing and walking home, driven by one
 * scheduled per-frame step. setData must come first, because it fills the stats, the flight type
 * and the screen pointer that the later stages read. shot turns the rotation left by aiming into a
 * velocity and starts the step, which flies the hero until it lands and then walks it back. The
 * state text is "attack" only between shot and landing, and the battle tests for hits only then.
 * Those hits return as reactions that change the velocity or pause the flight, and as combo counts
 * that pay out rewards.
 */
#include "battle/HeroSprite.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "app/AppGlobals.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/ComboCoinSprite.h"
#include "battle/GameLayer.h"
#include "battle/SpriteCreate.h"
#include "battle/TutorialHost.h"
#include "data/PList.h"
#include "engine/actions/IntervalActions.h"
#include "engine/platform/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"

namespace {
// shot schedules the step under this key and walkBack removes it by the same key, so both must use
// this constant.
constexpr char kFlyStep[] = "HeroSprite.fly";

constexpr float kCell = 200.f;
// Frames cut from "man_%d_%d_texture-hd.png": (x, y) of each 200x200 cell.
constexpr engine::Vec2 kRunFrames[] = {{200, 0}, {400, 0}, {600, 0}, {800, 0}, {1000, 0}};
constexpr float kRunDelay = 0.1f;
constexpr engine::Vec2 kHowlFrames[] = {{200, 200}, {400, 200}, {600, 200}};
constexpr float kHowlDelay = 0.2f;

// Stats above this (or a level above 9) mark a record the game never makes: such a soldier
// flies with power and walk speed 1.
constexpr int kStatCap = 180;
constexpr int kLevelCap = 9;

constexpr float kGravity = 0.05f;
constexpr float kLandingHeight = 100.f;
constexpr float kWalkHeight = 168.f;
constexpr float kHomeX = 20.f;
constexpr float kSilentLandingX = 940.f;
constexpr int kStunFrames = 150;
// walkBack only asks whether the value is at least 1, so a larger number here does not make the
// walk faster.
constexpr int kSpeedUp = 10;

// Anchor when fired, by flight type 1..3.
constexpr engine::Vec2 kFlightAnchor[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.2f}};

void playEffect(const std::string& name) {
    EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}

// A record with too few fields reads as zeros instead of running past the end. The result refers
// either to the static or into `fields`, so it must not outlive that vector.
const std::string& fieldOf(const std::vector<std::string>& fields, size_t i) {
    static const std::string zero = "0";
    return i < fields.size() ? fields[i] : zero;
}
}  // namespace

HeroSprite* HeroSprite::create(const std::string& file) {
    return createSpriteWithFile<HeroSprite>(file);
}

// Numbers above 10 first drop by 10, then threes come off until 1 to 3 is left: 6 gives 3, 10
// gives 1 and 13 gives 3.
int HeroSprite::typeOfHeroNumber(int heroNumber) {
    int t = heroNumber;
    if (t > 10)
        t -= 10;
    for (int i = 0; i < 6 && t > 3; ++i)
        t -= 3;
    return t;
}

void HeroSprite::setData(const std::string& record, engine::Node* screen, bool sound,
                         bool tutorialHero) {
    soundOn = sound;
    tutorial = tutorialHero;
    // At most one of the two pointers is set, and a screen of an unexpected class leaves it null,
    // which is why later uses test the pointer as well as the flag.
    battle = tutorial ? nullptr : dynamic_cast<GameLayer*>(screen);
    tutorialHost = tutorial ? dynamic_cast<TutorialHost*>(screen) : nullptr;
    speedUp = 0;

    const std::vector<std::string> fields = Util2::split(record, "/", true);
    const std::vector<std::string> id = Util2::split(fieldOf(fields, 0), "_", true);
    const int heroNumber = str2int(fieldOf(id, 0));
    type = heroNumber;
    variant = str2int(fieldOf(id, 1));

    state = "ready";
    comboCount = 0;
    stunFrames = 0;

    walkSpeed = str2int(fieldOf(fields, 3));
    power = str2int(fieldOf(fields, 2));
    if (walkSpeed > kStatCap)
        walkSpeed = power = 1;
    else if (power > kStatCap)
        walkSpeed = power = 1;
    if (str2int(fieldOf(fields, 5)) > kLevelCap)
        walkSpeed = power = 1;
    level = str2int(fieldOf(fields, 5));
    inset = str2int(fieldOf(fields, 2));

    const std::string sheet = format_string("man_%d_%d_texture-hd.png", heroNumber, variant);
    runAnimation = UiSheetAnimation(sheet, kRunFrames, std::size(kRunFrames), kCell, kRunDelay);
    howlAnimation = UiSheetAnimation(sheet, kHowlFrames, std::size(kHowlFrames), kCell, kHowlDelay);

    type = typeOfHeroNumber(type);
}

// Moves the hero round a circle of radius 134 and turns it to match. Before the margins, angle 0
// gives (234, 114) with rotation 90, pointing right, and angle -90 gives (100, 248) with rotation
// 0, pointing up. shot reads this rotation back as the firing direction.
void HeroSprite::setRotaion(float, float angle) {
    setRotation(angle + 90.f);
    const float r = -angle * std::numbers::pi_v<float> / 180.f;
    setPosition((std::cos(r) * 67.f + 50.f) * 2.f + float(g_nMargin_x),
                (std::sin(r) * 67.f + 57.f) * 2.f + float(g_nMargin_y));
}

void HeroSprite::shot(int shotPower) {
    if (soundOn)
        playEffect(format_string("shot_%d", type));
    launchFactor = float(shotPower) * 0.01f;
    // The speed is split linearly by the angle, not by sine and cosine.
    const float rho = getRotation();
    // With power 100, rotation 90 gives (7, 0), 45 gives (3.5, 3.5) and 0 gives (0, 7). fly
    // doubles these, so 45 degrees starts at 7 units a frame on each axis.
    vx = launchFactor * (rho / 90.f * 7.f);
    vy = launchFactor * ((90.f - std::fabs(rho)) / 90.f * 7.f);
    landed = false;
    state = "attack";
    if (type >= 1 && type <= 3)
        setAnchorPoint(kFlightAnchor[type - 1]);
    schedule([this](float dt) { fly(dt); }, kFlyStep);
}

void HeroSprite::fly(float) {
    if (landed) {
        walkBack();
        return;
    }
    // A stunned hero hangs in the air with its velocity kept, and gravity waits too, so the same
    // arc goes on when the count runs out.
    if (stunFrames > 0) {
        stunFrames -= 1;
        return;
    }
    setPosition(getPositionX() + 2.f * vx, getPositionY() + 2.f * vy);
    if (type == 3)
        setRotation(getRotation() + 10.f);
    else if (type == 1)
        setRotation(std::atan2(vx, vy) * 180.f / std::numbers::pi_v<float>);
    vy -= kGravity;
    if (getPositionY() < kLandingHeight + float(g_nMargin_y))
        land();
}

void HeroSprite::land() {
    landed = true;
    // Leaving "attack" ends the hit tests, so a hero on its way home strikes no enemy and picks up
    // no coin.
    state = "ready";
    // The combo must be reported before it is cleared, and only one of four hits or more adds to
    // the battle's total.
    if (comboCount > 3 && !tutorial && battle)
        battle->totalComboCount(comboCount);
    comboCount = 0;
    setRotation(0.f);
    setScaleX(-1.f);
    setAnchorPoint({0.5f, 0.5f});
    if (getPositionX() < kSilentLandingX && soundOn)
        playEffect("dropmine");
    if (runAnimation && !runAnimation->getFrames().empty())
        runAction(engine::RepeatForever::create(engine::Animate::create(runAnimation.get())));
}

void HeroSprite::walkBack() {
    if (type < 1 || type > 3)
        return;
    // A walk speed of 50 covers 1 unit a frame, or 3 while the speed magic is on.
    const float step = speedUp >= 1 ? -0.03f : -0.01f;
    setPosition(getPositionX() + float(walkSpeed) * step * 2.f, kWalkHeight + float(g_nMargin_y));
    if (getPositionX() < kHomeX + float(g_nMargin_x)) {
        // The step and the run animation end before the hand-over, so the receiver gets a hero
        // that no longer moves by itself.
        unschedule(kFlyStep);
        stopAllActions();
        if (tutorial) {
            if (tutorialHost)
                tutorialHost->returnHero(this);
        } else if (battle) {
            battle->returnHero(this);
        }
    }
}

// Only rightward motion is reversed, so a second hit cannot send the hero forward again; type 3
// flies on unchanged.
void HeroSprite::reBound() {
    if (vx > 0.f && type != 3)
        vx = -vx;
}

// Type 2 loses all its speed, and gravity then drops it straight down from where it is.
void HeroSprite::reBound_down() {
    if (type == 2)
        vx = vy = 0.f;
}

void HeroSprite::light() {
    // A further hit restarts the count at 150 instead of adding to it.
    stunFrames = kStunFrames;
}

void HeroSprite::magic_speedUp() {
    speedUp = kSpeedUp;
}

void HeroSprite::magic_speedDown() {
    speedUp = 0;
}

void HeroSprite::Reposition() {
    setPositionX(getPositionX() - 10.f);
}

void HeroSprite::howlAniStart() {
    if (howlAnimation && !howlAnimation->getFrames().empty())
        runAction(engine::RepeatForever::create(engine::Animate::create(howlAnimation.get())));
}

void HeroSprite::howlAniStop() {
    // This ends the run animation too if one is playing, not just the howl.
    stopAllActions();
}

void HeroSprite::addComboCount(engine::Vec2 position) {
    const int c = comboCount;
    const int n = c + 1;
    comboCount = n;
    if (tutorial || !battle)
        return;

    const bool beginner = battle->isBeginner();
    // `c` is the count before this hit, so these are the second, fourth and sixth hits.
    if (c == 1 || c == 3 || c == 5) {
        const int d = int(engine::random32() % 100);
        // Item 4 (an upgrade) only at the fourth hit; the second and sixth drop coins instead.
        const int item = n == 4 ? ComboCoinSprite::kUpgradeItem : ComboCoinSprite::kCoin;
        // A beginner gets something each time: on the fourth hit 71 rolls in 100 give a coin and
        // 29 the upgrade. Others get a coin on 36, the item on 15 and nothing on 49.
        if (beginner) {
            if (d <= 70)
                battle->comboCoin(position, ComboCoinSprite::kCoin);
            else
                battle->comboCoin(position, item);
        } else {
            if (d <= 35)
                battle->comboCoin(position, ComboCoinSprite::kCoin);
            else if (d <= 50)
                battle->comboCoin(position, item);
        }
    }
    if (n == 8 || n == 13 || n == 19 || n == 25 || n >= 31) {
        // Of the 100 rolls, 51 give a coin, 25 light, 15 ice and 9 the shoe, so these hits always
        // drop something; from the 31st on, that is every hit.
        const int d = int(engine::random32() % 100);
        if (d <= 50)
            battle->comboCoin(position, ComboCoinSprite::kCoin);
        else if (d <= 75)
            battle->comboCoin(position, ComboCoinSprite::kLightItem);
        else if (d <= 90)
            battle->comboCoin(position, ComboCoinSprite::kIceItem);
        else
            battle->comboCoin(position, ComboCoinSprite::kShoeItem);
    }
    if (n >= 2)
        battle->combo(n, this, position);
}
