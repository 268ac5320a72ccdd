// The tick's hit test: the square box from the enemy's unscaled width, the hero's inset, and
// the rule that clears the hit markers once there are more than 50.

#include <string>
#include <vector>

#include "app/AppGlobals.h"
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

// The enemies' walk of a frame, when some of them fall or escape in it: an enemy after a fall
// walks in the same frame, the one right after an escape waits for the next, and the list
// keeps the order of those that stay.
TEST_F(TickTest, TheWalkAfterAFallOrAnEscape) {
    struct Case {
        const char* field;  // by place in the list: F falls, E escapes, . walks
        const char* moved;  // by place: 1 when it moved (or went) this frame
        const char* stays;  // the places still in the list, in order
        int livesLost;
    };
    const Case cases[] = {
        {"..F..", "11111", "0134", 0}, {"..E..", "11101", "0134", 1},
        {".EE..", "11011", "0234", 1}, {".E.E.", "11010", "024", 2},
        {".FE..", "11101", "034", 1},  {"F...E", "11111", "123", 1},
        {"EF...", "10111", "1234", 1}, {".....", "11111", "01234", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        SetUp();
        writeStage("level14.plist", record(1, "1_1", 6000, "1_1,1,20,100"));
        open("14_1");
        playUntilSeated(1);
        for (const auto& e : P::enemies(b()))
            e->removeFromParent();
        P::enemies(b()).clear();
        P::remainingEnemies(b()) = 100;
        std::vector<engine::RefPtr<EnemySprite>> placed;
        for (int i = 0; c.field[i]; ++i) {
            const char kind = c.field[i];
            const engine::Vec2 at = kind == 'E' ? engine::Vec2(float(g_nMargin_x) + 0.1f, 300.f)
                                    : kind == 'F'
                                        ? engine::Vec2(700.f, 100.f + float(g_nMargin_y) + 1.f)
                                        : engine::Vec2(500.f + 40.f * float(i), 400.f);
            EnemySprite* e = enemyAt("1_1/20/100", at);
            if (kind == 'F') {
                e->hit(1000, false);
                ASSERT_EQ(e->getState(), "die");
            }
            placed.push_back(e);
        }
        std::vector<engine::Vec2> before;
        for (const auto& e : placed)
            before.push_back(e->getPosition());
        const int lives = P::lives(b());
        driver_->frames(1);
        std::string moved, stays;
        for (size_t i = 0; i < placed.size(); ++i)
            moved += placed[i]->getParent() == nullptr || placed[i]->getPosition() != before[i]
                         ? '1'
                         : '0';
        for (const auto& e : P::enemies(b()))
            for (size_t i = 0; i < placed.size(); ++i)
                if (placed[i] == e)
                    stays += char('0' + i);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(stays, c.stays);
        EXPECT_EQ(lives - P::lives(b()), c.livesLost);
        TearDown();
    }
}

}  // namespace
