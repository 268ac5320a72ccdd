// The shop rules: stock generation and its draws, refresh and unlock costs, sales, upgrade
// costs, odds and gains, and the item shop's prices and limits.

#include "shop/ShopRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Util2.h"
#include "data/PList.h"

namespace {

// A draw that answers the given numbers in order (then 0).
shop::Draw scripted(std::vector<uint32_t> values) {
    // The position sits behind a shared_ptr, so copies of the draw advance together through one
    // sequence. It also lets the non-mutable lambda move on, since only the number pointed to
    // changes.
    auto next = std::make_shared<size_t>(0);
    return [values = std::move(values), next]() -> uint32_t {
        return *next < values.size() ? values[(*next)++] : 0;
    };
}

std::vector<std::string> fieldsOf(const std::string& record) {
    return Util2::split(record, "/", true);
}

// Each record takes three draws in a fixed order, and each is reduced by remainder. In the second
// case 3 % 3 gives column 0, 10 % 9 = 1 gives 36 + 1 = 37, and 65 % 9 = 2 gives 40 + 2 = 42.
TEST(SoldierStock, DrawsColumnThenStatAThenStatB) {
    // Column 2 of page 1, statA 18 + 4, statB 54 + 10: the top of both ranges.
    EXPECT_EQ(shop::generalStockRecord(1, scripted({2, 4, 10})), "3_1/22/8/64/500/1/0/0");
    // The widths wrap large numbers: 9 and 9 for page 1 column 0.
    EXPECT_EQ(shop::generalStockRecord(1, scripted({3, 9 + 1, 9 * 7 + 2})),
              "1_1/37/10/42/500/1/0/0");
    // 5 % 3 picks column 2 of the last page, and the two zero draws give the low ends of its
    // ranges, 40 and 102.
    EXPECT_EQ(shop::generalStockRecord(6, scripted({5, 0, 0})), "19_1/40/8/102/10000/1/0/0");
}

TEST(SoldierStock, EveryRecordHasItsPagePriceColumnPowerAndStatsInRange) {
    // A simple deterministic stream walks every column and many remainders.
    uint32_t x = 12345;
    // Unsigned arithmetic wraps by definition, so the fixed seed gives the same numbers on every
    // run and a failure can be repeated. The lambda holds x by reference, so each call continues
    // from the last.
    const shop::Draw draw = [&x] { return x = x * 1103515245u + 12345u; };
    // Power depends on the column alone and is the same on every page.
    const int powers[3] = {10, 5, 8};
    for (int page = 1; page <= shop::kGeneralPages; ++page) {
        for (int i = 0; i < 300; ++i) {
            const std::vector<std::string> f = fieldsOf(shop::generalStockRecord(page, draw));
            ASSERT_EQ(f.size(), 8u);
            int column = -1;
            for (int c = 0; c < 3; ++c)
                if (f[0] == shop::generalColumn(page, c).heroId)
                    column = c;
            // The column stays -1 when the hero id belongs to none of the page's three columns;
            // stopping here keeps -1 from being used as a column below.
            ASSERT_GE(column, 0) << f[0];
            const shop::StockColumn& c = shop::generalColumn(page, column);
            EXPECT_EQ(str2int(f[2]), powers[column]);
            EXPECT_GE(str2int(f[1]), c.statALow);
            EXPECT_LE(str2int(f[1]), c.statAHigh);
            EXPECT_GE(str2int(f[3]), c.statBLow);
            EXPECT_LE(str2int(f[3]), c.statBHigh);
            EXPECT_EQ(str2int(f[4]), shop::generalPagePrice(page));
            // These are strings, so this joins them rather than adding: a fresh record ends in 1,
            // 0, 0, the first being its level.
            EXPECT_EQ(f[5] + f[6] + f[7], "100");
        }
    }
    const int prices[] = {500, 1500, 3000, 5000, 7000, 10000};
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(shop::generalPagePrice(page), prices[page - 1]);
    // Pages run from 1 to 6; a number just outside either end is priced 0.
    EXPECT_EQ(shop::generalPagePrice(0), 0);
    EXPECT_EQ(shop::generalPagePrice(7), 0);
}

TEST(SoldierStock, HeroTabSellsFiveFixedHeroesOfGradeTwo) {
    const char* expected[] = {"1_2/110/10/110/50000/1/0/0", "2_2/150/5/65/50000/1/0/0",
                              "3_2/65/8/150/50000/1/0/0", "5_2/150/5/65/50000/1/0/0",
                              "6_2/65/8/150/50000/1/0/0"};
    for (uint32_t r = 0; r < 10; ++r)
        EXPECT_EQ(shop::heroStockRecord(r), expected[r % 5]);
    // As an unsigned number 0xffffffff % 5 is 0, the first hero. Treated as a signed -1 it would
    // give a negative index.
    EXPECT_EQ(shop::heroStockRecord(0xffffffffu), expected[0xffffffffu % 5]);
}

TEST(SoldierStock, OpeningPageFollowsTheFurthestMap) {
    // The cases sit on both sides of each step: maps 0 and 1 open page 1, map 2 page 2, maps 3 and
    // 4 page 3, and from map 5 on it stays at page 4, even at map 15.
    const struct {
        int map, page;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 4}, {15, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(shop::initialGeneralPage(c.map), c.page) << "map " << c.map;
}

TEST(SoldierStock, RefreshCostsByPageAndNeedsMoreThanItCosts) {
    EXPECT_EQ(shop::refreshCost(false, 1), 5);
    EXPECT_EQ(shop::refreshCost(false, 2), 5);
    EXPECT_EQ(shop::refreshCost(false, 3), 10);
    EXPECT_EQ(shop::refreshCost(false, 4), 10);
    EXPECT_EQ(shop::refreshCost(false, 5), 20);
    EXPECT_EQ(shop::refreshCost(false, 6), 20);
    // With the first argument true the page plays no part in the cost.
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(shop::refreshCost(true, page), 50);
    // The comparison is strict: exactly 5 coins do not pay for a refresh costing 5. Unlocking
    // differs, as canPay accepts the exact amount.
    EXPECT_FALSE(shop::canRefresh(5, 5));
    EXPECT_TRUE(shop::canRefresh(6, 5));
}

TEST(InnSlots, UnlockCostRisesAsFewerSlotsStayLocked) {
    const struct {
        int locked, cost;
        const char* picture;
    } cases[] = {{9, 1000, "shop_unlock_1-hd.png"}, {5, 1000, "shop_unlock_1-hd.png"},
                 {4, 2000, "shop_unlock_2-hd.png"}, {3, 3000, "shop_unlock_3-hd.png"},
                 {2, 4000, "shop_unlock_4-hd.png"}, {1, 5000, "shop_unlock_5-hd.png"},
                 {0, 0, "shop_unlock_5-hd.png"}};
    int total = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(shop::unlockCost(c.locked), c.cost) << c.locked;
        EXPECT_EQ(shop::unlockButtonPicture(c.locked), c.picture) << c.locked;
        // The row with nine locked slots is left out of the sum, so it adds up one unlock at each
        // count from five down to one: 1000 + 2000 + 3000 + 4000 + 5000.
        if (c.locked <= 5)
            total += c.cost;
    }
    EXPECT_EQ(total, 15000);  // a new player's five locked slots
    EXPECT_FALSE(shop::canPay(999, 1000));
    EXPECT_TRUE(shop::canPay(1000, 1000));
}

TEST(InnSlots, SaleReturnsAQuarterOfThePrice) {
    EXPECT_EQ(shop::salePrice(500), 125);
    EXPECT_EQ(shop::salePrice(1500), 375);
    EXPECT_EQ(shop::salePrice(50000), 12500);
    // The quarter is rounded down, so a price below 4 brings nothing.
    EXPECT_EQ(shop::salePrice(3), 0);
    // A damaged record's price never turns a sale into a charge.
    EXPECT_EQ(shop::salePrice(-4000), 0);
    EXPECT_EQ(shop::addCoins(100, 375), 475);
    // The true sum, 2147495500, is past the largest int, so the result stops at the limit instead
    // of wrapping to a negative balance.
    EXPECT_EQ(shop::addCoins(2147483000, 12500), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 on its own does not fit an
    // int.
    EXPECT_EQ(shop::addCoins(-2147483000, -12500), -2147483647 - 1);
}

TEST(SoldierStock, StoredRecordsAreAcceptedOnlyWhenGeneratingCouldHaveGivenThem) {
    uint32_t x = 99;
    const shop::Draw draw = [&x] { return x = x * 1664525u + 1013904223u; };
    for (int page = 1; page <= shop::kGeneralPages; ++page)
        for (int i = 0; i < 100; ++i) {
            const std::string record = shop::generalStockRecord(page, draw);
            EXPECT_TRUE(shop::isGeneralStockRecord(page, record)) << record;
            // page % 6 + 1 is the following page, with 6 going back to 1. Prices differ between
            // pages, so a record must be refused on any page but its own.
            EXPECT_FALSE(shop::isGeneralStockRecord(page % 6 + 1, record)) << record;
        }
    // On page 1, hero 1_1 has stat A from 36 to 44 and stat B from 40 to 48. Most refused rows
    // spoil one thing in a good record: 35 is one too low, 49 one too high. A short leading zero
    // passes, but a ten-digit 36 does not.
    const struct {
        const char* record;
        bool ok;
    } cases[] = {
        {"1_1/36/10/40/500/1/0/0", true},          {"1_1/44/10/48/500/1/0/0", true},
        {"1_1/35/10/40/500/1/0/0", false},         {"1_1/36/10/49/500/1/0/0", false},
        {"1_1/36/10/40/1/1/0/0", false},           {"1_1/36/10/40/-500/1/0/0", false},
        {"1_1/36/8/40/500/1/0/0", false},          {"1_1/36/10/40/500/1/0/1", false},
        {"1_1/36/10/40/500/2/0/0", false},         {"1_1/36/10/40/500/1/0", false},
        {"1_1/36/10/40/500/1/0/0/", false},        {"1_1/3a/10/40/500/1/0/0", false},
        {"4_1/50/10/50/500/1/0/0", false},         {"", false},
        {"1_1/ 36/10/40/500/1/0/0", false},        {"1_1/036/10/40/500/1/0/0", true},
        {"1_1/0000000036/10/40/500/1/0/0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shop::isGeneralStockRecord(1, c.record), c.ok) << c.record;
    // The record itself is good for page 1, so only the page number can cause the refusal.
    EXPECT_FALSE(shop::isGeneralStockRecord(0, "1_1/36/10/40/500/1/0/0"));
    EXPECT_FALSE(shop::isGeneralStockRecord(7, "1_1/36/10/40/500/1/0/0"));
    for (uint32_t r = 0; r < 5; ++r)
        EXPECT_TRUE(shop::isHeroStockRecord(shop::heroStockRecord(r)));
    EXPECT_FALSE(shop::isHeroStockRecord("1_2/110/10/110/5/1/0/0"));
    EXPECT_FALSE(shop::isHeroStockRecord("1_1/36/10/40/500/1/0/0"));
    EXPECT_FALSE(shop::isHeroStockRecord("0"));
}

TEST(Upgrades, CostByTypeChanceByLevel) {
    const struct {
        const char* heroId;
        int gems;
    } costs[] = {{"1_1", 2},  {"2_1", 2},  {"3_1", 2},  {"11_1", 3}, {"12_1", 3}, {"13_1", 3},
                 {"4_1", 4},  {"5_1", 4},  {"6_1", 4},  {"14_1", 5}, {"15_1", 5}, {"16_1", 5},
                 {"7_1", 7},  {"8_1", 7},  {"9_1", 7},  {"17_1", 9}, {"18_1", 9}, {"19_1", 9},
                 {"1_2", 15}, {"2_2", 15}, {"3_2", 15}, {"5_2", 15}, {"6_2", 15}};
    // The gem cost follows the hero id alone; the level changes only the chance and the gains.
    for (const auto& c : costs)
        for (int level = 1; level <= 8; ++level)
            EXPECT_EQ(shop::upgradeOffer(c.heroId, level).gemCost, c.gems) << c.heroId;
    const int chance[] = {100, 80, 60, 50, 35, 25, 15, 10};
    for (int level = 1; level <= 8; ++level)
        EXPECT_EQ(shop::upgradeOffer("9_1", level).successPercent, chance[level - 1]);
    // Offers exist for levels 1 to 8, because level 9 is the top and has nothing to rise to.
    EXPECT_FALSE(shop::upgradeOffer("9_1", 9).offered);
    EXPECT_FALSE(shop::upgradeOffer("9_1", 0).offered);
    EXPECT_FALSE(shop::upgradeOffer("10_1", 1).offered);  // not a type the shops sell
    EXPECT_FALSE(shop::upgradeOffer("0", 1).offered);
}

TEST(Upgrades, GainsByTypeGroupAndLevel) {
    // Gains do not simply grow with the level: 1_2 gets 2 and 1 at level 6, but 1 and 2 at level
    // 7.
    const struct {
        const char* heroId;
        int level, a, b;
    } cases[] = {{"1_1", 1, 1, 1}, {"13_1", 8, 2, 2}, {"4_1", 5, 2, 1}, {"14_1", 7, 1, 2},
                 {"5_1", 6, 1, 2}, {"15_1", 8, 2, 3}, {"6_1", 7, 2, 1}, {"16_1", 8, 3, 2},
                 {"7_1", 4, 2, 1}, {"17_1", 8, 3, 4}, {"8_1", 1, 1, 2}, {"18_1", 5, 2, 2},
                 {"9_1", 3, 2, 1}, {"19_1", 8, 4, 3}, {"1_2", 6, 2, 1}, {"1_2", 7, 1, 2},
                 {"2_2", 8, 1, 3}, {"5_2", 5, 1, 2},  {"3_2", 8, 3, 1}, {"6_2", 6, 2, 1}};
    for (const auto& c : cases) {
        const shop::UpgradeOffer o = shop::upgradeOffer(c.heroId, c.level);
        EXPECT_EQ(o.gainA, c.a) << c.heroId << " level " << c.level;
        EXPECT_EQ(o.gainB, c.b) << c.heroId << " level " << c.level;
    }
}

TEST(Upgrades, SuccessRaisesBothStatsAndTheLevelOnly) {
    // At level 1 this hero gains 1 and 1, so 40 becomes 41, 45 becomes 46 and the level 2. The
    // price field stays 500.
    EXPECT_EQ(shop::upgradedRecord("1_1/40/10/45/500/1/0/1"), "1_1/41/10/46/500/2/0/1");
    EXPECT_EQ(shop::upgradeOffer("1_1", 2).successPercent, 80);
    EXPECT_EQ(shop::upgradedRecord("7_1/70/10/70/7000/8/0/1"), "7_1/73/10/74/7000/9/0/1");
    // At the top level, or for a damaged record, nothing changes.
    EXPECT_EQ(shop::upgradedRecord("7_1/73/10/74/7000/9/0/1"), "7_1/73/10/74/7000/9/0/1");
    EXPECT_EQ(shop::upgradedRecord("7_1/73/10"), "7_1/73/10");
    // A damaged stat at the integer limit stays there instead of overflowing.
    EXPECT_EQ(shop::upgradedRecord("1_1/2147483647/10/2147483646/500/1/0/1"),
              "1_1/2147483647/10/2147483647/500/2/0/1");
    EXPECT_TRUE(shop::upgradeSucceeds(99, 100));
    // The draw is taken modulo 100 and must be below the chance: 109 gives 9, which is under 10,
    // while 110 gives 10 and fails.
    EXPECT_TRUE(shop::upgradeSucceeds(109, 10));
    EXPECT_FALSE(shop::upgradeSucceeds(110, 10));
}

TEST(ItemShop, PricesAndLimits) {
    // The arguments are the number held, the coins and the price. Having exactly the price is
    // enough, and one coin less is not.
    EXPECT_TRUE(shop::canBuyItem(5, 100, shop::kShoePrice));
    EXPECT_FALSE(shop::canBuyItem(5, 99, shop::kShoePrice));
    EXPECT_FALSE(shop::canBuyItem(99, 100000, shop::kLightPrice));
    EXPECT_TRUE(shop::canBuyItem(98, 75, shop::kIcePrice));
    // Past 99 (from a battle's pick-ups) the shop still sells; only 99 itself and the integer
    // limit, where one more would overflow, stop it.
    EXPECT_TRUE(shop::itemOnSale(100));
    EXPECT_FALSE(shop::itemOnSale(99));
    EXPECT_FALSE(shop::itemOnSale(2147483647));
    EXPECT_FALSE(shop::canBuyItem(2147483647, 100000, shop::kShoePrice));
    EXPECT_EQ(shop::kLightPrice, 50);
    EXPECT_EQ(shop::kIcePrice, 75);
    EXPECT_TRUE(shop::canBuyCannon(0, 30000));
    EXPECT_FALSE(shop::canBuyCannon(0, 29999));
    // With 3 as the first argument no amount of money buys another, whereas with 0 exactly 30000
    // is enough.
    EXPECT_FALSE(shop::canBuyCannon(3, 1000000));
}

}  // namespace
