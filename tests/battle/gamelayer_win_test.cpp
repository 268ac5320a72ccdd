// The shipped stages can be won: an aiming player with the new player's three soldiers plays
// each level of map 1 to the win panel, and holds the first challenge (whose waves never stop
// growing) for minutes before it runs out of lives. The player predicts each shot's arc from
// the flight rule and the enemy's pace and picks a finger height and a hold.

#include <algorithm>
#include <cmath>
#include <optional>

#include "gamelayer_fixture.h"

namespace {

struct Aim {
    float height;  // finger height
    int hold;      // ticks the finger stays down (the gauge rises one a tick)
};

class WinTest : public BattleTest {
protected:
    // The first live enemy a shot from the cannon can reach, and how to shoot it.
    std::optional<Aim> aimAt(HeroSprite* hero) {
        const float inset = float(hero->getLength());
        for (const auto& e : P::enemies(b())) {
            if (e->getState() != "live" || e->getLook() != "normal")
                continue;
            const float r = e->getContentSize().width * 0.5f + (e->getScale() > 1.f ? 10 : 0);
            const float box = r - inset - 2;  // a little margin for the odd frame
            if (box <= 0)
                continue;
            const float pace = float(e->getSpeed()) * 0.02f;
            for (int a = 540; a >= 0; a -= 6) {
                const float c = float(-(a / 6));
                const float rho = c + 90;
                const float rad = -c * float(M_PI) / 180.f;
                const float x0 = (std::cos(rad) * 67 + 50) * 2;
                const float y0 = (std::sin(rad) * 67 + 57) * 2;
                for (int hold = 20; hold <= 100; hold += 2) {
                    const float f = float(hold) * 0.01f;
                    const float vx = f * (rho / 90 * 7);
                    float vy = f * ((90 - std::abs(rho)) / 90 * 7);
                    float x = x0, y = y0;
                    for (int m = 0; m < 400 && y >= 100; ++m) {
                        const float ex = e->getPositionX() - pace * float(hold + m + 1);
                        const float ey = e->getPositionY();
                        if (std::abs(x - ex) < box && std::abs(y - ey) < box)
                            return Aim{float(a), hold};
                        x += 2 * vx;
                        y += 2 * vy;
                        vy -= 0.05f;
                    }
                }
            }
        }
        return std::nullopt;
    }

    // Plays the opened stage with the first three soldiers; answers the end state.
    int playToTheEnd(int limit) {
        toInn();
        for (int i = 0; i < 3; ++i)
            drag(i);
        startAndSeat();
        for (int f = 0; f < limit && P::battleState(b()) == GameLayer::kPlaying; ++f) {
            // Magic as a careful player spends it: the shoe while heroes walk back, ice and
            // light once an enemy is half-way across.
            bool walking = false;
            for (const auto& h : P::heroes(b()))
                walking |= h->isLanded() && P::squad(b()).empty();
            float nearest = 1e9f;
            for (const auto& e : P::enemies(b()))
                nearest = std::min(nearest, e->getPositionX());
            if (walking && P::speedCooldown(b()) == 0 && P::shoeCount(b()) > 0) {
                driver_->tap(640, 46);
                continue;
            }
            if (nearest < 400 && P::iceCooldown(b()) == 0 && P::iceCount(b()) > 0) {
                driver_->tap(880, 46);
                continue;
            }
            if (nearest < 250 && P::lightCooldown(b()) == 0 && P::lightCount(b()) > 0) {
                driver_->tap(760, 46);
                continue;
            }
            if (P::heroSeated(b()) && !P::cannonSeat(b()).empty()) {
                if (auto aim = aimAt(P::cannonSeat(b())[0].get())) {
                    driver_->down(480, aim->height);
                    driver_->frames(aim->hold);
                    driver_->up(480, aim->height);
                    continue;
                }
            }
            driver_->frames(1);
        }
        return P::battleState(b());
    }
};

TEST_F(WinTest, EveryShippedStageCanBeWon) {
    std::vector<std::string> stages;
    for (int level = 1; level <= 10; ++level)
        stages.push_back("1_" + std::to_string(level));
    for (const std::string& stage : stages) {
        SCOPED_TRACE(stage);
        SetUp();
        open(stage);
        const int state = playToTheEnd(20000);
        EXPECT_EQ(state, GameLayer::kWon);
        TearDown();
    }
}

TEST_F(WinTest, FirstChallengeLastsUntilTheLivesRunOut) {
    open("0_1");
    const int state = playToTheEnd(60 * 60 * 15);
    EXPECT_EQ(state, GameLayer::kLost);
    EXPECT_GE(P::waveClock(b()), 60 * 60 * 2) << "the new player's squad holds two minutes";
}

}  // namespace
