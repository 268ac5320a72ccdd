// Enemies on their own: the enemy spec text, the kinds and properties, the per-frame behaviour,
// hits, light and ice, and the life bar. Without a battle screen the speed has no map factor.

#include "battle/EnemyLifeBar.h"
#include "battle/EnemySprite.h"
#include "engine/platform/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/DrawNode.h"
#include "engine/render/SpriteFrame.h"
#include "sprites_fixture.h"

namespace {

using EnemyTest = SpriteStage;

// The battle pointer is null, so the speed in the spec is kept as written: "1_1/40/10" gives speed
// 40 and 10 hit points. setData comes first, because kind, picture and life bar all come from the
// spec. The caller gets a plain pointer to a node that hangs under the parent.
EnemySprite* makeEnemy(engine::Node* parent, const std::string& spec, engine::Vec2 at) {
    EnemySprite* enemy = EnemySprite::create();
    enemy->setData(spec, nullptr, false);
    enemy->setPosition(at);
    parent->addChild(enemy, 1, 1);
    return enemy;
}

// Calls the behaviour directly instead of running the driver, so one call is exactly one frame of
// movement and timers. The answer of Reposition, which turns true when a dead enemy has fallen far
// enough, is dropped here; a test that needs it calls Reposition itself.
void step(EnemySprite* enemy, int frames) {
    for (int i = 0; i < frames; ++i)
        enemy->Reposition();
}

TEST_F(EnemyTest, SpecGivesKindPropertySheetAndLifeBar) {
    struct Case {
        const char* spec;
        int kind, prop;
        const char* type;  // getType()
        const char* sheet;
        bool boss, armoured;
        // The cell is the side of one square picture before scaling; 0 stands for the empty
        // content size of an enemy without a picture.
        float scale, cell;
        // In the enemy's own coordinates, since the bar is its child; it therefore moves and
        // scales with the enemy.
        engine::Vec2 bar;
        float barScaleX;
    };
    // A property above 10 marks the large form of kinds 1, 2 and 4 and loses its 10: 1_15 becomes
    // 1_5 and 4_12 becomes 4_2. The sheet name does not follow one rule, as large kind 1 keeps the
    // written number while the large bosses use the reduced one.
    const Case cases[] = {
        {"1_1/40/10", 1, 1, "1_1", "enemy_1_1-hd.png", false, false, 1.f, 100, {30, 70}, 1.f},
        {"1_4/40/10", 1, 4, "1_4", "enemy_1_4-hd.png", false, false, 0.8f, 100, {30, 70}, 1.f},
        // Large kind 1: the 150-pixel sheet of the type as written, then property 5.
        {"1_15/40/10", 1, 5, "1_5", "enemy_1_15-hd.png", false, false, 1.f, 150, {44, 100}, 1.5f},
        // Large bosses are drawn bigger and read the sheet of the reduced type.
        {"2_11/40/10", 2, 1, "2_1", "enemy_2_1-hd.png", true, false, 1.5f, 200, {30, 170}, 2.3f},
        {"2_3/40/10", 2, 3, "2_3", "enemy_2_3-hd.png", true, false, 1.f, 200, {30, 170}, 2.3f},
        {"4_12/40/10", 4, 2, "4_2", "enemy_4_2-hd.png", true, false, 1.5f, 250, {30, 230}, 3.f},
        {"3_5/40/10", 3, 5, "3_5", "enemy_3_5-hd.png", false, true, 1.f, 100, {30, 70}, 1.f},
        // Kind 3 has no large form.
        {"3_15/40/10", 3, 15, "3_15", "enemy_3_15-hd.png", false, false, 1.f, 100, {30, 70}, 1.f},
        // An unknown kind gets no picture at all.
        {"5_1/40/10", 5, 1, "5_1", "", false, false, 1.f, 0, {30, 70}, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        EnemySprite* e = makeEnemy(scene_, c.spec, {800, 300});
        EXPECT_EQ(e->getKind(), c.kind);
        EXPECT_EQ(e->getProp(), c.prop);
        EXPECT_EQ(e->getType(), c.type);
        EXPECT_EQ(e->getSheet(), c.sheet);
        EXPECT_EQ(e->isBoss(), c.boss);
        EXPECT_EQ(e->isArmoured(), c.armoured);
        EXPECT_FLOAT_EQ(e->getScale(), c.scale);
        // The content size ignores the scale: 2_11 is drawn at 1.5 and still reports 200 by 200.
        EXPECT_EQ(e->getContentSize(), engine::Size(c.cell, c.cell));
        EXPECT_EQ(e->getSpeed(), 40);
        EXPECT_EQ(e->getHitPoints(), 10);
        // A fifth of the starting hit points: 10 x 0.2 is 2.
        EXPECT_EQ(e->getLightDamage(), 2);
        EXPECT_EQ(e->getState(), "live");
        EXPECT_EQ(e->getLook(), "normal");
        // Has to stop the test on failure, because the next checks go through the pointer.
        ASSERT_NE(e->getLifeBar(), nullptr);
        EXPECT_EQ(e->getLifeBar()->getPosition(), c.bar);
        EXPECT_FLOAT_EQ(e->getLifeBar()->getScaleX(), c.barScaleX);
        EXPECT_EQ(e->getLifeBar()->getParent(), e);
    }
}

TEST_F(EnemyTest, SheetsAreCutAsTheirLayoutsSay) {
    struct Case {
        const char* spec;
        size_t movingFrames;
        // Each rect is x, y, width, height in sheet pixels. Only the last moving cell is checked,
        // which together with the frame count fixes the end of the row.
        engine::Rect lastMoving, hit, die, light, ice;
        float delay;
    };
    // For kinds 1 and 3 the last moving cell starts at (frames - 1) x cell, so 3_1 has 5 x 100 =
    // 500. The boss sheets are 2 pixels further on: 3 x 200 + 2 = 602 and 5 x 250 + 2 = 1252.
    // Their light and ice rects are 100-pixel cuts at y 100, inside the moving row; the bosses
    // tested below never take on either look.
    const Case cases[] = {
        {"1_1/1/1",
         2,
         {100, 0, 100, 100},
         {200, 0, 100, 100},
         {300, 0, 100, 100},
         {0, 100, 100, 100},
         {200, 100, 100, 100},
         0.2f},
        {"1_11/1/1",
         2,
         {150, 0, 150, 150},
         {300, 0, 150, 150},
         {450, 0, 150, 150},
         {0, 150, 150, 150},
         {300, 150, 150, 150},
         0.2f},
        {"2_1/1/1",
         4,
         {602, 0, 200, 200},
         {0, 200, 200, 200},
         {200, 200, 200, 200},
         {0, 100, 100, 100},
         {200, 100, 100, 100},
         0.1f},
        {"3_1/1/1",
         6,
         {500, 0, 100, 100},
         {0, 100, 100, 100},
         {100, 100, 100, 100},
         {200, 100, 100, 100},
         {400, 100, 100, 100},
         0.1f},
        {"4_1/1/1",
         6,
         {1252, 0, 250, 250},
         {0, 250, 250, 250},
         {250, 250, 250, 250},
         {0, 100, 100, 100},
         {250, 100, 100, 100},
         0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        EnemySprite* e = makeEnemy(scene_, c.spec, {800, 300});
        const auto& frames = e->getMoveAnimation()->getFrames();
        // An assert, since back() on an empty list would be undefined.
        ASSERT_EQ(frames.size(), c.movingFrames);
        EXPECT_EQ(frames.back()->getRect(), c.lastMoving);
        EXPECT_FLOAT_EQ(e->getMoveAnimation()->getDelayPerUnit(), c.delay);
        EXPECT_EQ(e->getHitFrame()->getRect(), c.hit);
        EXPECT_EQ(e->getDieFrame()->getRect(), c.die);
        EXPECT_EQ(e->getLightFrame()->getRect(), c.light);
        EXPECT_EQ(e->getIceFrame()->getRect(), c.ice);
    }
}

// The factor is a percentage: on map 1 a written speed of 50 becomes 50 x 170 / 100 = 85. It does
// not fall evenly from the start, as map 0 has 110 and map 1 the highest value here, and 16 and 99
// both leave the speed unchanged.
TEST_F(EnemyTest, MapFactorScalesSpeed) {
    struct Case {
        int map, factor;
    };
    const Case cases[] = {{0, 110},  {1, 170},  {2, 165},  {5, 150},  {10, 125}, {11, 120},
                          {12, 120}, {13, 115}, {14, 115}, {15, 110}, {16, 100}, {99, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(EnemySprite::mapFactor(c.map), c.factor) << c.map;
}

TEST_F(EnemyTest, TeleporterFirstJump) {
    // Threshold 470 - 10; the jump moves 2 x 7 left to y 100 + 2 x 33; the next threshold
    // takes 20.
    engine::setRandomSource(engine::makeScriptedRandom({10, 7, 33, 20}));
    // The scripted numbers must be in place before the enemy is made, because the first of them is
    // already part of the threshold read back below. The order of the draws matters too:
    // threshold, x step, y step, next threshold.
    EnemySprite* e = makeEnemy(scene_, "1_4/50/30", {1000, 300});
    EXPECT_EQ(e->getTeleportFrames(), 30);
    EXPECT_EQ(e->getTeleportThreshold(), 460);
    int frames = 0;
    // The threshold is compared with half of x, so 460 means x 920. From 1000 that takes about 81
    // frames; the limit of 200 only ends the loop if the jump never starts.
    while (e->getState() == "live" && frames < 200) {
        e->Reposition();
        ++frames;
    }
    ASSERT_EQ(e->getState(), "teleportStart");
    // It flies at 1 unit a frame and stops just below 920.
    EXPECT_LT(e->getPositionX(), 920.f);
    EXPECT_GE(e->getPositionX(), 919.f);
    const float x = e->getPositionX();
    // The countdown starts at 30, so after 29 frames the enemy still stands where it stopped, in
    // full view.
    step(e, 29);
    EXPECT_EQ(e->getState(), "teleportStart");
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->getPositionX(), x);
    // The thirtieth frame hides the enemy and moves it at once, so the change of place is never
    // seen. The new y does not depend on the old one: 100 + 66 = 166, although it flew at 300.
    step(e, 1);
    EXPECT_EQ(e->getState(), "teleportEnd");
    EXPECT_FALSE(e->isVisible());
    EXPECT_FLOAT_EQ(e->getPositionX(), x - 14);
    EXPECT_FLOAT_EQ(e->getPositionY(), 166);
    step(e, 1);
    EXPECT_EQ(e->getState(), "live");
    EXPECT_TRUE(e->isVisible());
    // The countdown is loaded again for the next jump. The new threshold comes from the place
    // after the jump: with x at 919 it is int(905 x 0.5 - 30 - 20), or 402.
    EXPECT_EQ(e->getTeleportFrames(), 30);
    EXPECT_EQ(e->getTeleportThreshold(), int((x - 14) * 0.5f - 30 - 20));
}

TEST_F(EnemyTest, LightDuringTheJumpDoesNotLeaveTheTeleporterHidden) {
    engine::setRandomSource(engine::makeScriptedRandom({10, 7, 33, 20}));
    // Starts one unit before the jump point at 920, so the countdown begins almost at once.
    EnemySprite* e = makeEnemy(scene_, "1_4/50/30", {921, 300});
    for (int i = 0; i < 200 && e->getState() != "teleportEnd"; ++i)
        e->Reposition();
    ASSERT_EQ(e->getState(), "teleportEnd");
    ASSERT_FALSE(e->isVisible());
    // Struck on the one frame it is hidden: after the stun it jumps again and shows itself.
    e->lightAttack();
    // The limit leaves room for the 100 frames of light stun and another 30-frame countdown before
    // the enemy appears again.
    for (int i = 0; i < 300 && !e->isVisible(); ++i)
        e->Reposition();
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->getState(), "live");
}

TEST_F(EnemyTest, ArmourAbsorbsTheFirstHitAndBreaks) {
    EnemySprite* e = makeEnemy(scene_, "3_5/100/30", {800, 300});
    ASSERT_TRUE(e->isArmoured());
    // The damage is far more than the 30 hit points, so an enemy that lost any of it to the hit
    // would be dead. Breaking the armour still costs the enemy its stun and push back.
    e->hit(1000, true);
    EXPECT_FALSE(e->isArmoured());
    EXPECT_EQ(e->getHitPoints(), 30);
    EXPECT_EQ(e->getLifeBar()->getCurrent(), 30.f);
    EXPECT_EQ(e->getState(), "hit");
    EXPECT_EQ(e->getStunFrames(), 60);
    EXPECT_EQ(e->getKnockBackFrames(), 50);
    EXPECT_EQ(e->getProp(), 1);
    // The lower half of the same sheet, without a hit frame.
    EXPECT_EQ(e->getSheet(), "enemy_3_5-hd.png");
    // The unarmoured pictures lie 200 pixels lower: the ice cell moves from {400, 100} to {400,
    // 300}. The property changes to 1 but the sheet name must stay, or these rects would cut the
    // wrong picture.
    EXPECT_EQ(e->getMoveAnimation()->getFrames().front()->getRect(),
              (engine::Rect{0, 200, 100, 100}));
    // Code that shows the hit picture must allow for null once the armour is gone.
    EXPECT_EQ(e->getHitFrame(), nullptr);
    EXPECT_EQ(e->getDieFrame()->getRect(), (engine::Rect{100, 300, 100, 100}));
    EXPECT_EQ(e->getIceFrame()->getRect(), (engine::Rect{400, 300, 100, 100}));
    // Pushed back 3 units a frame for 50 frames, stunned for 60.
    step(e, 50);
    EXPECT_FLOAT_EQ(e->getPositionX(), 650);
    // The push back ends ten frames before the stun, so the enemy stands still until the sixtieth
    // frame frees it.
    step(e, 9);
    EXPECT_FLOAT_EQ(e->getPositionX(), 650);
    EXPECT_EQ(e->getState(), "hit");
    step(e, 1);
    EXPECT_EQ(e->getState(), "live");
    // The second hit does damage.
    e->hit(12, false);
    EXPECT_EQ(e->getHitPoints(), 18);
    EXPECT_FLOAT_EQ(e->getLifeBar()->getCurrent(), 18.f);
    // Runs out the stun of the last hit, so that the deadly one meets a live enemy.
    step(e, 60);
    // 18 - 18 is exactly 0, which already counts as dead. The life bar is only hidden here and can
    // still be reached, unlike after a death by light.
    e->hit(18, false);
    EXPECT_EQ(e->getState(), "die");
    EXPECT_FALSE(e->getLifeBar()->isVisible());
    // It falls 2 a frame and answers true once below 100.
    int frames = 0;
    // From y 300 the hundredth call reaches exactly 100, which is not yet below, and answers
    // false. The next call reaches 98 and answers true without being counted, hence 100.
    while (!e->Reposition() && frames < 200)
        ++frames;
    EXPECT_EQ(frames, 100);
    EXPECT_LT(e->getPositionY(), 100.f);
}

TEST_F(EnemyTest, IceStopsAClimberUntilItThaws) {
    EnemySprite* e = makeEnemy(scene_, "3_4/100/30", {800, 500});
    EXPECT_FLOAT_EQ(e->getVerticalSpeed(), -2.f);
    // Speed 100 gives 2 units a frame on each axis: ten frames take 20 from both x and y.
    step(e, 10);
    EXPECT_FLOAT_EQ(e->getPositionX(), 780);
    EXPECT_FLOAT_EQ(e->getPositionY(), 480);
    e->iceAttack();
    EXPECT_EQ(e->getLook(), "ice");
    // Ice is a look with its own countdown and leaves the state alone, so code that asks only for
    // the state takes a frozen enemy for a live one.
    EXPECT_EQ(e->getState(), "live");
    EXPECT_EQ(e->getIceFrames(), 600);
    // The last of the 600 frames brings the normal look back but does not yet move the enemy.
    step(e, 600);
    EXPECT_FLOAT_EQ(e->getPositionX(), 780);
    EXPECT_FLOAT_EQ(e->getPositionY(), 480);
    EXPECT_EQ(e->getLook(), "normal");
    // It climbs on: down to below 400, then up again.
    step(e, 41);
    EXPECT_FLOAT_EQ(e->getPositionY(), 398);
    EXPECT_FLOAT_EQ(e->getVerticalSpeed(), 2.f);
    step(e, 1);
    EXPECT_FLOAT_EQ(e->getPositionY(), 400);
}

TEST_F(EnemyTest, LightStrikesThawsAndSparesBosses) {
    EnemySprite* frozen = makeEnemy(scene_, "1_1/100/37", {800, 300});
    frozen->iceAttack();
    frozen->lightAttack();
    EXPECT_EQ(frozen->getLook(), "normal");
    EXPECT_EQ(frozen->getIceFrames(), 0);
    EXPECT_EQ(frozen->getState(), "hit");
    EXPECT_EQ(frozen->getStunFrames(), 100);
    EXPECT_EQ(frozen->getHitPoints(), 30);  // 37 x 0.2 truncated is 7
    EXPECT_FLOAT_EQ(frozen->getLifeBar()->getCurrent(), 30.f);

    // Fewer than 5 hit points: stunned, not hurt.
    EnemySprite* small = makeEnemy(scene_, "1_1/100/4", {800, 300});
    // 4 x 0.2 is 0.8, which truncates to 0.
    small->lightAttack();
    EXPECT_EQ(small->getHitPoints(), 4);
    EXPECT_EQ(small->getState(), "hit");

    // The last hit points: it dies and loses its life bar.
    EnemySprite* weak = makeEnemy(scene_, "1_1/100/5", {800, 300});
    // Leaves 1 of 5 hit points. Light takes a fifth of the starting value, 5 x 0.2 = 1, and so
    // kills; a fifth of the one point left would truncate to 0 and spare it.
    weak->hit(4, false);
    step(weak, 60);
    weak->lightAttack();
    EXPECT_EQ(weak->getState(), "die");
    // Death by light clears the pointer to the bar, so a caller must test it for null before use.
    EXPECT_EQ(weak->getLifeBar(), nullptr);

    for (const char* spec : {"2_1/100/50", "4_1/100/50"}) {
        EnemySprite* boss = makeEnemy(scene_, spec, {800, 300});
        boss->lightAttack();
        boss->iceAttack();
        EXPECT_EQ(boss->getState(), "live") << spec;
        EXPECT_EQ(boss->getLook(), "normal") << spec;
        EXPECT_EQ(boss->getHitPoints(), 50) << spec;
    }
}

TEST_F(EnemyTest, FrozenWhileHitStaysFrozenAfterTheStun) {
    EnemySprite* e = makeEnemy(scene_, "1_1/100/50", {800, 300});
    e->hit(10, false);
    e->iceAttack();
    // The two countdowns run one after the other: the 60 stun frames take nothing from the ice,
    // which still holds its full 600.
    step(e, 60);
    EXPECT_EQ(e->getState(), "live");
    EXPECT_EQ(e->getLook(), "ice");
    EXPECT_EQ(e->getIceFrames(), 600);
    step(e, 100);
    // Neither the stun nor the ice has moved the enemy from its starting place.
    EXPECT_FLOAT_EQ(e->getPositionX(), 800);
}

TEST_F(EnemyTest, LifeBarShrinksWithDamageAndStopsAtZero) {
    EnemyLifeBar* bar = EnemyLifeBar::create();
    scene_->addChild(bar);
    bar->initWithLife(30);
    EXPECT_FLOAT_EQ(bar->getBarWidth(), 40.f);
    EXPECT_FLOAT_EQ(bar->getBar()->getGlobalZOrder(), 5.f);
    // updateBar takes the damage, not the new value: 30 - 10 = 20 and the width becomes 20 / 30 x
    // 40, about 26.7.
    bar->updateBar(10);
    EXPECT_FLOAT_EQ(bar->getCurrent(), 20.f);
    EXPECT_FLOAT_EQ(bar->getBarWidth(), 20.f / 30.f * 40.f);
    bar->updateBar(100);
    EXPECT_FLOAT_EQ(bar->getCurrent(), 0.f);
    EXPECT_FLOAT_EQ(bar->getBarWidth(), 0.f);
    EXPECT_FLOAT_EQ(bar->getMaximum(), 30.f);
    // An enemy of 0 hit points shows an empty bar instead of dividing by zero.
    bar->initWithLife(0);
    EXPECT_FLOAT_EQ(bar->getBarWidth(), 0.f);
}

TEST_F(EnemyTest, PreviewAndEscape) {
    EnemySprite* e = makeEnemy(scene_, "1_1/100/5", {5, 300});
    // The preview moves the enemy 10 to the right, from 5 to 15.
    e->preview();
    EXPECT_FLOAT_EQ(e->getPositionX(), 15);
    // Passing x 0 is reported once (here to nobody) and ends its behaviour.
    step(e, 8);
    EXPECT_LT(e->getPositionX(), 0.f);
    const float x = e->getPositionX();
    step(e, 5);
    EXPECT_EQ(e->getPositionX(), x);
}

}  // namespace
