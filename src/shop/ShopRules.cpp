/*
 * Works out what the shops sell, charge and pay back from constant tables and the arguments alone;
 * no state is kept, and random numbers are passed in. A soldier travels as slash-joined text of
 * eight fields, starting with type, statA, power, statB, price and level. The same page table
 * generates general stock, checks stored stock and sets the gem cost of an upgrade, so editing it
 * changes all three together.
 */
#include "shop/ShopRules.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/Util2.h"
#include "data/PList.h"

namespace shop {

namespace {

struct GeneralPage {
    int price;
    StockColumn columns[3];
};

// Page by page: column 0 (power 10), column 1 (power 5), column 2 (power 8).
constexpr GeneralPage kPages[kGeneralPages] = {
    {500, {{"1_1", 10, 36, 44, 40, 48}, {"2_1", 5, 45, 55, 30, 34}, {"3_1", 8, 18, 22, 54, 64}}},
    {1500,
     {{"11_1", 10, 42, 50, 46, 54}, {"12_1", 5, 54, 64, 32, 36}, {"13_1", 8, 21, 25, 63, 73}}},
    {3000, {{"4_1", 10, 49, 59, 50, 60}, {"5_1", 5, 63, 77, 35, 41}, {"6_1", 8, 24, 30, 72, 86}}},
    {5000,
     {{"14_1", 10, 55, 65, 55, 65}, {"15_1", 5, 71, 85, 38, 44}, {"16_1", 8, 28, 34, 83, 97}}},
    {7000, {{"7_1", 10, 63, 77, 63, 77}, {"8_1", 5, 86, 106, 41, 48}, {"9_1", 8, 32, 40, 95, 114}}},
    {10000,
     {{"17_1", 10, 70, 84, 70, 84}, {"18_1", 5, 96, 116, 45, 52}, {"19_1", 8, 40, 48, 102, 121}}},
};

// Complete records: heroStockRecord hands them out verbatim, isHeroStockRecord compares whole
// strings, and gemCostOf reads the type before the first slash.
constexpr const char* kHeroes[kHeroStockChoices] = {
    "1_2/110/10/110/50000/1/0/0", "2_2/150/5/65/50000/1/0/0", "3_2/65/8/150/50000/1/0/0",
    "5_2/150/5/65/50000/1/0/0",   "6_2/65/8/150/50000/1/0/0",
};

int drawIn(const Draw& draw, int low, int high) {
    // Both ends count: 36 to 44 has a width of 9, so a draw of 20 leaves 2 and gives 38. A high of
    // low - 1 would make the width 0 and the remainder undefined.
    const uint32_t width = uint32_t(high - low + 1);
    return low + int(draw() % width);
}

// Upgrade gains by soldier type, as (statA, statB) by the current level: 1-4, 5, 6, 7, 8.
struct UpgradeRow {
    // Rows with fewer than six types end in null pointers, which upgradeRowOf skips before
    // comparing.
    const char* heroIds[6];
    int gain[5][2];
};
constexpr UpgradeRow kUpgrades[] = {
    {{"1_1", "2_1", "3_1", "11_1", "12_1", "13_1"}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 2}}},
    {{"4_1", "14_1"}, {{1, 1}, {2, 1}, {2, 1}, {1, 2}, {2, 3}}},
    {{"5_1", "15_1"}, {{1, 1}, {1, 2}, {1, 2}, {1, 2}, {2, 3}}},
    {{"6_1", "16_1"}, {{1, 1}, {2, 1}, {2, 1}, {2, 1}, {3, 2}}},
    {{"7_1", "17_1"}, {{2, 1}, {2, 2}, {2, 2}, {2, 2}, {3, 4}}},
    {{"8_1", "18_1"}, {{1, 2}, {2, 2}, {2, 2}, {2, 2}, {3, 4}}},
    {{"9_1", "19_1"}, {{2, 1}, {2, 2}, {2, 2}, {2, 2}, {4, 3}}},
    {{"1_2"}, {{1, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}},
    {{"2_2", "5_2"}, {{1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 3}}},
    {{"3_2", "6_2"}, {{1, 1}, {1, 1}, {2, 1}, {2, 1}, {3, 1}}},
};

// Gems per attempt: by general page of the type (2, 3, 4, 5, 7, 9), heroes 15.
int gemCostOf(const std::string& heroId) {
    // Indexed like kPages: 14_1 stands on the fourth page, so it costs 5.
    constexpr int kPageGems[kGeneralPages] = {2, 3, 4, 5, 7, 9};
    for (int page = 0; page < kGeneralPages; ++page)
        for (const StockColumn& c : kPages[page].columns)
            if (heroId == c.heroId)
                return kPageGems[page];
    for (const char* hero : kHeroes)
        if (heroId == Util2::split(hero, "/")[0])
            return 15;
    return 0;
}

const UpgradeRow* upgradeRowOf(const std::string& heroId) {
    for (const UpgradeRow& row : kUpgrades)
        for (const char* id : row.heroIds)
            if (id && heroId == id)
                return &row;
    return nullptr;
}

// A stat plus its gain; a damaged file's stat near the integer limit stays at the limit.
int raised(int stat, int gain) {
    // The room left is tested before adding because signed overflow is undefined: INT_MAX - 1 with
    // a gain of 2 gives INT_MAX. The gain must not be negative.
    return stat > INT_MAX - gain ? INT_MAX : stat + gain;
}

// Chance of an attempt from level 1..8.
constexpr int kSuccessPercent[] = {100, 80, 60, 50, 35, 25, 15, 10};

}  // namespace

int generalPagePrice(int page) {
    if (page < 1 || page > kGeneralPages)
        return 0;
    return kPages[page - 1].price;
}

const StockColumn& generalColumn(int page, int column) {
    page = std::clamp(page, 1, kGeneralPages);
    column = std::clamp(column, 0, 2);
    return kPages[page - 1].columns[column];
}

std::string generalStockRecord(int page, const Draw& draw) {
    page = std::clamp(page, 1, kGeneralPages);
    // Each draw is its own statement, which fixes the order; as arguments of one call they could
    // run in any order. On page 1, draws of 4, 10 and 7 pick column 1, statA 45 + 10 and statB 30
    // + 2, giving "2_1/55/5/32/500/1/0/0".
    const StockColumn& c = generalColumn(page, int(draw() % 3));
    const int statA = drawIn(draw, c.statALow, c.statAHigh);
    const int statB = drawIn(draw, c.statBLow, c.statBHigh);
    return format_string("%s/%d/%d/%d/%d/1/0/0", c.heroId, statA, c.power, statB,
                         generalPagePrice(page));
}

std::string heroStockRecord(uint32_t r) {
    return kHeroes[r % kHeroStockChoices];
}

namespace {
// A decimal number of plain digits, as every generated field is written.
bool isDecimal(const std::string& text, int& value) {
    // Nine digits at most keep the value below the int limit.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = str2int(text);
    return true;
}
}  // namespace

bool isGeneralStockRecord(int page, const std::string& record) {
    if (page < 1 || page > kGeneralPages)
        return false;
    const std::vector<std::string> f = Util2::split(record, "/", true);
    if (f.size() != 8 || f[5] != "1" || f[6] != "0" || f[7] != "0")
        return false;
    int statA = 0, power = 0, statB = 0, price = 0;
    if (!isDecimal(f[1], statA) || !isDecimal(f[2], power) || !isDecimal(f[3], statB) ||
        !isDecimal(f[4], price) || price != generalPagePrice(page))
        return false;
    // Only this page's types are searched, so 4_1 is refused on page 1 even with stats that fit
    // page 3.
    for (const StockColumn& c : kPages[page - 1].columns)
        if (f[0] == c.heroId)
            return power == c.power && c.statALow <= statA && statA <= c.statAHigh &&
                   c.statBLow <= statB && statB <= c.statBHigh;
    return false;
}

bool isHeroStockRecord(const std::string& record) {
    return std::find(std::begin(kHeroes), std::end(kHeroes), record) != std::end(kHeroes);
}

int initialGeneralPage(int topMap) {
    if (topMap <= 1)
        return 1;
    if (topMap == 2)
        return 2;
    if (topMap <= 4)
        return 3;
    return 4;
}

int refreshCost(bool heroTab, int page) {
    if (heroTab)
        return 50;
    if (page <= 2)
        return 5;
    if (page <= 4)
        return 10;
    return 20;
}

bool canRefresh(int coins, int cost) {
    return coins > cost;
}

int unlockCost(int lockedSlots) {
    if (lockedSlots <= 0)
        return 0;
    if (lockedSlots >= 5)
        return 1000;
    return (6 - lockedSlots) * 1000;
}

std::string unlockButtonPicture(int lockedSlots) {
    // The number matches unlockCost in thousands: 3 locked slots give picture 3 and a cost of
    // 3000. With none locked it stays at picture 5, while the cost is 0.
    const int n = lockedSlots >= 5 ? 1 : lockedSlots <= 0 ? 5 : 6 - lockedSlots;
    return format_string("shop_unlock_%d-hd.png", n);
}

bool canPay(int coins, int cost) {
    return coins >= cost;
}

int salePrice(int price) {
    return price > 0 ? price / 4 : 0;
}

int addCoins(int coins, int amount) {
    const long long sum = static_cast<long long>(coins) + amount;
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

UpgradeOffer upgradeOffer(const std::string& heroId, int level) {
    UpgradeOffer offer;
    const UpgradeRow* row = upgradeRowOf(heroId);
    // These bounds also keep level - 1 inside the eight chances below. A refusal returns the
    // default offer, all zeros with offered false.
    if (!row || level < 1 || level >= kMaxLevel)
        return offer;
    offer.offered = true;
    offer.gemCost = gemCostOf(heroId);
    offer.successPercent = kSuccessPercent[level - 1];
    // Levels 1 to 4 share column 0, then 5 to 8 take columns 1 to 4. For 7_1 at level 8 the offer
    // is 7 gems, 10 percent and gains of 3 and 4.
    const int column = level <= 4 ? 0 : level - 4;
    offer.gainA = row->gain[column][0];
    offer.gainB = row->gain[column][1];
    return offer;
}

bool upgradeSucceeds(uint32_t r, int successPercent) {
    // The remainder runs from 0 to 99, so a chance of 35 wins on 0 to 34 and a chance of 100
    // cannot fail.
    return int(r % 100) < successPercent;
}

std::string upgradedRecord(const std::string& record) {
    std::vector<std::string> f = Util2::split(record, "/", true);
    if (f.size() < 8)
        return record;
    const int level = str2int(f[5]);
    const UpgradeOffer offer = upgradeOffer(f[0], level);
    if (!offer.offered)
        return record;
    // Only the two stats and the level change: "1_1/40/10/44/500/8/0/0" becomes
    // "1_1/42/10/46/500/9/0/0".
    return format_string(
        "%s/%d/%s/%d/%s/%d/%s/%s", f[0].c_str(), raised(str2int(f[1]), offer.gainA), f[2].c_str(),
        raised(str2int(f[3]), offer.gainB), f[4].c_str(), level + 1, f[6].c_str(), f[7].c_str());
}

bool itemOnSale(int count) {
    return count != kItemMax && count < INT_MAX;
}

bool canBuyItem(int count, int coins, int price) {
    return itemOnSale(count) && coins >= price;
}

bool canBuyCannon(int cannonOwned, int coins) {
    return cannonOwned < kBestCannon && coins >= kCannonPrice;
}

}  // namespace shop
