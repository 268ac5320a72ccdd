// The tick's hit test: the square box from the enemy's unscaled width, the hero's inset, and
// the rule that clears the hit markers once there are more than 50.

#include "battle/Hit_particle.h"
#include "data/SoldierFile.h"
#include "gamelayer_fixture.h"

namespace {

class TickTest : public BattleTest {
protected:
    // A battle with a seated hero whose inset (record field 2) is `inset`, fired straight down
    // so it is in flight and nearly still.
    engine::RefPtr<HeroSprite> flyingHero(int inset) {
        SoldierFile soldiers = SoldierFile::load();
        SoldierRecord r = SoldierFile::newPlayerSlot(0);
        r.power = std::to_string(inset);
        soldiers.setSlot(0, r);
        EXPECT_TRUE(soldiers.save());
        writeStage("level14.plist", record(1, "1_1", 600, "1_1,1,20,100"));
        open("14_1");
        playUntilSeated(1);
        engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
        driver_->tap(100, 500);
        EXPECT_EQ(hero->getState(), "attack");
        return hero;
    }
    // An enemy of `spec` standing at `at`, taking part in the fight.
    EnemySprite* enemyAt(const std::string& spec, engine::Vec2 at) {
        EnemySprite* e = EnemySprite::create();
        e->setData(spec, &b(), false);
        e->setPosition(at);
        b().addChild(e, 1, 1);
        P::enemies(b()).push_back(e);
        return e;
    }
};

TEST_F(TickTest, HitBoxIsStrictAndShrinksByTheInset) {
    struct Case {
        int inset;
        float scale;
        float offset;  // hero to the right of the enemy's centre
        bool hit;
    };
    // A 100-wide enemy: half-width 50, plus 10 when drawn larger than 1.
    const Case cases[] = {
        {12, 1.0f, 37.f, true}, {12, 1.0f, 38.f, false}, {12, 1.0f, -37.f, true},
        {12, 1.5f, 47.f, true}, {12, 1.5f, 48.f, false}, {50, 1.0f, 0.f, false},
        {49, 1.0f, 0.f, true},  {60, 1.5f, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "inset " << c.inset << " scale " << c.scale << " offset " << c.offset);
        SetUp();
        engine::RefPtr<HeroSprite> hero = flyingHero(c.inset);
        EnemySprite* enemy = enemyAt("1_1/20/100", {500, 400});
        ASSERT_EQ(enemy->getContentSize().width, 100.f);
        enemy->setScale(c.scale);
        hero->setPosition(500 + c.offset, 400);
        driver_->frames(1);
        EXPECT_EQ(enemy->getState(), c.hit ? "hit" : "live");
        EXPECT_EQ(P::hitMarkers(b()).size(), c.hit ? 1u : 0u);
        TearDown();
    }
}

TEST_F(TickTest, FiftyFirstMarkerClearsThemAll) {
    for (size_t n : {50u, 51u}) {
        SCOPED_TRACE(n);
        SetUp();
        engine::RefPtr<HeroSprite> hero = flyingHero(12);
        for (size_t i = 0; i < n; ++i)
            enemyAt("1_1/20/100", {500, 400});
        hero->setPosition(500, 400);
        driver_->frames(1);
        EXPECT_EQ(P::hitMarkers(b()).size(), n == 50 ? 50u : 0u);
        EXPECT_EQ(driver_->findAllByClass("Hit_particle").size(), n == 50 ? 50u : 0u);
        EXPECT_EQ(hero->getComboCount(), int(n));
        TearDown();
    }
}

}  // namespace
