// Magic buttons: spending items, cooldowns, and items picked up during the battle.

#include "battle/ComboCoinSprite.h"
#include "data/ItemFile.h"
#include "gamelayer_fixture.h"

namespace {

class MagicTest : public BattleTest {
protected:
    void setItems(int shoe, int light, int ice) {
        ItemFile items = ItemFile::load();
        items.setShoeCount(shoe);
        items.setLightCount(light);
        items.setIceCount(ice);
        ASSERT_TRUE(items.save());
    }
    std::string lightPicture() { return P::lightButton(b())->getPictureName(); }
};

TEST_F(MagicTest, LightSpendsAnItemAndCoolsDownTenSeconds) {
    setItems(5, 2, 5);
    open("1_1");
    playUntilSeated();
    EXPECT_EQ(lightPicture(), "game_magic_1-hd.png");
    driver_->tap(760, 46);
    EXPECT_EQ(P::lightCooldown(b()), 599);  // the tap's frame counted one down
    EXPECT_EQ(P::lightCooldownLabel(b())->getString(), "9");
    EXPECT_EQ(P::lightCount(b()), 1);
    EXPECT_EQ(lightPicture(), "game_magic_1_off-hd.png");
    EXPECT_TRUE(P::lightCooldownLabel(b())->isVisible());
    EXPECT_FALSE(P::cannonSeat(b()).empty());  // that touch fired nothing
    // Pressed again during the cooldown it is an ordinary touch.
    driver_->tap(760, 46);
    EXPECT_EQ(P::lightCount(b()), 1);
    EXPECT_TRUE(P::cannonSeat(b()).empty());
    driver_->frames(597);
    EXPECT_EQ(P::lightCooldown(b()), 1);
    EXPECT_EQ(P::lightCooldownLabel(b())->getString(), "0");
    EXPECT_TRUE(P::lightCooldownLabel(b())->isVisible());
    driver_->frames(1);
    EXPECT_EQ(P::lightCooldown(b()), 0);
    EXPECT_FALSE(P::lightCooldownLabel(b())->isVisible());
    EXPECT_EQ(lightPicture(), "game_magic_1-hd.png");
}

TEST_F(MagicTest, PickedUpItemEnablesButtonOnlyOutsideCooldown) {
    struct Case {
        const char* what;
        int lightItems;  // at the start
        bool useFirst;   // spend one, starting the cooldown
        const char* picture;
    };
    const Case cases[] = {
        {"count 0, no cooldown", 0, false, "game_magic_1-hd.png"},
        {"during the cooldown", 1, true, "game_magic_1_off-hd.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setItems(5, c.lightItems, 5);
        open("1_1");
        playUntilSeated();
        if (c.useFirst)
            driver_->tap(760, 46);
        EXPECT_EQ(P::lightCount(b()), 0);
        EXPECT_EQ(lightPicture(), "game_magic_1_off-hd.png");
        // A light item on the field, ready once its appear motion ends (0.8 s).
        b().comboCoin({300, 300}, ComboCoinSprite::kLightItem);
        ASSERT_EQ(P::comboCoins(b()).size(), 1u);
        driver_->frames(60);
        ASSERT_TRUE(P::comboCoins(b())[0]->isReady());
        // A hero flying through it picks it up.
        engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
        driver_->tap(500, 300);
        hero->setPosition(300, 300);
        driver_->frames(1);
        EXPECT_EQ(P::lightCount(b()), 1);
        EXPECT_EQ(lightPicture(), c.picture);
        TearDown();
    }
}

TEST_F(MagicTest, ItemNotReadyCannotBePickedUp) {
    open("1_1");
    playUntilSeated();
    b().comboCoin({300, 300}, ComboCoinSprite::kCoin);
    engine::RefPtr<HeroSprite> hero = P::cannonSeat(b())[0];
    driver_->tap(500, 300);
    hero->setPosition(300, 300);
    driver_->frames(1);
    EXPECT_EQ(P::coinItems(b()), 0);
}

}  // namespace
