// Heroes on their own: the record, the launch, the flight, the landing and the walk back.

#include <algorithm>

#include "battle/HeroSprite.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "sprites_fixture.h"

namespace {

using HeroTest = SpriteStage;

// New player's first soldier: power 12, walk speed 48, level 1.
constexpr char kSoldier[] = "1_1/45/12/48/500/1/0/1";

// The hero gets no battle, so its flight and walk depend on the record alone. Sound is off unless
// a test reads the list of effects. The centred anchor set here is not final: a shot changes it
// for type 3.
HeroSprite* makeHero(engine::Node* parent, const std::string& record, bool sound = false) {
    HeroSprite* hero = HeroSprite::create("man_1_1-hd.png");
    hero->setData(record, nullptr, sound, false);
    hero->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(hero, 2);
    return hero;
}

TEST_F(HeroTest, RecordGivesTypeStatsAndAnimations) {
    struct Case {
        const char* record;
        int type, variant, power, walk, level, inset;
    };
    // Counted from 0, field 2 is the power, field 3 the walk speed and field 5 the level. Type
    // numbers above 3 are reduced to one of the three flight types while the variant is kept, so
    // 9_2 is type 3, variant 2. One value out of range lowers both power and walk speed to 1,
    // whichever field it is in; the level itself is still stored as written.
    const Case cases[] = {
        {"1_1/45/12/48/500/1/0/1", 1, 1, 12, 48, 1, 12},
        {"2_1/54/5/34/500/1/0/1", 2, 1, 5, 34, 1, 5},
        {"9_2/1/10/64/1/3/0/1", 3, 2, 10, 64, 3, 10},
        {"11_1/1/8/50/1/1/0/1", 1, 1, 8, 50, 1, 8},
        {"15_2/1/8/50/1/1/0/1", 2, 2, 8, 50, 1, 8},
        {"19_1/1/8/50/1/1/0/1", 3, 1, 8, 50, 1, 8},
        // Stats no shop makes: power and walk speed fall to 1, the inset keeps field 2.
        {"1_1/45/12/181/500/1/0/1", 1, 1, 1, 1, 1, 12},
        {"1_1/45/181/40/500/1/0/1", 1, 1, 1, 1, 1, 181},
        {"1_1/45/12/48/500/10/0/1", 1, 1, 1, 1, 10, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        HeroSprite* hero = makeHero(scene_, c.record);
        EXPECT_EQ(hero->getType(), c.type);
        EXPECT_EQ(hero->getVariant(), c.variant);
        EXPECT_EQ(hero->getPower(), c.power);
        EXPECT_EQ(hero->getWalkSpeed(), c.walk);
        EXPECT_EQ(hero->getLevel(), c.level);
        // getLength gives the inset, which is read before the power is lowered: a power field of
        // 181 leaves power 1 and inset 181.
        EXPECT_EQ(hero->getLength(), c.inset);
        EXPECT_EQ(hero->getState(), "ready");
    }
    // The type number before its reduction names the texture: five run cells on the top row,
    // three howl cells on the second.
    HeroSprite* hero = makeHero(scene_, "13_2/1/8/50/1/1/0/1");
    // Both counts are asserts because the fixed indexes 4 and 2 are used next.
    ASSERT_EQ(hero->getRunAnimation()->getFrames().size(), 5u);
    ASSERT_EQ(hero->getHowlAnimation()->getFrames().size(), 3u);
    // The rects fit 200-pixel cells counted from the second column: index 4 starts at 5 x 200 =
    // 1000, and index 2 of the howl row at 3 x 200 = 600.
    EXPECT_EQ(hero->getRunAnimation()->getFrames()[4]->getRect(),
              (engine::Rect{1000, 0, 200, 200}));
    EXPECT_EQ(hero->getHowlAnimation()->getFrames()[2]->getRect(),
              (engine::Rect{600, 200, 200, 200}));
    EXPECT_FLOAT_EQ(hero->getHowlAnimation()->getDelayPerUnit(), 0.2f);
}

TEST_F(HeroTest, VelocitySplitsLinearlyByRotation) {
    struct Case {
        float cannon;  // the cannon's rotation; the hero turns to cannon + 90
        int power;
        float vx, vy;
    };
    // Full power is a speed of 7, shared out by angle and not by sine and cosine: at rotation 45
    // both parts are 3.5. Left of upright the vertical part shrinks again: cannon -106 gives
    // rotation -16, so x gets -16/90 and y (90 - 16)/90 of the 7.
    const Case cases[] = {
        {-90, 100, 0.f, 7.f},
        {-45, 100, 3.5f, 3.5f},
        {0, 100, 7.f, 0.f},
        {0, 50, 3.5f, 0.f},
        {-106, 100, -16.f / 90.f * 7.f, 74.f / 90.f * 7.f},
        {-45, 0, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cannon " << c.cannon << " power " << c.power);
        HeroSprite* hero = makeHero(scene_, kSoldier);
        // The rotation must be set before the shot, since shot turns it into the velocity.
        hero->setRotaion(0, c.cannon);
        EXPECT_FLOAT_EQ(hero->getRotation(), c.cannon + 90);
        hero->shot(c.power);
        EXPECT_NEAR(hero->getVelocity().x, c.vx, 1e-5);
        EXPECT_NEAR(hero->getVelocity().y, c.vy, 1e-5);
        EXPECT_EQ(hero->getState(), "attack");
        EXPECT_FALSE(hero->isLanded());
    }
}

TEST_F(HeroTest, PowerZeroDropsStraightDownLandsAndWalksBack) {
    HeroSprite* hero = makeHero(scene_, kSoldier, true);
    hero->setRotaion(0, -90);
    const float x = hero->getPositionX();
    hero->shot(0);
    float y = hero->getPositionY();
    float vy = 0.f;
    int frames = 0;
    // Follows the flight with the same steps as the hero: move first, then gravity. The first
    // frame therefore moves nothing, the second 0.1 down and the third 0.2.
    while (!hero->isLanded() && frames < 1000) {
        driver_->frames(1);
        ++frames;
        // Moves by twice the velocity, then gravity takes 0.05.
        y += 2.f * vy;
        vy -= 0.05f;
        // The frame of landing is left out, as the landing puts the hero into a new pose and
        // place.
        if (!hero->isLanded()) {
            EXPECT_NEAR(hero->getPositionY(), y, 1e-3);
        }
    }
    ASSERT_TRUE(hero->isLanded());
    EXPECT_EQ(hero->getPositionX(), x);
    EXPECT_EQ(hero->getState(), "ready");
    // The mirrored picture faces left, the way home.
    EXPECT_EQ(hero->getScaleX(), -1.f);
    EXPECT_EQ(hero->getRotation(), 0.f);
    EXPECT_EQ(effects(), (std::vector<std::string>{"shot_1.mp3", "dropmine.mp3"}));

    // Walking back: 0.02 x walk speed a frame at height 168, three times as fast with the shoe.
    driver_->frames(1);
    EXPECT_EQ(hero->getPositionY(), 168.f);
    float before = hero->getPositionX();
    driver_->frames(1);
    // 0.02 x 48 is 0.96 a frame; with the shoe it is 2.88.
    EXPECT_NEAR(before - hero->getPositionX(), 0.02f * 48, 1e-4);
    hero->magic_speedUp();
    before = hero->getPositionX();
    driver_->frames(1);
    EXPECT_NEAR(before - hero->getPositionX(), 0.06f * 48, 1e-4);
    hero->magic_speedDown();
    // Ordinary speed is back, so 1000 frames allow for 960 units of walking.
    for (int i = 0; i < 1000 && hero->getPositionX() >= 20.f; ++i)
        driver_->frames(1);
    EXPECT_LT(hero->getPositionX(), 20.f);
    // Home: the walk has stopped.
    const float home = hero->getPositionX();
    driver_->frames(3);
    EXPECT_EQ(hero->getPositionX(), home);
    // The run animation must end with the walk, or the hero would go on running on the spot.
    EXPECT_EQ(hero->getNumberOfRunningActions(), 0);
}

TEST_F(HeroTest, LandingAtTheRightEdgeIsSilent) {
    for (const float x : {939.f, 940.f}) {
        // The list of effects grows over the whole test, so each round starts it afresh.
        engine::PlatformLog::clear();
        HeroSprite* hero = makeHero(scene_, kSoldier, true);
        // Just above the ground: the first frame only builds up speed, and the second moves 0.1
        // down to 99.95, below 100, where the hero lands.
        hero->setPosition(x, 100.05f);
        hero->shot(0);
        driver_->frames(2);
        ASSERT_TRUE(hero->isLanded());
        // The shot always makes one sound here, so a second entry is the landing. The limit
        // itself, 940, is already silent.
        const bool dropSound = effects().size() == 2;
        EXPECT_EQ(dropSound, x < 940.f) << x;
    }
}

TEST_F(HeroTest, FlightTypesTurnAndReactDifferently) {
    struct Case {
        const char* record;
        engine::Vec2 anchor;
        bool bouncedBack;  // by a bouncing enemy
        bool stoppedDead;  // by a dropping enemy
    };
    const Case cases[] = {
        {"1_1/1/10/50/1/1/0/1", {0.5f, 0.5f}, true, false},
        {"2_1/1/10/50/1/1/0/1", {0.5f, 0.5f}, true, true},
        {"3_1/1/10/50/1/1/0/1", {0.5f, 0.2f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        HeroSprite* bounced = makeHero(scene_, c.record);
        bounced->setPosition(300, 400);
        // Gives a hero with 3.5 on both axes, so a change of either part of the velocity shows.
        bounced->setRotaion(0, -45);
        bounced->shot(100);
        EXPECT_EQ(bounced->getAnchorPoint(), c.anchor);
        const engine::Vec2 v = bounced->getVelocity();
        bounced->reBound();
        EXPECT_EQ(bounced->getVelocity().x, c.bouncedBack ? -v.x : v.x);
        EXPECT_EQ(bounced->getVelocity().y, v.y);
        // A hero already flying left is not turned again.
        bounced->reBound();
        EXPECT_EQ(bounced->getVelocity().x, c.bouncedBack ? -v.x : v.x);

        HeroSprite* dropped = makeHero(scene_, c.record);
        dropped->setPosition(300, 400);
        dropped->setRotaion(0, -45);
        dropped->shot(100);
        dropped->reBound_down();
        EXPECT_EQ(dropped->getVelocity() == engine::Vec2(0, 0), c.stoppedDead);
    }
    // In flight: type 1 faces its velocity, type 2 keeps its rotation, type 3 spins 10 a frame.
    HeroSprite* one = makeHero(scene_, "1_1/1/10/50/1/1/0/1");
    HeroSprite* two = makeHero(scene_, "2_1/1/10/50/1/1/0/1");
    HeroSprite* three = makeHero(scene_, "3_1/1/10/50/1/1/0/1");
    // Rotation 90 at full power is a level flight: 7 to the right and 0 upwards.
    for (HeroSprite* h : {one, two, three}) {
        h->setPosition(300, 400);
        h->setRotation(90);
        h->shot(100);
    }
    // The rotation follows the velocity from before this frame's gravity, so type 1 still reads
    // 90. One frame later the velocity is 7 and -0.05, which turns it by about 0.4 degrees.
    driver_->frames(1);
    EXPECT_FLOAT_EQ(one->getRotation(), 90.f);  // atan2(7, 0)
    EXPECT_FLOAT_EQ(two->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(three->getRotation(), 100.f);
    driver_->frames(1);
    EXPECT_LT(one->getRotation(), 91.f);
    EXPECT_GT(one->getRotation(), 90.f);  // dipping under gravity
    EXPECT_FLOAT_EQ(two->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(three->getRotation(), 110.f);
}

TEST_F(HeroTest, StunnedHeroHangsStillThenFliesOn) {
    HeroSprite* hero = makeHero(scene_, kSoldier);
    hero->setPosition(300, 400);
    hero->setRotation(90);
    hero->shot(100);
    hero->light();
    EXPECT_EQ(hero->getStunFrames(), 150);
    // The stun stops gravity as well as movement, since the height is unchanged too.
    driver_->frames(150);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(300, 400));
    // The velocity has survived the stun: the first free frame moves the full 2 x 7 = 14.
    driver_->frames(1);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 314.f);
}

}  // namespace
