// The soldier shop's inn: the slots of a new player, unlocking, hiring by drag and drop, drops
// that are undone, the no-money box, selling with its confirm box, the order of the touch
// tests and the single pick-up rule.

#include "shop_fixture.h"

namespace {

// Page 1's list for these tests: its slot 2 is a 500-coin general, slot 3 a 1_1.
const std::vector<std::string> kPage1 = {
    "1_1/40/10/44/500/1/0/0", "2_1/50/5/32/500/1/0/0", "1_1/36/10/40/500/1/0/0",
    "3_1/20/8/60/500/1/0/0",  "2_1/45/5/30/500/1/0/0",
};
const char kSoldier1500[] = "12_1/60/5/34/1500/3/0/1";
const char kOpenSlot[] = "0/0/0/0/0/0/0/1";
const char kLockedSlot[] = "0/0/0/0/0/0/0/0";

class InnTest : public ShopTest {
protected:
    // A player with `coins` coins, page 1 stocked with kPage1, the shop open.
    ShopLayer* openWith(int coins) {
        writePlayer(coins);
        writeList(ShopLayer::generalListName(1), kPage1);
        return openShop();
    }
    ShopLayer& s() { return *shop(); }
    // Nothing on screen is picked up, no box, no figure.
    void expectIdle() {
        EXPECT_FALSE(s().isBoxShown());
        EXPECT_EQ(s().getSelectedStock(), nullptr);
        EXPECT_EQ(s().getSelectedInn(), nullptr);
        EXPECT_EQ(s().getDragSprite(), nullptr);
        for (int k = 1; k <= 5; ++k)
            if (FaceSprite_Shop* icon = s().stockFace(k)) {
                EXPECT_EQ(icon->getFace()->getOpacity(), 255) << "stock " << k;
            }
        for (int i = 1; i <= 9; ++i)
            if (engine::Sprite* p = s().innFace(i)->getPicture()) {
                EXPECT_EQ(p->getOpacity(), 255) << "inn " << i;
            }
    }
};

TEST_F(InnTest, ANewPlayerHasThreeSoldiersAnOpenSlotAndFiveLockedOnes) {
    ASSERT_NE(openWith(0), nullptr);
    const engine::Vec2 places[9] = {{28, 428},  {212, 428}, {396, 428}, {580, 428}, {764, 428},
                                    {124, 274}, {308, 274}, {492, 274}, {676, 274}};
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        FaceSprite* face = s().innFace(i);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getPosition(), places[i - 1]);
        EXPECT_EQ(face->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(face->isIN(), i <= 3);
        EXPECT_EQ(face->Enabled(), i <= 4);
        if (i == 4) {
            EXPECT_EQ(pictureOf(face->getPicture()), "face_icon-hd.png");
        }
        if (i >= 5) {
            EXPECT_EQ(pictureOf(face->getPicture()), "shop_lockslot-hd.png");
        }
    }
    EXPECT_EQ(s().innFace(2)->returnData(), "2_1/54/5/34/500/1/0/1");
    EXPECT_EQ(s().getLockedSlots(), 5);
    EXPECT_EQ(pictureOf(s().getUnlockButton()), "shop_unlock_1-hd.png");
    EXPECT_EQ(s().getUnlockButton()->getPosition(), engine::Vec2(860, 194));
    EXPECT_TRUE(s().getUnlockButton()->isVisible());
    // The box and its buttons wait hidden.
    EXPECT_FALSE(s().isBoxShown());
    EXPECT_FALSE(s().getOkButton()->isVisible());
    EXPECT_FALSE(s().getCancelButton()->isVisible());
    EXPECT_FALSE(s().getPriceLabel()->isVisible());
    // Opening and leaving the shop are reported with the balance.
    EXPECT_EQ(count("bridge", "sendLog"), 1u);
    tapNode(s().getBackButton());
    EXPECT_EQ(top(), "SelectShop");
    const auto logs = engine::PlatformLog::find("bridge", "sendLog");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].args, (std::vector<std::string>{"300", "0", "0", "-1", "-1", "-1"}));
    EXPECT_EQ(logs[1].args, (std::vector<std::string>{"300", "1", "0", "-1", "-1", "-1"}));
    EXPECT_EQ(count("bridge", "sendFlurryEvent"), 2u);
}

TEST_F(InnTest, UnlockingNeedsItsPriceAndRaisesItSlotBySlot) {
    ASSERT_NE(openWith(999), nullptr);
    const auto before = snapshot();
    const engine::Vec2 unlock = middle(s().getUnlockButton());
    tapAt(unlock);
    EXPECT_EQ(s().getPendingCost(), 1000);
    EXPECT_EQ(s().getBoxKind(), ShopLayer::BoxKind::NoMoney);
    EXPECT_EQ(s().getBox()->getPosition(), engine::Vec2(480, 320));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(s().getLockedSlots(), 5);
    tapNode(s().getOkButton());
    expectIdle();
    EXPECT_EQ(snapshot(), before);

    // With 1000 the first locked slot opens and the price rises.
    const struct {
        int coins, slot;
        const char* next;
    } steps[] = {{1000, 5, "shop_unlock_2-hd.png"},
                 {2000, 6, "shop_unlock_3-hd.png"},
                 {3000, 7, "shop_unlock_4-hd.png"},
                 {4000, 8, "shop_unlock_5-hd.png"},
                 {5000, 9, "shop_unlock_5-hd.png"}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.slot);
        setCoins(st.coins);
        tapAt(unlock);
        EXPECT_FALSE(s().isBoxShown());
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(textOf(s().coinCounter()->getLabel()), "0");
        EXPECT_EQ(innRecord(st.slot), kOpenSlot);
        EXPECT_TRUE(s().innFace(st.slot)->Enabled());
        EXPECT_EQ(pictureOf(s().innFace(st.slot)->getPicture()), "face_icon-hd.png");
        if (st.slot < 9) {
            EXPECT_EQ(innRecord(st.slot + 1), kLockedSlot);
        }
        EXPECT_EQ(s().getLockedSlots(), 9 - st.slot);
        EXPECT_EQ(pictureOf(s().getUnlockButton()), st.next);
    }
    // None left: the button hides at (860, 200) and its place does nothing.
    EXPECT_FALSE(s().getUnlockButton()->isVisible());
    EXPECT_EQ(s().getUnlockButton()->getPosition(), engine::Vec2(860, 200));
    setCoins(9000);
    const auto done = snapshot();
    tapAt(unlock);
    EXPECT_FALSE(s().isBoxShown());
    EXPECT_EQ(snapshot(), done);
}

TEST_F(InnTest, AFiveHundredCoinGeneralIsHiredOntoTheOpenSlotWithExactlyFiveHundred) {
    ASSERT_NE(openWith(500), nullptr);
    script({1, 3, 2});  // the restocked soldier: column 1, statA 48, statB 32
    hireDrag(2, 4);
    expectIdle();
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(textOf(s().coinCounter()->getLabel()), "0");
    EXPECT_EQ(innRecord(4), "2_1/50/5/32/500/1/0/1");
    EXPECT_TRUE(s().innFace(4)->isIN());
    EXPECT_EQ(s().innFace(4)->getImgNum(), "2_1");
    EXPECT_FALSE(s().stockFace(2)->isVisible());
    // The stored list already holds the new soldier in the sold slot; the rest stand.
    std::vector<std::string> restocked = kPage1;
    restocked[1] = "2_1/48/5/32/500/1/0/0";
    EXPECT_EQ(list(ShopLayer::generalListName(1)), restocked);
    EXPECT_EQ(effects("coinSound"), 1u);
    const auto gold = engine::PlatformLog::find("bridge", "sendFlurryEvent");
    EXPECT_TRUE(std::any_of(gold.begin(), gold.end(), [](const engine::PlatformCall& c) {
        return !c.args.empty() && c.args[0] == "USE_GOLD_HERO";
    }));
    // The empty stock slot takes no touch; the new soldier shows when the page is shown again.
    tapAt(inside(s().stockFace(2)));
    expectIdle();
    tapNode(s().getHeroTab());
    tapNode(s().getGeneralTab());
    EXPECT_TRUE(s().stockFace(2)->isVisible());
    EXPECT_EQ(s().stockFace(2)->returnData(), restocked[1]);
    // The next visit shows the hired soldier in the inn.
    tapNode(s().getBackButton());
    ASSERT_NE(openShop(), nullptr);
    EXPECT_EQ(s().innFace(4)->returnData(), "2_1/50/5/32/500/1/0/1");
}

TEST_F(InnTest, ADropOnALockedSlotAnOccupiedSlotOrTheSkyIsUndoneWithNothingSpent) {
    const struct {
        const char* where;
        engine::Vec2 to;
    } drops[] = {
        {"locked slot 6", {124 + 20, 274 + 20}}, {"occupied slot 1", {28 + 20, 428 + 20}},
        {"sky between the slots", {180, 421}},   {"the stock", {480, 120}},
        {"past the edge", {-20, 700}},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.where);
        restart();
        ASSERT_NE(openWith(5000), nullptr);
        const auto before = snapshot();
        drag(inside(s().stockFace(2)), d.to, false);
        ASSERT_NE(s().getDragSprite(), nullptr);
        EXPECT_EQ(s().getSelectMode(), "buy");
        EXPECT_EQ(s().stockFace(2)->getFace()->getOpacity(), 110);
        // The figure floats 80 above the finger.
        EXPECT_EQ(s().getDragSprite()->getPosition(), d.to + engine::Vec2(0, 80));
        driver_->up(d.to.x, d.to.y);
        driver_->frames(1);
        expectIdle();
        EXPECT_TRUE(s().stockFace(2)->isVisible());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(effects("coinSound"), 0u);
    }
}

TEST_F(InnTest, AHireTheCoinsDoNotCoverOpensTheNoMoneyBoxAndChangesNothing) {
    ASSERT_NE(openWith(499), nullptr);
    const auto before = snapshot();
    hireDrag(2, 4);
    EXPECT_EQ(s().getBoxKind(), ShopLayer::BoxKind::NoMoney);
    EXPECT_EQ(pictureOf(s().getBox()), "shop_noMoney_bg-hd.png");
    EXPECT_EQ(s().getBox()->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(s().getBox()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(s().getOkButton()->getPosition(), engine::Vec2(510, 230));
    EXPECT_FALSE(s().getCancelButton()->isVisible());
    EXPECT_FALSE(s().getDragSprite()->isVisible());
    EXPECT_EQ(s().stockFace(2)->getFace()->getOpacity(), 255);
    EXPECT_EQ(snapshot(), before);
    // While the box is up, nothing else takes a touch: not the stock, not the way back.
    tapAt(inside(s().stockFace(3)));
    tapNode(s().getBackButton());
    EXPECT_EQ(top(), "ShopLayer");
    EXPECT_EQ(s().getSelectedStock(), s().stockFace(2));
    tapNode(s().getOkButton());
    expectIdle();
    EXPECT_TRUE(s().stockFace(2)->isVisible());
    EXPECT_FALSE(s().innFace(4)->isIN());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(InnTest, ASoldierOfFifteenHundredSellsForThreeHundredSeventyFiveAndItsSlotStaysOpen) {
    writePlayer(100);
    setInnRecord(5, kSoldier1500);
    ASSERT_NE(openShop(), nullptr);
    sellDrag(5);
    EXPECT_EQ(s().getSelectMode(), "sell");
    EXPECT_EQ(s().getBoxKind(), ShopLayer::BoxKind::Sell);
    EXPECT_EQ(pictureOf(s().getBox()), "shop_sell_bg-hd.png");
    EXPECT_EQ(s().getBox()->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(s().getBox()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(s().getOkButton()->getPosition(), engine::Vec2(650, 140));
    EXPECT_EQ(s().getCancelButton()->getPosition(), engine::Vec2(372, 140));
    EXPECT_TRUE(s().getCancelButton()->isVisible());
    EXPECT_EQ(textOf(s().getPriceLabel()), "375");
    EXPECT_TRUE(s().getPriceLabel()->isVisible());
    ASSERT_NE(s().getPreviewSprite(), nullptr);
    EXPECT_TRUE(s().getPreviewSprite()->isVisible());
    EXPECT_EQ(s().getPreviewSprite()->getPosition(), engine::Vec2(410, 230));
    EXPECT_EQ(pictureOf(s().getPreviewSprite()), "man_12_1-hd.png");
    EXPECT_EQ(coins(), 100);
    // A touch beside the buttons keeps the box.
    tapAt({480, 400});
    EXPECT_TRUE(s().isBoxShown());
    tapNode(s().getOkButton());
    expectIdle();
    EXPECT_EQ(coins(), 475);
    EXPECT_EQ(textOf(s().coinCounter()->getLabel()), "475");
    EXPECT_EQ(innRecord(5), kOpenSlot);
    FaceSprite* face = s().innFace(5);
    EXPECT_FALSE(face->isIN());
    EXPECT_TRUE(face->Enabled());
    EXPECT_EQ(pictureOf(face->getPicture()), "face_icon-hd.png");
    EXPECT_FALSE(face->getLevelLabel()->isVisible());
    EXPECT_EQ(effects("coinSound"), 1u);
    // Still open after leaving and coming back, and a soldier can be hired onto it.
    tapNode(s().getBackButton());
    ASSERT_NE(openShop(), nullptr);
    EXPECT_TRUE(s().innFace(5)->Enabled());
    EXPECT_FALSE(s().innFace(5)->isIN());
}

TEST_F(InnTest, ASaleIsCancelledByALiftAboveTheStockByCancelAndByTheBackKey) {
    writePlayer(100);
    setInnRecord(5, kSoldier1500);
    ASSERT_NE(openShop(), nullptr);
    const auto before = snapshot();
    // Lifted above y 300: no box.
    drag(inside(s().innFace(5)), {480, 300});
    expectIdle();
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "Cancel");
        sellDrag(5);
        ASSERT_EQ(s().getBoxKind(), ShopLayer::BoxKind::Sell);
        if (key)
            driver_->back();
        else
            tapNode(s().getCancelButton());
        driver_->frames(1);
        EXPECT_EQ(top(), "ShopLayer");
        expectIdle();
        EXPECT_FALSE(s().getCancelButton()->isVisible());
        EXPECT_FALSE(s().getPriceLabel()->isVisible());
        EXPECT_TRUE(s().innFace(5)->isIN());
        EXPECT_EQ(snapshot(), before);
    }
    // Without a box the back key leaves for the hub.
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(top(), "SelectShop");
}

TEST_F(InnTest, TouchesAreTestedInOrderAndOnlyOneSoldierIsPickedUpAtATime) {
    ASSERT_NE(openWith(5000), nullptr);
    // Stock slot 1 lies under the previous-page button's corner and slot 5 under the next-page
    // button's: the stock comes first.
    tapNode(s().getNextButton());
    ASSERT_EQ(s().getGeneralPage(), 2);
    tapNode(s().getPrevButton());
    ASSERT_EQ(s().getGeneralPage(), 1);
    for (const auto& [slot, at] : {std::pair{1, engine::Vec2{80, 120}}, {5, {866, 120}}}) {
        SCOPED_TRACE(slot);
        driver_->down(at.x, at.y);
        driver_->frames(1);
        EXPECT_EQ(s().getSelectedStock(), s().stockFace(slot));
        EXPECT_EQ(s().getGeneralPage(), 1);
        driver_->up(at.x, at.y);
        driver_->frames(1);
        expectIdle();
    }
    // One finger carries a soldier; a second finger reaches nothing and lifts nothing.
    const auto before = snapshot();
    driver_->down(inside(s().stockFace(2)).x, inside(s().stockFace(2)).y, 0);
    driver_->frames(1);
    for (const engine::Node* other : {static_cast<const engine::Node*>(s().stockFace(3)),
                                      static_cast<const engine::Node*>(s().innFace(1)),
                                      static_cast<const engine::Node*>(s().getHeroTab()),
                                      static_cast<const engine::Node*>(s().getRefreshButton()),
                                      static_cast<const engine::Node*>(s().getUnlockButton()),
                                      static_cast<const engine::Node*>(s().getBackButton())}) {
        const engine::Vec2 p = middle(other);
        driver_->down(p.x, p.y, 1);
        driver_->move(inside(s().innFace(4)).x, inside(s().innFace(4)).y, 1);
        driver_->up(inside(s().innFace(4)).x, inside(s().innFace(4)).y, 1);
        driver_->frames(1);
        EXPECT_EQ(top(), "ShopLayer");
        EXPECT_EQ(s().getSelectedStock(), s().stockFace(2));
        EXPECT_EQ(s().getTabName(), "general");
        EXPECT_FALSE(s().isBoxShown());
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(effects("btnClick"), 2u);  // the two page turns
    // The first finger still drops its soldier where it lifts.
    driver_->move(inside(s().innFace(4)).x, inside(s().innFace(4)).y, 0);
    driver_->up(inside(s().innFace(4)).x, inside(s().innFace(4)).y, 0);
    driver_->frames(1);
    expectIdle();
    EXPECT_EQ(s().innFace(4)->getImgNum(), "2_1");
    EXPECT_EQ(coins(), 4500);
}

TEST_F(InnTest, AFingerThatNeverLiftsPutsItsSoldierBack) {
    ASSERT_NE(openWith(5000), nullptr);
    const auto before = snapshot();
    for (const int slot : {2, 1}) {
        SCOPED_TRACE(slot);
        const engine::Vec2 from = slot == 2 ? inside(s().stockFace(2)) : inside(s().innFace(1));
        driver_->down(from.x, from.y);
        driver_->frames(1);
        ASSERT_NE(s().getDragSprite(), nullptr);
        // The same finger comes down again without its lift (its touch was cancelled, as when
        // the app goes to the background): the soldier is back and the new touch works.
        const engine::Vec2 tab = middle(slot == 2 ? s().getHeroTab() : s().getGeneralTab());
        driver_->down(tab.x, tab.y);
        driver_->frames(1);
        EXPECT_EQ(s().getTabName(), slot == 2 ? "hero" : "general");
        driver_->up(tab.x, tab.y);
        driver_->frames(1);
        expectIdle();
        for (const char* file : {kUserFile, kSoldierFile, "general_1.plist"})
            EXPECT_EQ(driver_->readFile(file), before.at(file)) << file;
    }
}

}  // namespace
