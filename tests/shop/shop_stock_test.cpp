// The soldier shop's stock: the records each page and column can give, the hero tab, the page
// the shop opens on, the stored lists and the paid refresh.

#include "shop/ShopRules.h"
#include "shop_fixture.h"

namespace {

// One column of a general page as the shop sells it: type, power, price and both stat ranges.
struct Column {
    // Both ends of each stat range belong to it: aLow 36 and aHigh 44 stand for nine possible
    // values.
    int page, column;
    const char* heroId;
    int power, price;
    int aLow, aHigh, bLow, bHigh;
};
// Six pages of three columns. The power depends on the column alone (10, 5, 8) and the price on
// the page alone, so a record set under the wrong page shows in its price.
constexpr Column kColumns[] = {
    {1, 0, "1_1", 10, 500, 36, 44, 40, 48},    {1, 1, "2_1", 5, 500, 45, 55, 30, 34},
    {1, 2, "3_1", 8, 500, 18, 22, 54, 64},     {2, 0, "11_1", 10, 1500, 42, 50, 46, 54},
    {2, 1, "12_1", 5, 1500, 54, 64, 32, 36},   {2, 2, "13_1", 8, 1500, 21, 25, 63, 73},
    {3, 0, "4_1", 10, 3000, 49, 59, 50, 60},   {3, 1, "5_1", 5, 3000, 63, 77, 35, 41},
    {3, 2, "6_1", 8, 3000, 24, 30, 72, 86},    {4, 0, "14_1", 10, 5000, 55, 65, 55, 65},
    {4, 1, "15_1", 5, 5000, 71, 85, 38, 44},   {4, 2, "16_1", 8, 5000, 28, 34, 83, 97},
    {5, 0, "7_1", 10, 7000, 63, 77, 63, 77},   {5, 1, "8_1", 5, 7000, 86, 106, 41, 48},
    {5, 2, "9_1", 8, 7000, 32, 40, 95, 114},   {6, 0, "17_1", 10, 10000, 70, 84, 70, 84},
    {6, 1, "18_1", 5, 10000, 96, 116, 45, 52}, {6, 2, "19_1", 8, 10000, 40, 48, 102, 121},
};
// Throws on a pair outside the table, so that a wrong page or column ends the test instead of
// being compared with some other column's numbers.
const Column& columnOf(int page, int column) {
    for (const Column& c : kColumns)
        if (c.page == page && c.column == column)
            return c;
    throw std::out_of_range("no such column");
}
// The power stands between the two stats. Page 1, column 0 at its lowest gives
// "1_1/36/10/40/500/1/0/0".
std::string recordOf(const Column& c, int statA, int statB) {
    return format_string("%s/%d/%d/%d/%d/1/0/0", c.heroId, statA, c.power, statB, c.price);
}
// A list any page can be given that generating could have made: the lowest soldier five times.
std::vector<std::string> lowestList(int page) {
    // For page 3 this gives "4_1/49/10/50/3000/1/0/0" five times.
    const Column& c = columnOf(page, 0);
    return std::vector<std::string>(5, recordOf(c, c.aLow, c.bLow));
}

// The order matters: a random number modulo 5 is the index here, so 8 picks "6_2" through index 3.
// Unlike the general soldiers, a hero has fixed stats and needs no further draws.
const std::vector<std::string> kHeroes = {
    "1_2/110/10/110/50000/1/0/0", "2_2/150/5/65/50000/1/0/0", "3_2/65/8/150/50000/1/0/0",
    "5_2/150/5/65/50000/1/0/0",   "6_2/65/8/150/50000/1/0/0",
};

class StockTest : public ShopTest {
protected:
    // Reads the icons on screen, not the file. Slot k lands at index k - 1, and a missing or
    // hidden icon gives "-", so the result always has five strings and can be compared whole with
    // a stored list.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (int k = 1; k <= 5; ++k) {
            FaceSprite_Shop* icon = shop()->stockFace(k);
            out.push_back(icon && icon->isVisible() ? icon->returnData() : "-");
        }
        return out;
    }
    // Turns the general pages with the page buttons until `page` shows.
    void toPage(int page) {
        // Going from page 1 to 6 takes five turns, so the limit is never reached while the buttons
        // work. A button that does nothing ends in the failed assertion below, not in an endless
        // loop.
        for (int i = 0; i < 6 && shop()->getGeneralPage() != page; ++i)
            tapNode(shop()->getGeneralPage() < page ? shop()->getNextButton()
                                                    : shop()->getPrevButton());
        ASSERT_EQ(shop()->getGeneralPage(), page);
    }
};

TEST_F(StockTest, EachPageAndColumnSellsItsTypeAndPowerAtThePagePriceWithStatsAtBothEnds) {
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        restart();
        writePlayer(1000);
        // The other pages get a valid list beforehand, so that a page shown on the way to the
        // tested one has nothing to generate and uses up none of the scripted numbers.
        for (int other = 1; other <= 6; ++other)
            if (other != page)
                writeList(ShopLayer::generalListName(other), lowestList(other));
        const Column& c0 = columnOf(page, 0);
        const Column& c1 = columnOf(page, 1);
        const Column& c2 = columnOf(page, 2);
        // The number of values in a range that includes both ends. A stat is its low end plus the
        // draw modulo this width: for 45 to 55 the width is 11, so a draw of 10 gives 55 and a
        // draw of 11 gives 45 again.
        auto w = [](int low, int high) { return uint32_t(high - low + 1); };
        // Per slot: the column, then statA, then statB. Large draws wrap by the widths.
        script({
            0, 0, 0,                                                        // column 0, lowest
            1, w(c1.aLow, c1.aHigh) - 1, w(c1.bLow, c1.bHigh) - 1,          // column 1, highest
            3 * 7 + 2, w(c2.aLow, c2.aHigh) * 5, w(c2.bLow, c2.bHigh) * 9,  // column 2, lowest
            3 * 1000, w(c0.aLow, c0.aHigh) * 4 - 1, w(c0.bLow, c0.bHigh) * 2 - 1,  // col 0 top
            4294967295u, 4294967295u, 4294967295u,  // column 0 (2^32-1)
            // the paid refresh: column 1 lowest, column 2 highest, then three more
            1, 0, 0,                                                //
            2, w(c2.aLow, c2.aHigh) - 1, w(c2.bLow, c2.bHigh) - 1,  //
            5, 1, 1,                                                //
            6, 2, 2,                                                //
            7, 3, 3,                                                //
        });
        ASSERT_NE(openShop(), nullptr);
        toPage(page);
        // The remainder is taken while the number is still unsigned; converted to int first it
        // would be -1. On page 1 it gives column 0 (top % 3 is 0) and 3 for both widths of 9,
        // hence stats 39 and 43.
        const uint32_t top = 4294967295u;
        const std::vector<std::string> first = {
            recordOf(c0, c0.aLow, c0.bLow),
            recordOf(c1, c1.aHigh, c1.bHigh),
            recordOf(c2, c2.aLow, c2.bLow),
            recordOf(c0, c0.aHigh, c0.bHigh),
            recordOf(columnOf(page, int(top % 3)), c0.aLow + int(top % w(c0.aLow, c0.aHigh)),
                     c0.bLow + int(top % w(c0.bLow, c0.bHigh))),
        };
        // The screen and the file are checked apart: an icon could show a record that was never
        // saved, or the other way round.
        EXPECT_EQ(shown(), first);
        EXPECT_EQ(list(ShopLayer::generalListName(page)), first);
        tapNode(shop()->getRefreshButton());
        // The last three draws for the column, 5, 6 and 7, leave 2, 0 and 1 modulo 3. Their stat
        // draws of 1, 2 and 3 are below every width in the table, so they are added to the low
        // ends unchanged.
        const std::vector<std::string> second = {
            recordOf(c1, c1.aLow, c1.bLow),         recordOf(c2, c2.aHigh, c2.bHigh),
            recordOf(c2, c2.aLow + 1, c2.bLow + 1), recordOf(c0, c0.aLow + 2, c0.bLow + 2),
            recordOf(c1, c1.aLow + 3, c1.bLow + 3),
        };
        EXPECT_EQ(shown(), second);
        EXPECT_EQ(list(ShopLayer::generalListName(page)), second);
        // What an icon shows of its record.
        FaceSprite_Shop* icon = shop()->stockFace(2);
        // After the refresh slot 2 holds column 2, so its icon is compared with c2.
        EXPECT_EQ(icon->getImgNum(), c2.heroId);
        EXPECT_EQ(icon->getPrice(), std::to_string(c2.price));
        EXPECT_EQ(pictureOf(icon->getFace()), std::string("face_") + c2.heroId + "-hd.png");
        EXPECT_EQ(textOf(icon->getChildByName("price")), std::to_string(c2.price));
        EXPECT_EQ(icon->getPosition(), engine::Vec2(238, 46));
        EXPECT_EQ(icon->getState(), "in");
    }
}

TEST_F(StockTest, TheHeroTabSellsOneOfFiveHeroesInSlotsTwoToFiveAndNothingInSlotOne) {
    writePlayer(1000);
    // Page 1 is shown before the hero tab can be touched. With its list already stored, the four
    // scripted numbers are left for the heroes.
    writeList(ShopLayer::generalListName(1), lowestList(1));
    script({4, 3 + 5, 2 + 50, 4294967295u});  // heroes 4, 3, 2 and 0 (2^32-1 mod 5)
    ASSERT_NE(openShop(), nullptr);
    tapNode(shop()->getHeroTab());
    EXPECT_EQ(shop()->getTabName(), "hero");
    EXPECT_EQ(shop()->stockFace(1), nullptr);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"-", kHeroes[4], kHeroes[3], kHeroes[2], kHeroes[0]}));
    const std::vector<std::string> stored = list(ShopLayer::kHeroList);
    // The file keeps a string for slot 1 too, so that index k - 1 is slot k here as well. That
    // first string is left out of the comparison below.
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(stored.begin() + 1, stored.end()),
              (std::vector<std::string>{kHeroes[4], kHeroes[3], kHeroes[2], kHeroes[0]}));
    EXPECT_FALSE(shop()->getPrevButton()->isVisible());
    EXPECT_FALSE(shop()->getNextButton()->isVisible());
    EXPECT_EQ(pictureOf(shop()->getRefreshButton()), "shop_refresh_4-hd.png");
    EXPECT_EQ(pictureOf(shop()->getHeroTab()), "shop_hero_btn_down-hd.png");
    EXPECT_EQ(pictureOf(shop()->getGeneralTab()), "shop_general_btn_up-hd.png");
    // Touching the tab on show does nothing; a tap where slot 1 would be picks nothing up.
    tapNode(shop()->getHeroTab());
    tapAt({100, 100});
    EXPECT_EQ(shop()->getSelectedStock(), nullptr);
    EXPECT_EQ(effects("btnClick"), 1u);
}

TEST_F(StockTest, TheShopOpensOnThePageOfTheFurthestMapAndTurnsToPagesFiveAndSix) {
    // Maps 1 and 2 open their own page, 3 and 4 open page 3, and 5 and above page 4; map 0 falls
    // back to page 1. The last case has to open on page 4, because the steps after the loop carry
    // on in its shop.
    const struct {
        const char* topStage;
        int page;
        const char* refresh;
    } cases[] = {
        {"1_1", 1, "shop_refresh_1-hd.png"},   {"2_3", 2, "shop_refresh_1-hd.png"},
        {"3_1", 3, "shop_refresh_2-hd.png"},   {"4_10", 3, "shop_refresh_2-hd.png"},
        {"5_1", 4, "shop_refresh_2-hd.png"},   {"6_2", 4, "shop_refresh_2-hd.png"},
        {"0_1", 1, "shop_refresh_1-hd.png"},   {"7_1", 4, "shop_refresh_2-hd.png"},
        {"15_10", 4, "shop_refresh_2-hd.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topStage);
        restart();
        writePlayer(0, c.topStage);
        ASSERT_NE(openShop(), nullptr);
        EXPECT_EQ(shop()->getTabName(), "general");
        EXPECT_EQ(shop()->getGeneralPage(), c.page);
        EXPECT_EQ(shop()->getPrevButton()->isVisible(), c.page != 1);
        // No case opens beyond page 4, so there is a further page to turn to each time.
        EXPECT_TRUE(shop()->getNextButton()->isVisible());
        EXPECT_EQ(pictureOf(shop()->getRefreshButton()), c.refresh);
        EXPECT_TRUE(driver_->hasFile(ShopLayer::generalListName(c.page)));
    }
    // From page 4 on to 5 and 6, where the next-page button hides; 6 stays 6.
    tapNode(shop()->getNextButton());
    EXPECT_EQ(shop()->getGeneralPage(), 5);
    EXPECT_EQ(pictureOf(shop()->getRefreshButton()), "shop_refresh_3-hd.png");
    // The place is noted while the button is still visible, so that the same spot can be touched
    // again once page 6 has hidden it.
    const engine::Vec2 next = middle(shop()->getNextButton());
    tapAt(next);
    EXPECT_EQ(shop()->getGeneralPage(), 6);
    EXPECT_FALSE(shop()->getNextButton()->isVisible());
    tapAt(next);
    EXPECT_EQ(shop()->getGeneralPage(), 6);
    // A list is made when its page is first shown.
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(driver_->hasFile(ShopLayer::generalListName(page)), page >= 4) << page;
    // The hero tab was not shown in this run, so it has no list yet either.
    EXPECT_FALSE(driver_->hasFile(ShopLayer::kHeroList));
}

TEST_F(StockTest, AShownListStaysAcrossTabsAndVisitsAndADamagedOneIsDrawnAnew) {
    writePlayer(0, "3_1");
    ASSERT_NE(openShop(), nullptr);
    const std::vector<std::string> page3 = shown();
    // Kept as raw bytes, to show later that another visit leaves the file itself unchanged and not
    // just the soldiers on the icons.
    const std::string bytes = driver_->readFile(ShopLayer::generalListName(3));
    tapNode(shop()->getHeroTab());
    const std::vector<std::string> heroes = shown();
    tapNode(shop()->getGeneralTab());
    EXPECT_EQ(shop()->getGeneralPage(), 3);
    EXPECT_EQ(shown(), page3);
    // The next visit shows the same lists.
    tapNode(shop()->getBackButton());
    ASSERT_EQ(top(), "SelectShop");
    ASSERT_NE(openShop(), nullptr);
    EXPECT_EQ(shown(), page3);
    EXPECT_EQ(driver_->readFile(ShopLayer::generalListName(3)), bytes);
    tapNode(shop()->getHeroTab());
    EXPECT_EQ(shown(), heroes);

    // Lists that generating could not have made are not sold from.
    const struct {
        // Each list breaks one rule for page 3: too few strings, a price other than 3000, a record
        // that is valid but belongs to page 1, or an entry that is no string.
        const char* what;
        PArray list;
    } damaged[] = {
        {"three strings", {"4_1/50/10/50/3000/1/0/0", "4_1/50/10/50/3000/1/0/0", "x"}},
        {"a record priced 1", PArray(5, PValue("4_1/50/10/50/1/1/0/0"))},
        {"a record of page 1", PArray(5, PValue("1_1/40/10/40/500/1/0/0"))},
        {"an array", {PValue::array({"4_1"}), "a", "b", "c", "d"}},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        tapNode(shop()->getBackButton());
        // Written while the shop is closed, so that the next opening has to read the damaged list.
        save(ShopLayer::generalListName(3), d.list);
        ASSERT_NE(openShop(), nullptr);
        const std::vector<std::string> now = list(ShopLayer::generalListName(3));
        ASSERT_EQ(now.size(), 5u);
        EXPECT_EQ(shown(), now);
        // No random numbers are scripted here, so the new records can't be named; each is held to
        // the rule for page 3 instead.
        for (const std::string& record : now)
            EXPECT_TRUE(shop::isGeneralStockRecord(3, record)) << record;
    }
}

TEST_F(StockTest, ARefreshNeedsMoreCoinsThanItCostsAndLeavesOneCoinAndNoButtonAtSix) {
    // The coins must exceed the cost, not just equal it. Page 1 costs 5, so 5 coins are refused
    // and 6 leave one; the hero tab costs 50, so 50 are refused and 51 leave one.
    const struct {
        bool hero;
        int coins;
        bool done;
    } cases[] = {{false, 5, false}, {false, 6, true}, {true, 50, false}, {true, 51, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hero ? "hero tab, " : "page 1, ") + std::to_string(c.coins));
        restart();
        writePlayer(c.coins);
        ASSERT_NE(openShop(), nullptr);
        if (c.hero)
            tapNode(shop()->getHeroTab());
        const std::string file = c.hero ? ShopLayer::kHeroList : ShopLayer::generalListName(1);
        // Taken after the tab is shown, since showing it for the first time writes its list, which
        // would look like a change made by the refresh.
        const auto before = snapshot();
        const std::vector<std::string> icons = shown();
        // Fifteen numbers cover five general soldiers at three draws each. The first three, 7, 8
        // and 9, give "2_1/53/5/34/500/1/0/0": column 1, 45 + 8, and 30 + 9 % 5.
        script({7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
        const engine::Vec2 refresh = middle(shop()->getRefreshButton());
        tapAt(refresh);
        const int cost = c.hero ? 50 : 5;
        // The cost is set even when the refresh is refused.
        EXPECT_EQ(shop()->getPendingCost(), cost);
        if (!c.done) {
            EXPECT_EQ(shop()->getBoxKind(), ShopLayer::BoxKind::NoMoney);
            EXPECT_EQ(pictureOf(shop()->getBox()), "shop_noMoney_bg-hd.png");
            EXPECT_EQ(shop()->getBox()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            EXPECT_EQ(shop()->getBox()->getPosition(), engine::Vec2(480, 320));
            EXPECT_EQ(shop()->getOkButton()->getPosition(), engine::Vec2(510, 230));
            EXPECT_TRUE(shop()->getOkButton()->isVisible());
            EXPECT_FALSE(shop()->getCancelButton()->isVisible());
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(shown(), icons);
            tapNode(shop()->getOkButton());
            EXPECT_FALSE(shop()->isBoxShown());
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        EXPECT_FALSE(shop()->isBoxShown());
        EXPECT_EQ(coins(), 1);
        // The stored coins, the shop's own balance and the number on the counter must all agree
        // after paying.
        EXPECT_EQ(shop()->getCoinBalance(), 1);
        EXPECT_EQ(textOf(shop()->coinCounter()->getLabel()), "1");
        EXPECT_NE(shown(), icons);
        std::vector<std::string> stored = list(file), now = shown();
        if (c.hero)
            stored[0] = now[0];  // the hero tab's first string is never shown
        EXPECT_EQ(stored, now);
        // One coin left does not cover the next refresh: the button hides until the tab or page
        // is shown again, and its place does nothing.
        EXPECT_FALSE(shop()->getRefreshButton()->isVisible());
        const auto after = snapshot();
        tapAt(refresh);
        EXPECT_FALSE(shop()->isBoxShown());
        EXPECT_EQ(snapshot(), after);
        tapNode(c.hero ? shop()->getGeneralTab() : shop()->getHeroTab());
        EXPECT_TRUE(shop()->getRefreshButton()->isVisible());
    }
}

TEST_F(StockTest, ARefreshOfPageTwoLeavesEveryOtherListByteForByte) {
    writePlayer(100, "2_1");
    ASSERT_NE(openShop(), nullptr);
    // Every list is made once: pages 1 to 6 and the hero tab.
    toPage(1);
    // Turning from 1 to 6 shows each page on the way, which makes its list.
    toPage(6);
    tapNode(shop()->getHeroTab());
    tapNode(shop()->getGeneralTab());
    toPage(2);
    const auto before = snapshot();
    // The loop below goes over the files in this snapshot, so a hero list missing from it would go
    // unchecked without a word.
    ASSERT_EQ(before.count(ShopLayer::kHeroList), 1u);
    tapNode(shop()->getRefreshButton());
    EXPECT_EQ(coins(), 95);
    const auto after = snapshot();
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name);
        // The user file changes because it holds the coins.
        if (name == ShopLayer::generalListName(2) || name == kUserFile)
            EXPECT_NE(after.at(name), bytes);
        else
            EXPECT_EQ(after.at(name), bytes);
    }
    // The loop finds changed or vanished files; the equal count rules out a new one.
    EXPECT_EQ(after.size(), before.size());
}

}  // namespace
