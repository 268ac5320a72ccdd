// Ice and speed magic in a battle, and a combo coin picked up to the end of its grow.

#include "battle/ComboCoinSprite.h"
#include "data/ItemFile.h"
#include "gamelayer_fixture.h"

namespace {

class FlightMagicTest : public BattleTest {
protected:
    // A battle whose only wave never comes, so nothing enters but what a test puts in.
    void openQuietBattle(int shoe, int light, int ice) {
        ItemFile items = ItemFile::load();
        items.setShoeCount(shoe);
        items.setLightCount(light);
        items.setIceCount(ice);
        ASSERT_TRUE(items.save());
        writeStage("level14.plist", record(1, "1_1", 600, "1_1,1,20,100"));
        open("14_1");
        playUntilSeated();
    }
    EnemySprite* enemyAt(const std::string& spec, engine::Vec2 at) {
        EnemySprite* e = EnemySprite::create();
        e->setData(spec, &b(), false);
        e->setPosition(at);
        b().addChild(e, 1, 1);
        P::enemies(b()).push_back(e);
        return e;
    }
    // The picture of the magic button standing at `at`.
    std::string buttonPicture(engine::Vec2 at) {
        for (engine::Node* n : b().getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getPosition() == at)
                return s->getPictureName();
        return "";
    }
};

TEST_F(FlightMagicTest, IceFreezesWhatIsOnTheFieldAfterHalfASecondButNoBoss) {
    openQuietBattle(5, 5, 2);
    EnemySprite* soldier = enemyAt("1_1/100/100", {700, 400});
    EnemySprite* boss = enemyAt("2_1/1/100", {900, 300});
    driver_->tap(880, 46);
    EXPECT_EQ(P::iceCount(b()), 1);
    EXPECT_EQ(P::iceCooldown(b()), 1799);  // the tap's frame counted one down
    EXPECT_EQ(buttonPicture({880, 46}), "game_magic_2_off-hd.png");
    EXPECT_FALSE(P::cannonSeat(b()).empty());  // the magic touch fired nothing
    driver_->frames(20);
    EXPECT_EQ(soldier->getLook(), "normal");
    driver_->frames(20);
    EXPECT_EQ(soldier->getLook(), "ice");
    EXPECT_EQ(boss->getLook(), "normal");
    EXPECT_EQ(soldier->getState(), "live");
    // A latecomer is not frozen, and the frozen one stands still.
    EnemySprite* late = enemyAt("1_1/100/100", {700, 200});
    const float x = soldier->getPositionX();
    driver_->frames(60);
    EXPECT_EQ(late->getLook(), "normal");
    EXPECT_LT(late->getPositionX(), 700.f);
    EXPECT_EQ(soldier->getPositionX(), x);
    // Once the cooldown runs out the button comes back for the item left.
    while (P::iceCooldown(b()) > 0)
        driver_->frames(1);
    EXPECT_EQ(buttonPicture({880, 46}), "game_magic_2-hd.png");
}

TEST_F(FlightMagicTest, SpeedMagicTriplesTheWalkBackAndEndsAtOnce) {
    openQuietBattle(2, 5, 5);
    driver_->tap(640, 46);
    EXPECT_EQ(P::shoeCount(b()), 1);
    EXPECT_EQ(P::speedCooldown(b()), 1799);
    EXPECT_EQ(buttonPicture({640, 46}), "game_magic_3_off-hd.png");
    for (const auto& h : P::heroes(b()))
        EXPECT_EQ(h->getSpeedUp(), 10);
    // Fire the seated hero and let it land.
    engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
    driver_->tap(100, 500);
    ASSERT_EQ(hero->getState(), "attack");
    for (int i = 0; i < 600 && !hero->isLanded(); ++i)
        driver_->frames(1);
    ASSERT_TRUE(hero->isLanded());
    hero->setPositionX(800);  // far from home, so it walks through the whole test
    const float walk = float(hero->getWalkSpeed());
    driver_->frames(1);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 800 - walk * 0.06f);
    // The magic ends while it walks: the next step is the ordinary one.
    P::speedCooldown(b()) = 1;
    driver_->frames(1);
    EXPECT_EQ(P::speedCooldown(b()), 0);
    EXPECT_EQ(hero->getSpeedUp(), 0);
    EXPECT_EQ(buttonPicture({640, 46}), "game_magic_3-hd.png");
    const float before = hero->getPositionX();
    driver_->frames(1);
    EXPECT_FLOAT_EQ(hero->getPositionX(), before - walk * 0.02f);
}

TEST_F(FlightMagicTest, PickedUpCoinAndShoeCountAndLeaveTheField) {
    openQuietBattle(0, 5, 5);
    b().comboCoin({300, 300}, ComboCoinSprite::kCoin);
    b().comboCoin({300, 300}, ComboCoinSprite::kShoeItem);
    driver_->frames(60);
    engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
    driver_->tap(500, 300);
    hero->setPosition(300, 300);
    driver_->frames(1);
    EXPECT_EQ(P::coinItems(b()), 1);
    EXPECT_EQ(P::shoeCount(b()), 1);
    EXPECT_EQ(buttonPicture({640, 46}), "game_magic_3-hd.png");
    // Two silent markers, and the coins grow and go.
    EXPECT_EQ(P::hitMarkers(b()).size(), 2u);
    EXPECT_EQ(driver_->findAllByClass("ComboCoinSprite").size(), 2u);
    driver_->frames(30);
    EXPECT_TRUE(P::comboCoins(b()).empty());
    EXPECT_TRUE(driver_->findAllByClass("ComboCoinSprite").empty());
    EXPECT_EQ(P::coinItems(b()), 1);
}

}  // namespace
