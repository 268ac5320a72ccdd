// The sprites inside a real battle: combo drops with a scripted random source, the combo
// total of a landing, a type 3 hero passing a bouncer, and the map's speed factor.

#include <utility>
#include <vector>

#include "battle/ComboCoinSprite.h"
#include "battle/ComboSprite.h"
#include "gamelayer_fixture.h"

namespace {

class SpritesInBattleTest : public BattleTest {
protected:
    // Makes the hero a child of the battle without entering it in the battle's list of heroes; a
    // test that needs it there adds it itself. The battle is passed to setData, so combos and
    // landings are reported to it.
    HeroSprite* hero(const std::string& record, bool tutorial = false) {
        HeroSprite* h = HeroSprite::create("man_1_1-hd.png");
        h->setData(record, &b(), false, tutorial);
        h->setAnchorPoint({0.5f, 0.5f});
        b().addChild(h, 2);
        return h;
    }
};

constexpr char kSoldier[] = "1_1/45/12/48/500/1/0/1";

TEST_F(SpritesInBattleTest, ComboDropsFollowTheDrawnNumber) {
    // (hit number, item dropped) over the hits 1 to 32 of one flight, every random number
    // drawn being d. Level 1 of map 1 for a new player is a beginner's battle; level 6 is not.
    using Drops = std::vector<std::pair<int, int>>;
    // The later drops all give the same item and come at fixed hits. The last two, 31 and 32,
    // follow each other directly.
    auto late = [](int item) {
        Drops d;
        for (int n : {8, 13, 19, 25, 31, 32})
            d.push_back({n, item});
        return d;
    };
    auto join = [](Drops a, const Drops& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Drops coins = {{2, 0}, {4, 0}, {6, 0}};
    const Drops upgrade = {{2, 0}, {4, 4}, {6, 0}};
    struct Case {
        const char* stage;
        uint32_t d;
        Drops drops;
    };
    // The values sit on both sides of each limit. Late items change after 50, 75 and 90 in either
    // battle. The early drops at hits 2, 4 and 6 come in the ordinary battle only up to 50, but
    // with every number in the beginner's one. Item 4 replaces the coin at hit 4 from 36 on in the
    // ordinary battle and from 71 on for a beginner.
    const Case cases[] = {
        {"1_6", 35, join(coins, late(0))},
        {"1_6", 36, join(upgrade, late(0))},
        {"1_6", 50, join(upgrade, late(0))},
        {"1_6", 51, late(1)},
        {"1_6", 75, late(1)},
        {"1_6", 76, late(2)},
        {"1_6", 90, late(2)},
        {"1_6", 91, late(3)},
        {"1_6", 199, late(3)},  // reduced by modulo: 99
        {"1_1", 70, join(coins, late(1))},
        {"1_1", 71, join(upgrade, late(1))},
        {"1_1", 99, join(upgrade, late(3))},
        {"1_1", 0, join(coins, late(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " d " << c.d);
        // Each case needs a new battle, because coins and pictures of the last one would be
        // counted again. This runs in addition to the set-up and tear-down that the test framework
        // does around the whole test.
        SetUp();
        open(c.stage);
        ASSERT_EQ(b().isBeginner(), std::string(c.stage) == "1_1");
        engine::setRandomSource(engine::makeScriptedRandom({c.d}));
        HeroSprite* h = hero(kSoldier);
        Drops drops;
        for (int n = 1; n <= 32; ++n) {
            // No frame runs between the hits, so no coin can leave the list, and whatever lies
            // past the old size was dropped by this hit.
            const size_t before = P::comboCoins(b()).size();
            h->addComboCount({400, 300});
            EXPECT_EQ(h->getComboCount(), n);
            for (size_t i = before; i < P::comboCoins(b()).size(); ++i)
                drops.push_back({n, P::comboCoins(b())[i]->getItemNum()});
        }
        EXPECT_EQ(drops, c.drops);
        // A combo picture for every hit from the second on.
        EXPECT_EQ(driver_->findAllByClass("ComboSprite").size(), 31u);
        TearDown();
    }
}

TEST_F(SpritesInBattleTest, TutorialHeroCountsButDropsNothing) {
    open("1_1");
    engine::setRandomSource(engine::makeScriptedRandom({0}));
    HeroSprite* h = hero(kSoldier, true);
    for (int n = 1; n <= 10; ++n)
        h->addComboCount({400, 300});
    EXPECT_EQ(h->getComboCount(), 10);
    EXPECT_TRUE(P::comboCoins(b()).empty());
    EXPECT_TRUE(driver_->findAllByClass("ComboSprite").empty());
}

TEST_F(SpritesInBattleTest, LandingAddsOnlyCombosOfFourOrMore) {
    open("1_6");
    // With 99 the ordinary battle drops nothing before hit 8, as the table of the test above
    // shows.
    engine::setRandomSource(engine::makeScriptedRandom({99}));
    struct Case {
        int hits;
        int added;
    };
    for (const Case c : {Case{3, 0}, Case{4, 4}, Case{9, 9}}) {
        // The total is carried over from case to case, so only the difference counts.
        const int before = P::comboTotal(b());
        HeroSprite* h = hero(kSoldier);
        // Close enough to the ground to land on the second frame; the hits have to be counted
        // before that, as landing hands over the combo and sets it back to 0.
        h->setPosition(300, 100.05f);
        h->shot(0);
        for (int i = 0; i < c.hits; ++i)
            h->addComboCount({400, 300});
        driver_->frames(2);
        ASSERT_TRUE(h->isLanded());
        EXPECT_EQ(h->getComboCount(), 0);
        EXPECT_EQ(P::comboTotal(b()) - before, c.added) << c.hits;
    }
}

TEST_F(SpritesInBattleTest, OnlyTypeThreeFliesOnThroughABouncer) {
    struct Case {
        const char* record;
        bool keepsFlyingRight;
    };
    const Case cases[] = {
        {"1_1/1/10/50/1/1/0/1", false},
        {"2_1/1/10/50/1/1/0/1", false},
        {"3_1/1/10/50/1/1/0/1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        SetUp();
        // The stage file must be written before open reads it.
        writeStage("level14.plist", record(1, "1_1", 600, "1_1,1,20,100"));
        open("14_1");
        playUntilSeated(1);
        EnemySprite* bouncer = EnemySprite::create();
        // Speed 0 keeps the enemy at x 600, and 100 hit points let it survive the hit.
        bouncer->setData("1_5/0/100", &b(), false);
        bouncer->setPosition(600, 400);
        b().addChild(bouncer, 1, 1);
        // Enemy and hero are put into the battle's own lists as well as into the scene, because
        // the battle has to bring the two together by itself here.
        P::enemies(b()).push_back(bouncer);
        HeroSprite* h = hero(c.record);
        P::heroes(b()).push_back(h);
        h->setPosition(450, 400);
        h->setRotation(90);
        h->shot(100);
        // At 14 units a frame a hero that is not stopped gets from 450 to about 730, well past the
        // 640 asked for below; one that is turned back near 600 never reaches it.
        driver_->frames(20);
        EXPECT_EQ(bouncer->getState(), "hit");
        EXPECT_EQ(bouncer->getHitPoints(), 90);
        // Type 3 overlaps the enemy for several frames and must still count, and hurt it by its
        // power of 10, only once.
        EXPECT_EQ(h->getComboCount(), 1);
        EXPECT_EQ(h->getVelocity().x > 0, c.keepsFlyingRight);
        EXPECT_EQ(h->getPositionX() > 640, c.keepsFlyingRight);
        TearDown();
    }
}

TEST_F(SpritesInBattleTest, MapFactorSetsEnemySpeed) {
    struct Case {
        const char* stage;
        const char* spec;
        int speed;
    };
    // The largest speed a stage file may hold still scales without overflowing.
    for (const Case c : {Case{"1_1", "1_4/50/30", 85}, Case{"1_6", "1_4/50/30", 85},
                         Case{"1_1", "1_4/999999999/30", 1699999998}}) {
        SetUp();
        open(c.stage);
        EnemySprite* e = EnemySprite::create();
        // The speed is settled in setData, so the enemy need not be in the scene.
        e->setData(c.spec, &b(), false);
        EXPECT_EQ(e->getSpeed(), c.speed) << c.stage << " " << c.spec;
        EXPECT_EQ(e->getHitPoints(), 30);
        TearDown();
    }
}

}  // namespace
