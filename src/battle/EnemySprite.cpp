/*
 * Takes an enemy from its text description to its fall or its escape at the left edge. setData()
 * reads the numbers, cuts the sheet and builds the life bar; after that each Reposition() call
 * advances the enemy by one step chosen by `state`. The attacks change `state`, the hit points and
 * the picture, and the following steps play out the result. `look` is kept apart from `state`, so
 * an enemy can be stunned and frozen at once. `reported` ends the stepping once an escape or a
 * fall was handled.
 */
#include "battle/EnemySprite.h"

#include <cstdint>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Util2.h"
#include "battle/EnemyLifeBar.h"
#include "battle/GameLayer.h"
#include "battle/TutorialHost.h"
#include "data/PList.h"
#include "engine/actions/IntervalActions.h"
#include "engine/platform/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"

namespace {
using engine::Rect;
using engine::Vec2;

// How one sheet is cut: the moving animation and the single frames.
struct SheetLayout {
    float cell;                // size of a moving frame
    std::vector<Vec2> moving;  // origins of the moving frames
    float delay;               // seconds per moving frame
    bool hasHit;
    Rect hit, die, light, ice;  // light: struck by light magic; ice: frozen by ice magic
};

const SheetLayout kKind1{100.f,
                         {{0, 0}, {100, 0}},
                         0.2f,
                         true,
                         {200, 0, 100, 100},
                         {300, 0, 100, 100},
                         {0, 100, 100, 100},
                         {200, 100, 100, 100}};
const SheetLayout kKind1Large{150.f,
                              {{0, 0}, {150, 0}},
                              0.2f,
                              true,
                              {300, 0, 150, 150},
                              {450, 0, 150, 150},
                              {0, 150, 150, 150},
                              {300, 150, 150, 150}};
const SheetLayout kKind2{200.f,
                         {{2, 0}, {202, 0}, {402, 0}, {602, 0}},
                         0.1f,
                         true,
                         {0, 200, 200, 200},
                         {200, 200, 200, 200},
                         {0, 100, 100, 100},
                         {200, 100, 100, 100}};
const SheetLayout kKind3{100.f,
                         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}},
                         0.1f,
                         true,
                         {0, 100, 100, 100},
                         {100, 100, 100, 100},
                         {200, 100, 100, 100},
                         {400, 100, 100, 100}};
const SheetLayout kKind4{250.f,
                         {{2, 0}, {252, 0}, {502, 0}, {752, 0}, {1002, 0}, {1252, 0}},
                         0.15f,
                         true,
                         {0, 250, 250, 250},
                         {250, 250, 250, 250},
                         {0, 100, 100, 100},
                         {250, 100, 100, 100}};
// An armoured enemy whose armour broke shows the lower half of its sheet; it has no hit frame.
const SheetLayout kArmourBroken{
    100.f,
    {{0, 200}, {100, 200}, {200, 200}, {300, 200}, {400, 200}, {500, 200}},
    0.1f,
    false,
    {},
    {100, 300, 100, 100},
    {200, 300, 100, 100},
    {400, 300, 100, 100}};

// Life bar placement in the enemy, by kind.
struct BarPlace {
    Vec2 position;
    float scaleX;
};
constexpr BarPlace kBarNormal{{30, 70}, 1.f};
constexpr BarPlace kBarKind1Large{{44, 100}, 1.5f};
constexpr BarPlace kBarKind2{{30, 170}, 2.3f};
constexpr BarPlace kBarKind4{{30, 230}, 3.f};

// Speed percentage by map number 0 (challenge) to 15.
constexpr int kMapFactor[] = {110, 170, 165, 160, 155, 150, 145, 140,
                              135, 130, 125, 120, 120, 115, 115, 110};

// For kinds 1, 2 and 4 a property of 11 or more means the large form of the property ten lower: 11
// is the large 1.
constexpr int kLargeFrom = 11;
constexpr int kLargeStep = 10;
constexpr float kLargeScale = 1.5f;
constexpr float kTeleporterScale = 0.8f;
// These waits count Reposition() calls, not seconds.
constexpr int kTeleportWait = 30;
constexpr int kHitFrames = 60;
constexpr int kKnockBackFrames = 50;
constexpr int kLightStunFrames = 100;
constexpr int kIceFrames = 600;
constexpr float kClimbTop = 600.f;
constexpr float kClimbBottom = 400.f;
constexpr float kGroundY = 100.f;

// How a kind's sheet is cut; none for a kind that does not exist.
const SheetLayout* sheetLayout(int kind, int property) {
    switch (kind) {
        case 1:
            return property >= kLargeFrom ? &kKind1Large : &kKind1;
        case 2:
            return &kKind2;
        case 3:
            return &kKind3;
        case 4:
            return &kKind4;
        default:
            return nullptr;
    }
}

engine::SpriteFrame* frameOf(const std::string& sheet, const Rect& r) {
    return engine::SpriteFrame::create(sheet, r);
}

// A missing field reads as 0, so a short description does not read past the list.
int fieldInt(const std::vector<std::string>& parts, size_t i) {
    return i < parts.size() ? str2int(parts[i]) : 0;
}
}  // namespace

EnemySprite* EnemySprite::create() {
    return engine::makeAutoreleased<EnemySprite>();
}

// The result is a percentage: speed 200 on map 1 becomes 200 * 170 / 100 = 340. A number outside
// the table, such as the -1 passed when there is no battle, gives 100 and leaves the speed as it
// is.
int EnemySprite::mapFactor(int mapNo) {
    if (mapNo < 0 || mapNo >= int(std::size(kMapFactor)))
        return 100;
    return kMapFactor[mapNo];
}

// Built from the current property, so it can differ from the type text first read: "1_11" ends as
// "1_1", and "3_5" answers "3_1" once its armour is broken.
std::string EnemySprite::getType() const {
    return format_string("%d_%d", kind, property);
}

// The steps build on each other: the climber's vertical speed needs the scaled speed, the sheet
// needs the kind, and the life bar needs the hit points. The description reads type/speed/hit
// points, so "1_4/200/50" is type 1_4 with speed 200 and 50 hit points.
void EnemySprite::setData(const std::string& spec, engine::Node* screen, bool tutorialEnemy) {
    tutorial = tutorialEnemy;
    // At most one of the two hosts is set, and a screen of another class leaves both null; the
    // later reports check for that.
    battle = tutorial ? nullptr : dynamic_cast<GameLayer*>(screen);
    tutorialHost = tutorial ? dynamic_cast<TutorialHost*>(screen) : nullptr;
    reported = false;

    // 1. Type, hit points and speed.
    const std::vector<std::string> parts = Util2::split(spec, "/", true);
    typeText = parts.empty() ? std::string() : parts[0];
    hitPoints = fieldInt(parts, 2);
    speed = fieldInt(parts, 1);
    // Widened: a nine-digit speed times the factor would overflow an int; the result fits.
    if (!tutorial)
        speed = int(int64_t{speed} * mapFactor(battle ? battle->getMapNo() : -1) / 100);

    // 2.
    lightDamage = int(float(hitPoints) * 0.2f);
    stunFrames = 0;
    // Cleared before readKind(), which sets it again for the climber.
    verticalSpeed = 0.f;

    // 3.
    readKind();

    // 4. Pictures.
    buildSheet();
    startMoving();

    // 5. Life bar.
    const bool largeKind1 = kind == 1 && property >= kLargeFrom;
    const BarPlace place = largeKind1  ? kBarKind1Large
                           : kind == 2 ? kBarKind2
                           : kind == 4 ? kBarKind4
                                       : kBarNormal;
    buildLifeBar(place.position, place.scaleX);
    // Lowered only now, because the choice of layout and of bar place needs the full number. The
    // type text keeps it, so 1_11 uses the sheet "enemy_1_11-hd.png", whereas a large boss has its
    // text rewritten in buildSheet().
    if (largeKind1)
        property -= kLargeStep;

    // 6.
    state = "live";
    look = "normal";
}

// Kind and property from the type text; the teleporter and the climber.
void EnemySprite::readKind() {
    const std::vector<std::string> ab = Util2::split(typeText, "_", true);
    kind = fieldInt(ab, 0);
    property = fieldInt(ab, 1);
    teleportFrames = 0;
    // Thresholds are stored as half an x, and stepLive() doubles them. The teleporter draws 421 to
    // 470, so its first jump starts below an x between 842 and 940.
    teleportThreshold = -100;
    // The property is compared before any large step is taken off, so 1_14 does not become a
    // teleporter.
    if (kind == 1 && property == 4) {
        teleportFrames = kTeleportWait;
        teleportThreshold = 470 - int(engine::random32() % 50);
        setScale(kTeleporterScale);
    }
    // The climber starts downwards, at the same rate as it flies left: speed 200 gives -4 a step.
    if (kind == 3 && property == 4)
        verticalSpeed = -(float(speed) * 0.02f);
}

void EnemySprite::buildLifeBar(engine::Vec2 position, float scaleX) {
    // Removes the bar of an earlier setData(), so that two do not pile up.
    if (lifeBar)
        lifeBar->removeFromParent();
    lifeBar = EnemyLifeBar::create();
    lifeBar->initWithLife(float(hitPoints));
    lifeBar->setPosition(position);
    lifeBar->setScaleX(scaleX);
    addChild(lifeBar, 1);
}

void EnemySprite::buildSheet() {
    boss = kind == 2 || kind == 4;
    armoured = kind == 3 && property == 5;
    // A large boss is its normal sheet at scale 1.5: 2_12 becomes 2_2 and loads
    // "enemy_2_2-hd.png".
    if (boss && property >= kLargeFrom) {
        setScale(kLargeScale);
        property -= kLargeStep;
        typeText = format_string("%d_%d", kind, property);
    }
    const SheetLayout* layout = sheetLayout(kind, property);
    // Everything is dropped first, so an unknown kind ends with no pictures instead of those of an
    // earlier type; startMoving() and showFrame() then do nothing.
    moveAnimation.reset();
    hitFrame.reset();
    dieFrame.reset();
    lightFrame.reset();
    iceFrame.reset();
    if (!layout) {
        sheet.clear();
        return;
    }
    sheet = format_string("enemy_%s-hd.png", typeText.c_str());
    std::vector<engine::SpriteFrame*> frames;
    for (Vec2 o : layout->moving)
        frames.push_back(frameOf(sheet, {o.x, o.y, layout->cell, layout->cell}));
    moveAnimation = engine::Animation::createWithSpriteFrames(frames, layout->delay);
    if (layout->hasHit)
        hitFrame = frameOf(sheet, layout->hit);
    dieFrame = frameOf(sheet, layout->die);
    lightFrame = frameOf(sheet, layout->light);
    iceFrame = frameOf(sheet, layout->ice);
    // The first moving frame gives the enemy its size before the animation's first step.
    if (!frames.empty())
        showFrame(frames.front());
}

// Adds a repeating action without stopping one that runs. Steps that resume the movement rely on
// an earlier stopAllActions(), or two animations would compete for the picture.
void EnemySprite::startMoving() {
    if (moveAnimation && !moveAnimation->getFrames().empty())
        runAction(engine::RepeatForever::create(engine::Animate::create(moveAnimation.get())));
}

// A missing frame leaves the present picture, which is how an enemy without a hit frame goes
// through a hit.
void EnemySprite::showFrame(engine::SpriteFrame* frame) {
    if (frame)
        setSpriteFrame(frame);
}

// Answers true only in the step in which a dying enemy passes the ground. An escape ends the
// stepping too, but answers false.
bool EnemySprite::Reposition() {
    if (reported)
        return false;
    if (state == "live")
        stepLive();
    else if (state == "teleportStart")
        stepTeleportStart();
    else if (state == "teleportEnd")
        stepTeleportEnd();
    else if (state == "hit")
        stepHit();
    else if (state == "die")
        return stepDie();
    return false;
}

// Flies left (a frozen enemy only counts its ice down), climbs, escapes at the left edge or
// starts a teleport past its threshold.
void EnemySprite::stepLive() {
    // The ice is counted down only in this state, so a stun on a frozen enemy makes the ice last
    // longer.
    if (look == "ice") {
        iceFrames -= 1;
        if (iceFrames == 0) {
            look = "normal";
            startMoving();
        }
        return;
    }
    // Speed 200 moves the enemy 4 units left per call.
    setPosition(getPositionX() - float(speed) * 0.02f, getPositionY() + verticalSpeed);
    // The climber turns only after crossing a limit, so it swings a little beyond 400 and 600.
    if (kind == 3 && property == 4) {
        if (getPositionY() > kClimbTop)
            verticalSpeed = -(float(speed) * 0.02f);
        else if (getPositionY() < kClimbBottom)
            verticalSpeed = +(float(speed) * 0.02f);
    }
    if (getPositionX() < float(g_nMargin_x)) {
        escape();
        return;
    }
    if (getPositionX() < 2.f * float(teleportThreshold))
        state = "teleportStart";
}

// Waits, then vanishes and jumps back and to a new height.
void EnemySprite::stepTeleportStart() {
    stopAllActions();
    teleportFrames -= 1;
    // A count that a light strike left at 0 still ends the jump.
    if (teleportFrames <= 0) {
        setVisible(false);
        // The jump goes 0 to 98 further left and to a height from 100 to 498, both in steps of 2.
        const uint32_t r1 = engine::random32();
        const uint32_t r2 = engine::random32();
        setPosition(getPositionX() - 2.f * float(r1 % 50), 100.f + 2.f * float(r2 % 200));
        state = "teleportEnd";
    }
}

// Shows itself again, flying on with a new threshold further left.
void EnemySprite::stepTeleportEnd() {
    setVisible(true);
    teleportFrames = kTeleportWait;
    state = "live";
    startMoving();
    // From x 800 this gives 271 to 370, which doubled is 542 to 740: the next jump waits for at
    // least about 60 more units of flight.
    teleportThreshold = int(getPositionX() * 0.5f - 30.f - float(engine::random32() % 100));
}

// Stunned: knocked back while the armour breaks, moving again when the stun is over.
void EnemySprite::stepHit() {
    stunFrames -= 1;
    const bool frozen = look == "ice";
    // Only breakArmour() sets this count. Its 50 steps of 3 move the enemy 150 to the left, and
    // the last 10 of the 60 stunned steps pass in place.
    if (knockBackFrames > 0) {
        knockBackFrames -= 1;
        if (!frozen)
            setPosition(getPositionX() - 3.f, getPositionY() + verticalSpeed);
    }
    if (stunFrames == 0) {
        state = "live";
        // A frozen enemy gets no movement here; stepLive() starts it when the ice has run out.
        if (!frozen)
            startMoving();
    }
}

// Falls; below the ground it reports its death and answers true.
bool EnemySprite::stepDie() {
    // With a margin of 0, a fall from height 300 ends on the 101st step, at 98, since 100 itself
    // is not yet below the ground.
    setPositionY(getPositionY() - 2.f);
    if (getPositionY() < kGroundY + float(g_nMargin_y)) {
        fallen();
        return true;
    }
    return false;
}

void EnemySprite::escape() {
    // A tutorial enemy is not marked as reported, so it stays in play past the edge.
    if (tutorial)
        return;
    reported = true;
    if (!battle)
        return;
    if (boss)
        battle->lostLifeBoss(this);
    else
        battle->lostLife(this);
}

void EnemySprite::fallen() {
    // Set before the host is called, and the enemy's fields are not touched after that call, as
    // the host removes the enemy in it.
    reported = true;
    if (tutorial) {
        if (tutorialHost)
            tutorialHost->removeEnemy(this);
    } else if (battle) {
        battle->removeEnemy(this);
    }
}

void EnemySprite::hit(int damage, bool) {
    // The armour takes the whole first hit: no hit points are lost, whatever the damage.
    if (armoured) {
        breakArmour();
        return;
    }
    // Set before the hit points are checked, because dieNow() must be able to replace it with
    // "die". Exactly 0 hit points left counts as dead.
    state = "hit";
    stunFrames = kHitFrames;
    hitPoints -= damage;
    stopAllActions();
    if (look != "ice")
        showFrame(hitFrame.get());
    if (hitPoints > 0) {
        if (lifeBar)
            lifeBar->updateBar(float(damage));
    } else {
        dieNow(false);
    }
}

void EnemySprite::breakArmour() {
    armoured = false;
    state = "hit";
    stunFrames = kHitFrames;
    knockBackFrames = kKnockBackFrames;
    stopAllActions();
    sheet = format_string("enemy_%d_%d-hd.png", kind, property);
    const SheetLayout& layout = kArmourBroken;
    std::vector<engine::SpriteFrame*> frames;
    for (Vec2 o : layout.moving)
        frames.push_back(frameOf(sheet, {o.x, o.y, layout.cell, layout.cell}));
    moveAnimation = engine::Animation::createWithSpriteFrames(frames, layout.delay);
    // The broken look has no hit picture, so the old one must go or the next hit would show the
    // armour again.
    hitFrame.reset();
    dieFrame = frameOf(sheet, layout.die);
    lightFrame = frameOf(sheet, layout.light);
    iceFrame = frameOf(sheet, layout.ice);
    // Changed last, since the sheet name above still needs the 5.
    property = 1;
}

// Callers stop all actions first, or the moving animation would replace the death picture. A
// removed bar also has its pointer cleared, so later attacks skip it; a hidden one stays attached.
void EnemySprite::dieNow(bool removeBar) {
    state = "die";
    if (lifeBar) {
        if (removeBar) {
            lifeBar->removeFromParent();
            lifeBar = nullptr;
        } else {
            lifeBar->setVisible(false);
        }
    }
    showFrame(dieFrame.get());
}

// Takes a fixed fifth of the starting hit points, rounded down: 50 loses 10 a strike, so five
// strikes kill it from full health. Armour does not stop it, and bosses ignore it.
void EnemySprite::lightAttack() {
    if (boss)
        return;
    state = "hit";
    stunFrames = kLightStunFrames;
    // Light thaws a frozen enemy, so stepHit() starts its movement again after the stun.
    look = "normal";
    iceFrames = 0;
    hitPoints -= lightDamage;
    stopAllActions();
    showFrame(lightFrame.get());
    if (hitPoints > 0) {
        if (lifeBar)
            lifeBar->updateBar(float(lightDamage));
    } else {
        dieNow(true);
    }
}

// Costs no hit points and leaves `state` alone, so a stun or a fall goes on under the ice. Another
// strike sets the count back to 600.
void EnemySprite::iceAttack() {
    if (boss)
        return;
    look = "ice";
    iceFrames = kIceFrames;
    stopAllActions();
    showFrame(iceFrame.get());
    if (hitPoints > 0) {
        if (lifeBar)
            lifeBar->redraw();
    } else {
        dieNow(true);
    }
}

void EnemySprite::preview() {
    setPositionX(getPositionX() + 10.f);
}
