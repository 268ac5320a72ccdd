#pragma once
// What coins and gems buy, as plain rules: the soldier shop's stock and its refresh, the inn's
// slot unlocks and sales, the upgrade shop's costs, odds and gains, and the item shop's prices.
// The shop screens and the balance tool's shopper use the same functions, so a price changes
// in one place. Nothing here reads or writes a file; random draws come from the caller (the
// game passes engine::random32).

#include <cstdint>
#include <functional>
#include <string>

namespace shop {

using Draw = std::function<uint32_t()>;

// ---- soldier shop stock (ShopLayer) ----
inline constexpr int kGeneralPages = 6;
inline constexpr int kStockSlots = 5;
inline constexpr int kHeroPrice = 50000;
inline constexpr int kHeroStockChoices = 5;

// One column of a general page: the soldier type, its fixed power and the stat ranges (both
// ends included).
struct StockColumn {
    const char* heroId;
    int power;
    int statALow, statAHigh;
    int statBLow, statBHigh;
};

// The price of general page 1..6 (0 outside).
int generalPagePrice(int page);
// Column 0..2 of page 1..6; page and column are clamped into range.
const StockColumn& generalColumn(int page, int column);
// A fresh stock record of page 1..6: column R mod 3, then statA, then statB, each
// low + (R mod width); "%s/%d/%d/%d/%d/1/0/0".
std::string generalStockRecord(int page, const Draw& draw);
// The hero tab's record for a draw: R mod 5 picks one of the five heroes.
std::string heroStockRecord(uint32_t r);
// Whether a stored stock record is one that generating page 1..6 (or the hero tab) can give:
// the page's or the tab's soldier type, power, price and tail, the stats inside the ranges.
// A damaged or edited list is drawn anew rather than sold at whatever its text says.
bool isGeneralStockRecord(int page, const std::string& record);
bool isHeroStockRecord(const std::string& record);
// The general page the soldier shop opens on for the map of the furthest stage.
int initialGeneralPage(int topMap);
// What a paid refresh costs: 5 on pages 1-2, 10 on 3-4, 20 on 5-6, 50 on the hero tab.
int refreshCost(bool heroTab, int page);
// A refresh needs strictly more coins than it costs.
bool canRefresh(int coins, int cost);

// ---- inn slots, hiring and selling ----
// The unlock cost for the number of locked empty slots (0 when none is locked).
int unlockCost(int lockedSlots);
// "shop_unlock_%d-hd.png" for the number of locked empty slots.
std::string unlockButtonPicture(int lockedSlots);
// Hiring and unlocking need at least their cost.
bool canPay(int coins, int cost);
// A sale pays a quarter of the price (integer division); a price below 0 (a damaged record)
// pays nothing instead of taking coins.
int salePrice(int price);
// coins + amount, held at the int range so that a huge balance never wraps around.
int addCoins(int coins, int amount);

// ---- upgrade shop ----
inline constexpr int kMaxLevel = 9;

// An upgrade attempt for a soldier of `heroId` at `level`; not offered at level 9 and beyond,
// below level 1, or for a soldier type the shops do not sell.
struct UpgradeOffer {
    bool offered = false;
    int gemCost = 0;
    int successPercent = 0;
    int gainA = 0, gainB = 0;
};
UpgradeOffer upgradeOffer(const std::string& heroId, int level);
// The attempt succeeds when R mod 100 is below the chance.
bool upgradeSucceeds(uint32_t r, int successPercent);
// The record after a successful attempt: statA and statB raised by the gains (a stat stops at
// the integer limit), level + 1; the other fields copied. A record that cannot be upgraded
// comes back unchanged.
std::string upgradedRecord(const std::string& record);

// ---- item shop ----
inline constexpr int kShoePrice = 100;
inline constexpr int kLightPrice = 50;
inline constexpr int kIcePrice = 75;
inline constexpr int kCannonPrice = 30000;
inline constexpr int kItemMax = 99;
inline constexpr int kBestCannon = 3;

// An item is offered while its count is not exactly 99 (a battle's pick-ups may carry a count
// past 99; the shop only stops at 99 itself), and below the integer limit, which a damaged file
// may hold and one more would overflow.
bool itemOnSale(int count);
// One more item can be bought while it is on sale and the coins cover the price.
bool canBuyItem(int count, int coins, int price);
// The next cannon can be bought while the best one owned is below 3.
bool canBuyCannon(int cannonOwned, int coins);

}  // namespace shop
