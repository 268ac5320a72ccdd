// The item shop through the headless driver: items up to 99, the cannons one after another,
// the change-cannon box and the touches it covers, the no-money box, each purchase's save under
// a kill and a full disk, and the next battle showing what was bought.

#include "shop/ItemShopLayer.h"

#include <algorithm>
#include <functional>

#include "battle/CoinSprite.h"
#include "data/ItemFile.h"
#include "data/SaveGroup.h"
#include "shop_screen_fixture.h"

namespace {

using P = GameLayerProbe;

PArray items(int shoe, int light, int ice, int type, int owned) {
    PArray v;
    for (int n : {shoe, light, ice, type, owned})
        v.push_back(PValue(std::to_string(n)));
    return v;
}

class ItemShopTest : public ShopScreenTest {
protected:
    void openWith(int coinCount, const PArray& itemFile) {
        save(kUserFile, user(coinCount, 0));
        save(kItemFile, itemFile);
        open(nav::itemShop);
        engine::PlatformLog::clear();
    }
    // Every buy button reacts on its whole picture; (20, 20) from the corner is clear of the
    // change-cannon box even for the ice button.
    void buy(const char* item) { tapNode(std::string(item) + "BuyButton", 20.f); }
    void tapChoice(int cannon) {
        engine::Node* c = node(format_string("cannonChoice%d", cannon));
        ASSERT_NE(c, nullptr);
        driver_->tap(c->getPositionX(), c->getPositionY());
    }
    // Where a child of the shop is drawn among its siblings.
    size_t drawingPlace(const std::string& name) {
        engine::Node* n = node(name);
        if (!n || !n->getParent())
            return 0;
        const auto& siblings = n->getParent()->getChildren();
        return size_t(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
    }
    std::string item(size_t index) { return field(kItemFile, index); }
    int counterCoins() { return node<CoinSprite>("coinCounter")->getCoin(); }
};

TEST_F(ItemShopTest, EachItemCostsItsPriceAndNeedsCoinsAtLeastEqualToIt) {
    const struct {
        const char* item;
        size_t field;
        int price;
        const char* event;
    } kinds[] = {{"shoe", 0, 100, "USE_GOLD_SHOE"},
                 {"light", 1, 50, "USE_GOLD_LIGHT"},
                 {"ice", 2, 75, "USE_GOLD_ICE"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.item);
        // One coin short: the no-money box, nothing changes.
        SetUp();
        openWith(k.price - 1, newplayer::items());
        const std::string before = raw(kItemFile);
        buy(k.item);
        EXPECT_TRUE(shown("noMoneyBox"));
        EXPECT_TRUE(shown("noMoneyOk"));
        EXPECT_EQ(raw(kItemFile), before);
        EXPECT_EQ(coins(), k.price - 1);
        // The box holds the purchases and the back button until OK closes it.
        buy(k.item);
        tapNode("backButton");
        EXPECT_EQ(topClass(), "ItemShopLayer");
        EXPECT_EQ(raw(kItemFile), before);
        tapNode("noMoneyOk");
        EXPECT_FALSE(shown("noMoneyBox"));

        // Exactly the price: bought, and the balance is 0.
        SetUp();
        openWith(k.price, newplayer::items());
        EXPECT_EQ(text(std::string(k.item) + "PriceLabel"), std::to_string(k.price));
        EXPECT_EQ(text(std::string(k.item) + "CountLabel"), "X5");
        buy(k.item);
        EXPECT_FALSE(shown("noMoneyBox"));
        EXPECT_EQ(item(k.field), "6");
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(counterCoins(), 0);
        EXPECT_EQ(text(std::string(k.item) + "CountLabel"), "X6");
        EXPECT_EQ(analytics(k.event), 1u);
        EXPECT_EQ(count("effect", "btnClick.mp3"), 1u);
    }
}

TEST_F(ItemShopTest, TheNinetyNinthIceHidesItsButtonOnThisAndTheNextVisit) {
    openWith(1000, items(5, 5, 98, 0, 0));
    buy("ice");
    EXPECT_EQ(item(2), "99");
    EXPECT_EQ(coins(), 925);
    EXPECT_EQ(text("iceCountLabel"), "X99");
    EXPECT_FALSE(shown("iceBuyButton"));
    EXPECT_FALSE(shown("icePriceLabel"));
    EXPECT_TRUE(shown("iceCountLabel"));
    // A touch where the button was buys nothing more.
    buy("ice");
    EXPECT_EQ(item(2), "99");
    EXPECT_EQ(coins(), 925);

    // The next visit: back to the hub, and the shop again.
    tapNode("backButton");
    EXPECT_EQ(topClass(), classOf(nav::shopHub));
    EXPECT_GE(count("bridge", "hide_bannerView"), 1u);
    engine::Director::getInstance()->popScene();
    open(nav::itemShop);
    EXPECT_FALSE(shown("iceBuyButton"));
    EXPECT_FALSE(shown("icePriceLabel"));
    EXPECT_EQ(text("iceCountLabel"), "X99");
    EXPECT_TRUE(shown("shoeBuyButton"));
    EXPECT_TRUE(shown("lightBuyButton"));
    buy("ice");
    EXPECT_EQ(item(2), "99");
}

TEST_F(ItemShopTest, ANewPlayerBuysCannonOneAndIsOfferedCannonTwo) {
    openWith(30000, newplayer::items());
    // Five digits shrink to end on the counter's picture; after the purchase "0" is full size.
    engine::Label* amount = node<CoinSprite>("coinCounter")->getLabel();
    EXPECT_LT(amount->getScale(), 1.2f);
    EXPECT_LE(190.f + amount->getLaidOutSize().width * amount->getScale(),
              node("coinCounter")->getContentSize().width);
    EXPECT_EQ(picture("cannonInUse"), "itemShop_cannon_0-hd.png");
    EXPECT_EQ(picture("nextCannon"), "itemShop_cannon_1-hd.png");
    EXPECT_EQ(node("nextCannon")->getPosition(), engine::Vec2(736, 154));
    EXPECT_EQ(text("cannonPriceLabel"), "30000");
    tapNode("cannonBuyButton", 20.f);
    EXPECT_EQ(item(3), "1");
    EXPECT_EQ(item(4), "1");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(counterCoins(), 0);
    EXPECT_FLOAT_EQ(amount->getScale(), 1.2f);
    EXPECT_EQ(analytics("USE_GOLD_CANNON"), 1u);
    EXPECT_EQ(picture("cannonInUse"), "itemShop_cannon_1-hd.png");
    EXPECT_EQ(node("cannonInUse")->getScaleX(), 0.5f);
    EXPECT_EQ(picture("nextCannon"), "itemShop_cannon_2-hd.png");
    EXPECT_EQ(node("nextCannon")->getPosition(), engine::Vec2(736, 184));
    EXPECT_TRUE(shown("cannonBuyButton"));
    EXPECT_EQ(node("cannonChoice1")->getOpacity(), 255);
    EXPECT_EQ(node("cannonChoice0")->getOpacity(), 90);
    // The next one needs another 30000.
    tapNode("cannonBuyButton", 20.f);
    EXPECT_TRUE(shown("noMoneyBox"));
    EXPECT_EQ(item(4), "1");
    // The box covers the cannons that changed: they keep their places in the drawing order.
    EXPECT_GT(drawingPlace("noMoneyBox"), drawingPlace("cannonInUse"));
    EXPECT_GT(drawingPlace("noMoneyBox"), drawingPlace("nextCannon"));
}

TEST_F(ItemShopTest, WithTheThirdCannonTheCannonOfferIsGone) {
    openWith(30000, items(5, 5, 5, 2, 2));
    tapNode("cannonBuyButton", 20.f);
    EXPECT_EQ(item(4), "3");
    EXPECT_FALSE(shown("cannonBuyButton"));
    EXPECT_FALSE(shown("cannonPriceLabel"));
    EXPECT_FALSE(shown("nextCannon"));
    // And so on the next visit, where a damaged count past 3 reads as 3.
    save(kItemFile, items(5, 5, 5, 7, 9));
    engine::Director::getInstance()->popScene();
    open(nav::itemShop);
    EXPECT_FALSE(shown("cannonBuyButton"));
    EXPECT_FALSE(shown("nextCannon"));
    EXPECT_EQ(node("cannonPriceLabel"), nullptr);
    EXPECT_EQ(picture("cannonInUse"), "itemShop_cannon_3-hd.png");
}

TEST_F(ItemShopTest, TheChangeCannonBoxShowsTheOwnedCannonsAndStaysOpenOnAChoice) {
    openWith(1000, items(5, 5, 5, 1, 1));
    EXPECT_FALSE(shown("changeCannonBox"));
    tapNode("changeCannonButton");
    EXPECT_TRUE(shown("changeCannonBox"));
    EXPECT_TRUE(shown("cannonChoice0"));
    EXPECT_TRUE(shown("cannonChoice1"));
    EXPECT_FALSE(shown("cannonChoice2"));
    EXPECT_FALSE(shown("cannonChoice3"));
    EXPECT_EQ(node("cannonChoice1")->getOpacity(), 255);
    EXPECT_EQ(node("cannonChoice0")->getOpacity(), 90);
    // A hidden choice is no choice: the touch only closes the box.
    tapChoice(0);
    EXPECT_EQ(item(3), "0");
    EXPECT_EQ(item(4), "1");
    EXPECT_TRUE(shown("changeCannonBox"));
    EXPECT_EQ(node("cannonChoice0")->getOpacity(), 255);
    EXPECT_EQ(node("cannonChoice1")->getOpacity(), 90);
    EXPECT_EQ(picture("cannonInUse"), "itemShop_cannon_0-hd.png");
    tapChoice(2);  // not owned, so not shown: the box closes
    EXPECT_FALSE(shown("changeCannonBox"));
    EXPECT_FALSE(shown("cannonChoice0"));
    EXPECT_EQ(item(3), "0");
    // The button opens and closes it; the back key closes it without leaving.
    tapNode("changeCannonButton");
    tapNode("changeCannonButton");
    EXPECT_FALSE(shown("changeCannonBox"));
    tapNode("changeCannonButton");
    driver_->back();
    driver_->frames(1);
    EXPECT_FALSE(shown("changeCannonBox"));
    EXPECT_EQ(topClass(), "ItemShopLayer");
    // A touch on nothing closes it too.
    tapNode("changeCannonButton");
    driver_->tap(300, 200);
    EXPECT_FALSE(shown("changeCannonBox"));
}

TEST_F(ItemShopTest, TheOpenBoxCoversTheIceButtonButNotTheShoeAndLightButtons) {
    openWith(1000, newplayer::items());
    const struct {
        const char* item;
        size_t field;
        bool buys;
    } touches[] = {{"ice", 2, false}, {"shoe", 0, true}, {"light", 1, true}};
    for (const auto& t : touches) {
        SCOPED_TRACE(t.item);
        tapNode("changeCannonButton");
        ASSERT_TRUE(shown("changeCannonBox"));
        const std::string before = item(t.field);
        buy(t.item);  // on the part of the ice button the box leaves uncovered
        EXPECT_FALSE(shown("changeCannonBox"));  // closed either way
        EXPECT_EQ(item(t.field), t.buys ? "6" : before);
    }
    EXPECT_EQ(coins(), 1000 - 100 - 50);
    // Where a choice lies on the ice button, the choice wins while the box is open.
    tapNode("changeCannonButton");
    tapChoice(0);
    EXPECT_EQ(item(2), "5");
    EXPECT_TRUE(shown("changeCannonBox"));
    // With the box closed the ice button buys.
    driver_->back();
    driver_->frames(1);
    buy("ice");
    EXPECT_EQ(item(2), "6");
}

TEST_F(ItemShopTest, ThePurchasesOfTheShopAreWhatTheNextBattleShows) {
    openWith(31000, newplayer::items());
    buy("shoe");
    buy("light");
    buy("light");
    buy("ice");
    tapNode("cannonBuyButton", 20.f);
    EXPECT_EQ(coins(), 31000 - 100 - 2 * 50 - 75 - 30000);
    GameLayer* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(P::shoeCount(*battle), 6);
    EXPECT_EQ(P::lightCount(*battle), 7);
    EXPECT_EQ(P::iceCount(*battle), 6);
    EXPECT_EQ(P::cannonType(*battle), 1);
    EXPECT_EQ(P::cannon(*battle)->getPictureName(), "cannon_1-hd.png");
}

TEST_F(ItemShopTest, APurchaseKilledBetweenItsFilesIsWholeAtTheNextStart) {
    // An item and a cannon, each killed before its group's intent is in place or between the
    // renames of its two files.
    const struct {
        const char* button;
        const char* renameOf;
        bool paid;
    } cases[] = {
        {"iceBuyButton", kSaveGroupIntent, false}, {"iceBuyButton", kItemFile, true},
        {"iceBuyButton", kUserFile, true},         {"cannonBuyButton", kSaveGroupIntent, false},
        {"cannonBuyButton", kItemFile, true},      {"cannonBuyButton", kUserFile, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.renameOf);
        SetUp();
        save(kUserFile, user(40000, 0));
        save(kItemFile, newplayer::items());
        const std::string button = c.button;
        ASSERT_TRUE(killedBeforeRenameOf(c.renameOf, [this, button] {
            open(nav::itemShop);
            tapNode(button, 20.f);
        }));
        startAgain();
        const bool cannon = button == "cannonBuyButton";
        const int price = cannon ? 30000 : 75;
        EXPECT_EQ(coins(), c.paid ? 40000 - price : 40000);
        EXPECT_EQ(item(2), c.paid && !cannon ? "6" : "5");
        EXPECT_EQ(item(3), c.paid && cannon ? "1" : "0");
        EXPECT_EQ(item(4), c.paid && cannon ? "1" : "0");
        EXPECT_FALSE(driver_->hasFile(kSaveGroupIntent));
    }
}

TEST_F(ItemShopTest, APurchaseThatCannotBeSavedChangesNothingAndIsToldOnce) {
    const PArray start = items(5, 5, 98, 1, 1);
    // What each purchase or change shows when it was saved.
    const struct {
        const char* what;
        std::function<void()> act;
    } actions[] = {
        {"ice", [this] { buy("ice"); }},
        {"shoe", [this] { buy("shoe"); }},
        {"cannon", [this] { tapNode("cannonBuyButton", 20.f); }},
        {"change",
         [this] {
             tapNode("changeCannonButton");
             tapChoice(0);
             driver_->back();
             driver_->frames(1);
         }},
    };
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(faultName(fault));
        SetUp();
        openWith(40000, start);
        const std::string userFile = raw(kUserFile);
        const std::string itemFile = raw(kItemFile);
        {
            FaultyFolder folder(fault);
            testing::internal::CaptureStderr();
            // A rename that fails once fails the first purchase only.
            for (const auto& a : actions)
                if (fault != SaveFault::SecondRename || a.what == std::string("ice"))
                    a.act();
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(notices(), 1u);  // once for the screen, however many saves failed
        EXPECT_EQ(raw(kUserFile), userFile);
        EXPECT_EQ(raw(kItemFile), itemFile);
        EXPECT_FALSE(driver_->hasFile(kSaveGroupIntent));
        // The screen shows what the disk holds.
        EXPECT_EQ(counterCoins(), 40000);
        EXPECT_EQ(text("iceCountLabel"), "X98");
        EXPECT_EQ(text("shoeCountLabel"), "X5");
        EXPECT_TRUE(shown("iceBuyButton"));
        EXPECT_EQ(picture("cannonInUse"), "itemShop_cannon_1-hd.png");
        EXPECT_EQ(picture("nextCannon"), "itemShop_cannon_2-hd.png");
        EXPECT_EQ(node("cannonChoice1")->getOpacity(), 255);
        EXPECT_EQ(node("cannonChoice0")->getOpacity(), 90);
        EXPECT_EQ(
            analytics("USE_GOLD_ICE") + analytics("USE_GOLD_SHOE") + analytics("USE_GOLD_CANNON"),
            0u);
        // With room again the same buttons work.
        for (const auto& a : actions)
            a.act();
        EXPECT_EQ(item(2), "99");
        EXPECT_EQ(item(0), "6");
        EXPECT_EQ(item(4), "2");
        EXPECT_EQ(item(3), "0");  // the change came after the cannon
        EXPECT_EQ(coins(), 40000 - 75 - 100 - 30000);
    }
}

}  // namespace
