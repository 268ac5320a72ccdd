#pragma once
// The campaign player's shopping between battles, through the save files and the shop rules
// (src/shop/ShopRules) as the shop screens apply them: keep a few of each battle item, fill
// open inn slots with the best soldier the coins buy (unlocking a slot when the squad is
// short of five), trade the weakest squad soldier for a clearly better one, buy the next
// cannon once the coins run far past its price, and spend gems on upgrades of the squad.

#include <string>
#include <vector>

namespace balance {

// What one visit bought, in words ("hired 3_1/20/8/58/500/1/0/1 for 500", ...).
std::vector<std::string> goShopping();

// The inn's soldiers, best first, as "heroId Lv.level (power/statB)".
std::vector<std::string> describeSquad();

}  // namespace balance
