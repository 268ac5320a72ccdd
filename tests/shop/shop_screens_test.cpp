// Pictures of the shop hub and the soldier shop, written into the build folder's screens/ for a
// person to look at: the hub, its door animation, both tabs, a drag in progress, the sell box
// and the no-money box.

#include "shop_fixture.h"

namespace {

TEST_F(ShopTest, ScreensOfTheHubAndTheSoldierShop) {
    writePlayer(400, "3_4");
    setInnRecord(5, "12_1/60/5/34/1500/3/0/1");
    SelectShop* hub = openHub();
    ASSERT_NE(hub, nullptr);
    screenshot("shop_hub");
    tapNode(hub->part("soldierShop"));
    driver_->frames(20);
    screenshot("shop_hub_door");
    driver_->frames(30);
    ShopLayer* s = shop();
    ASSERT_NE(s, nullptr);
    screenshot("shop_soldier_general");
    tapNode(s->getHeroTab());
    screenshot("shop_soldier_hero");
    tapNode(s->getGeneralTab());
    // A soldier of the stock carried over the inn, the finger still down.
    drag(inside(s->stockFace(2)), {520, 470}, false);
    screenshot("shop_soldier_drag");
    driver_->up(520, 470);
    driver_->frames(1);
    sellDrag(5);
    ASSERT_EQ(s->getBoxKind(), ShopLayer::BoxKind::Sell);
    screenshot("shop_soldier_sell_box");
    tapNode(s->getCancelButton());
    tapNode(s->getUnlockButton());
    ASSERT_EQ(s->getBoxKind(), ShopLayer::BoxKind::NoMoney);
    screenshot("shop_soldier_no_money");
    tapNode(s->getOkButton());
    EXPECT_FALSE(s->isBoxShown());
}

}  // namespace
