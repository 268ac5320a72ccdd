// Aiming by the finger's height, the swinging gauge and the shot.

#include <cmath>

#include "gamelayer_fixture.h"

namespace {

using CannonTest = BattleTest;

TEST_F(CannonTest, FingerHeightTurnsCannonAndSeatedHero) {
    open("1_1");
    playUntilSeated();
    struct Case {
        float height;
        float rotation;
    };
    for (const Case c : {Case{0, 0}, Case{540, -90}, Case{640, -106}}) {
        driver_->down(500, c.height);
        driver_->frames(1);
        EXPECT_TRUE(P::charging(b()));
        EXPECT_EQ(P::cannon(b())->getRotation(), c.rotation) << "height " << c.height;
        HeroSprite* hero = P::cannonSeat(b())[0].get();
        EXPECT_EQ(hero->getRotation(), c.rotation + 90);
        const float r = -c.rotation * float(M_PI) / 180.f;
        EXPECT_NEAR(hero->getPositionX(), (std::cos(r) * 67 + 50) * 2, 1e-3);
        EXPECT_NEAR(hero->getPositionY(), (std::sin(r) * 67 + 57) * 2, 1e-3);
        // Lifting on the magic row would use a magic; slide off to an empty spot first.
        P::touchBlocked(b()) = true;  // lifting this finger must not fire
        driver_->up(500, c.height);
        driver_->frames(1);
        EXPECT_EQ(P::cannonSeat(b()).size(), 1u);
    }
}

TEST_F(CannonTest, PowerZeroShotDropsStraightDownAndWalksBack) {
    open("1_1");
    playUntilSeated();
    engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
    const float x = hero->getPositionX();
    // Down and up on one frame: the gauge never swings.
    driver_->tap(500, 300);
    EXPECT_TRUE(P::cannonSeat(b()).empty());
    EXPECT_FALSE(P::heroSeated(b()));
    EXPECT_EQ(hero->getState(), "attack");
    EXPECT_EQ(hero->getLaunchFactor(), 0.f);
    EXPECT_EQ(hero->getVelocity().x, 0.f);
    int frames = 0;
    while (!hero->isLanded() && frames < 600) {
        driver_->frames(1);
        ++frames;
    }
    ASSERT_TRUE(hero->isLanded());
    EXPECT_EQ(hero->getPositionX(), x);
    EXPECT_LT(hero->getPositionY(), 200.f);
    // Walking back to the left edge, it rejoins the line behind the others.
    const size_t before = P::squad(b()).size();
    for (int i = 0; i < 3000 && P::squad(b()).size() == before; ++i)
        driver_->frames(1);
    EXPECT_EQ(P::squad(b()).size(), before + 1);
    EXPECT_EQ(P::squad(b()).back(), hero);
}

TEST_F(CannonTest, VelocitySplitsLinearlyByRotation) {
    struct Case {
        float height;  // finger height
        float rho;     // the hero's rotation it gives
    };
    const Case cases[] = {{540, 0}, {270, 45}, {0, 90}};
    open("1_1");
    playUntilSeated(3);
    for (const Case& c : cases) {
        for (int i = 0; i < 400 && !P::heroSeated(b()); ++i)
            driver_->frames(1);
        ASSERT_TRUE(P::heroSeated(b()));
        engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
        driver_->down(500, c.height);
        driver_->frames(40);
        EXPECT_EQ(hero->getRotation(), c.rho);
        const int power = P::powerGauge(b())->getPower();
        EXPECT_GT(power, 0);
        driver_->up(500, c.height);
        const float f = float(power) * 0.01f;
        EXPECT_NEAR(hero->getVelocity().x, f * (c.rho / 90 * 7), 1e-4) << c.rho;
        EXPECT_NEAR(hero->getVelocity().y, f * ((90 - std::abs(c.rho)) / 90 * 7), 1e-4) << c.rho;
        EXPECT_EQ(P::powerGauge(b())->getPower(), 0);
    }
}

TEST_F(CannonTest, TouchOnPauseButtonDoesNotFire) {
    open("1_1");
    playUntilSeated();
    driver_->down(500, 300);
    driver_->frames(10);
    driver_->down(920, 600, 1);  // a second finger on the pause button
    EXPECT_EQ(P::battleState(b()), GameLayer::kPausedByPlayer);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panelKind(), "pause");
    driver_->up(500, 300);
    EXPECT_EQ(P::cannonSeat(b()).size(), 1u);
}

}  // namespace
