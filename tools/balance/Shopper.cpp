/*
 * Spends the player's coins and gems between battles by the shop rules, working directly on the
 * saved user, item, soldier and stock files. The order of the steps in goShopping sets the
 * priorities: a basic stock of items, a cannon, soldiers, gem upgrades, then more items from what
 * is left. Each step loads the files afresh and saves after every change, so the next one sees the
 * current coins and slots. Soldiers are ranked by soldierValue throughout, and the best five count
 * as the squad. Purchases are returned as a log of readable lines.
 */
#include "Shopper.h"

#include <algorithm>

#include "Arena.h"
#include "app/Util2.h"
#include "data/ItemFile.h"
#include "data/PList.h"
#include "data/SoldierFile.h"
#include "data/UserFile.h"
#include "engine/platform/Random.h"
#include "shop/ShopRules.h"

namespace balance {

namespace {

// Items the bot keeps before anything else, and the stock it tops up to when coins are left.
constexpr int kKeepLight = 3, kKeepIce = 2, kKeepShoe = 1;
// These higher targets apply only in the last step, after cannon, soldiers and upgrades have had
// their turn at the coins.
constexpr int kTopLight = 6, kTopIce = 4, kTopShoe = 3;
// A soldier replaces the weakest of the squad only when it is this much better.
constexpr double kBetterBy = 1.1;
// The next cannon once the coins reach its price and this much more.
constexpr int kCannonReserve = 5000;
constexpr int kSquad = 5;

// Page 0 stands for the hero tab throughout; general pages count from 1.
std::string stockFile(int page) {
    return page == 0 ? std::string("hero.plist") : format_string("general_%d.plist", page);
}

// The stock list of a general page (1..6) or of the hero tab (0), made on first sight as the
// shop makes it when the page is first shown.
PArray stockOf(int page) {
    // A saved list counts only when it has exactly kStockSlots entries; with any other length the
    // whole page is drawn again.
    const std::string name = stockFile(page);
    PArray list = hasFile(name) ? LoadPList(name) : PArray{};
    if (list.size() == size_t(shop::kStockSlots))
        return list;
    list.clear();
    const shop::Draw draw = [] { return engine::random32(); };
    for (int k = 0; k < shop::kStockSlots; ++k) {
        // Slot 0 of the hero tab gets the placeholder "0", which allOffers skips. A hero record is
        // made from one random number, while a general record is handed the generator itself.
        if (page == 0)
            list.push_back(k == 0 ? PValue("0") : PValue(shop::heroStockRecord(draw())));
        else
            list.push_back(shop::generalStockRecord(page, draw));
    }
    // Saved at once, so that later calls offer the same soldiers until one is hired or the page is
    // refreshed.
    SavePList(name, list);
    return list;
}

// One soldier for sale. Page and slot lead back to its place in the stock file, which hire needs
// to replace it.
struct Offer {
    int page;
    int slot;
    std::string record;
    int price;
    double value;
};

// Collects what is on sale on the hero tab and all general pages, creating any stock file that is
// not there yet. Offers come in page and slot order, which settles ties later: the first of equal
// value wins.
std::vector<Offer> allOffers() {
    std::vector<Offer> offers;
    for (int page = 0; page <= shop::kGeneralPages; ++page) {
        const PArray list = stockOf(page);
        for (int k = page == 0 ? 1 : 0; k < int(list.size()); ++k) {
            const std::string record = list[size_t(k)].asString();
            // The price is field 4 of the slash-separated record; an entry with fewer than eight
            // fields is passed over.
            const std::vector<std::string> f = Util2::split(record, "/", true);
            if (f.size() < 8)
                continue;
            offers.push_back({page, k, record, str2int(f[4]), soldierValue(record)});
        }
    }
    return offers;
}

// Hiring: the stock record goes into the inn slot (unlocked "1"), the coins go, and the shop
// draws a new soldier for the sold stock slot.
void hire(const Offer& o, int innSlot, UserFile& user, SoldierFile& soldiers) {
    // The price is not checked here, so the caller must have made sure the coins cover it. The
    // caller's user and soldiers objects are changed and saved, so they must hold the current
    // state.
    user.setCoins(user.coins() - o.price);
    user.save();
    SoldierRecord r = SoldierRecord::fromSoldierString(o.record);
    r.unlocked = "1";
    soldiers.setSlot(innSlot, r);
    soldiers.save();
    PArray list = stockOf(o.page);
    list[size_t(o.slot)] =
        o.page == 0 ? PValue(shop::heroStockRecord(engine::random32()))
                    : PValue(shop::generalStockRecord(o.page, [] { return engine::random32(); }));
    SavePList(stockFile(o.page), list);
}

// The inn's slots sorted into what the shopper needs to know. A slot that holds a soldier is
// listed whether or not it is unlocked.
struct Inn {
    std::vector<int> soldiers;  // slots with a soldier, best first
    int openEmpty = -1;         // first open empty slot
    int locked = 0;             // locked empty slots
};

Inn innOf(const SoldierFile& file) {
    Inn inn;
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < SoldierFile::kSlots; ++i) {
        const SoldierRecord r = file.slot(i);
        if (!r.isEmpty())
            order.push_back({soldierValue(r.toSoldierString()), i});
        else if (r.isUnlocked() && inn.openEmpty < 0)
            inn.openEmpty = i;
        else if (!r.isUnlocked())
            ++inn.locked;
    }
    // Stable, so soldiers of equal value keep their slot order and the choice of the weakest is
    // repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [v, i] : order)
        inn.soldiers.push_back(i);
    return inn;
}

// Buys one item per pass until all targets are met or nothing more can be bought, and tells
// whether it bought anything. Every purchase raises a count towards its target, so the loop ends.
bool buyItems(int light, int ice, int shoe, std::vector<std::string>& log) {
    bool bought = false;
    for (;;) {
        UserFile user = UserFile::load();
        ItemFile items = ItemFile::load();
        struct Want {
            int count, target, price;
            void (ItemFile::*set)(int);
            const char* name;
        };
        const Want wants[] = {
            {items.lightCount(), light, shop::kLightPrice, &ItemFile::setLightCount, "light"},
            {items.iceCount(), ice, shop::kIcePrice, &ItemFile::setIceCount, "ice"},
            {items.shoeCount(), shoe, shop::kShoePrice, &ItemFile::setShoeCount, "shoe"}};
        // Picks the item with the smallest share of its target, comparing count / target by
        // cross-multiplication to stay in integers. With 2 of 3 lights and 1 of 2 ice, 1 * 3 < 2 *
        // 2, so ice comes first; on a tie the earlier entry stays.
        const Want* pick = nullptr;
        for (const Want& w : wants)
            if (w.count < w.target && shop::canBuyItem(w.count, user.coins(), w.price) &&
                (!pick || w.count * pick->target < pick->count * w.target))
                pick = &w;
        if (!pick)
            return bought;
        (items.*(pick->set))(pick->count + 1);
        items.save();
        user.setCoins(user.coins() - pick->price);
        user.save();
        log.push_back(format_string("bought a %s for %d", pick->name, pick->price));
        bought = true;
    }
}

}  // namespace

std::vector<std::string> goShopping() {
    std::vector<std::string> log;
    buyItems(kKeepLight, kKeepIce, kKeepShoe, log);

    // The next cannon first once the squad is five: a faster gauge speeds up every shot.
    {
        UserFile user = UserFile::load();
        ItemFile items = ItemFile::load();
        // The reserve is taken off before the rule sees the coins, so it is still there for
        // soldiers afterwards. At most one cannon is bought per visit, and it is put to use at
        // once.
        if (innOf(SoldierFile::load()).soldiers.size() >= size_t(kSquad) &&
            shop::canBuyCannon(items.cannonOwned(), user.coins() - kCannonReserve)) {
            items.setCannonOwned(items.cannonOwned() + 1);
            items.setCannonType(items.cannonOwned());
            items.save();
            user.setCoins(user.coins() - shop::kCannonPrice);
            user.save();
            log.push_back(
                format_string("bought cannon %d for %d", items.cannonType(), shop::kCannonPrice));
        }
    }

    // Soldiers: fill the squad to five, then trade up; when nothing on offer is better, one
    // paid refresh of the dearest page the coins reach.
    bool refreshed = false;
    // Each round does one thing, an unlock, a refresh or a hire, and then looks at the files
    // again. The limit of twelve bounds the trading in one visit.
    for (int round = 0; round < 12; ++round) {
        UserFile user = UserFile::load();
        SoldierFile soldiers = SoldierFile::load();
        const Inn inn = innOf(soldiers);
        const int squad = std::min<int>(int(inn.soldiers.size()), kSquad);
        double weakest = 0;
        int weakestSlot = -1;
        // The list is best first, so the weakest of the squad is the fifth entry; soldiers beyond
        // it are left out of the comparison.
        if (int(inn.soldiers.size()) >= kSquad) {
            weakestSlot = inn.soldiers[kSquad - 1];
            weakest = soldierValue(soldiers.slot(weakestSlot).toSoldierString());
        }
        // A short squad without a free slot unlocks the first locked one and hires in a later
        // round. When there is no cost to pay or the coins fall short, soldier shopping ends.
        if (squad < kSquad && inn.openEmpty < 0) {
            const int cost = shop::unlockCost(inn.locked);
            if (cost == 0 || !shop::canPay(user.coins(), cost))
                break;
            for (int i = 0; i < SoldierFile::kSlots; ++i) {
                SoldierRecord r = soldiers.slot(i);
                if (r.isEmpty() && !r.isUnlocked()) {
                    r.unlocked = "1";
                    soldiers.setSlot(i, r);
                    break;
                }
            }
            soldiers.save();
            user.setCoins(user.coins() - cost);
            user.save();
            log.push_back(format_string("unlocked an inn slot for %d", cost));
            continue;
        }
        // The best soldier the coins buy (with the weakest one's sale when it must go).
        const int sale = weakestSlot >= 0 && inn.openEmpty < 0
                             ? shop::salePrice(str2int(soldiers.slot(weakestSlot).price))
                             : 0;
        const Offer* best = nullptr;
        const std::vector<Offer> offers = allOffers();
        for (const Offer& o : offers)
            if (shop::canPay(user.coins() + sale, o.price) && (!best || o.value > best->value))
                best = &o;
        // A full squad accepts only a clear gain: with a weakest value of 100, an offer must reach
        // 110. A short squad takes the best it can afford.
        if (!best || (squad >= kSquad && best->value < weakest * kBetterBy)) {
            if (refreshed || squad < kSquad)
                break;
            refreshed = true;
            // The hero tab is chosen when the coins would buy a hero; otherwise the search goes
            // down from the last general page to one whose soldiers are affordable, stopping at
            // page 1 in any case. The refresh fee is checked separately below.
            int page = 0;  // the hero tab
            if (!shop::canPay(user.coins(), shop::kHeroPrice))
                for (page = shop::kGeneralPages;
                     page > 1 && !shop::canPay(user.coins(), shop::generalPagePrice(page));)
                    --page;
            const int cost = shop::refreshCost(page == 0, page);
            if (!shop::canRefresh(user.coins(), cost))
                break;
            // Deleting the file makes stockOf draw and save a new list; the call is made for that
            // effect alone.
            FileRemove(stockFile(page));
            stockOf(page);
            user.setCoins(user.coins() - cost);
            user.save();
            log.push_back(format_string(
                "refreshed %s for %d",
                page == 0 ? "the hero tab" : format_string("page %d", page).c_str(), cost));
            continue;
        }
        int slot = inn.openEmpty;
        // Without a free slot here the squad is full, since a short one was dealt with above, so
        // weakestSlot is valid.
        if (slot < 0) {
            slot = weakestSlot;
            const SoldierRecord gone = soldiers.slot(slot);
            SoldierRecord empty;
            // The slot stays unlocked when its soldier is sold, ready for the new one. The sale is
            // credited before hire takes the price: 300 coins + 200 for the sale - 450 leaves 50.
            empty.unlocked = "1";
            soldiers.setSlot(slot, empty);
            soldiers.save();
            user.setCoins(user.coins() + sale);
            user.save();
            log.push_back(format_string("sold %s for %d", gone.toSoldierString().c_str(), sale));
        }
        hire(*best, slot, user, soldiers);
        log.push_back(format_string("hired %s for %d", best->record.c_str(), best->price));
    }

    // Gems: upgrade the squad, best soldier first.
    for (bool tried = true; tried;) {
        // One attempt per pass, then everything is loaded and ranked again, because an upgrade can
        // change the order. The loop ends when none of the best five has an offer the gems cover.
        tried = false;
        UserFile user = UserFile::load();
        SoldierFile soldiers = SoldierFile::load();
        const Inn inn = innOf(soldiers);
        for (size_t n = 0; n < inn.soldiers.size() && n < size_t(kSquad); ++n) {
            const int slot = inn.soldiers[n];
            const SoldierRecord r = soldiers.slot(slot);
            const shop::UpgradeOffer offer = shop::upgradeOffer(r.heroId, str2int(r.level));
            if (!offer.offered || user.gems() < offer.gemCost)
                continue;
            // The gems are paid before the draw, so a failed upgrade costs them too.
            user.setGems(user.gems() - offer.gemCost);
            user.save();
            if (shop::upgradeSucceeds(engine::random32(), offer.successPercent)) {
                const std::string up = shop::upgradedRecord(r.toSoldierString());
                soldiers.setSlot(slot, SoldierRecord::fromSoldierString(up));
                soldiers.save();
                log.push_back(format_string("upgraded %s to level %d for %d gems", r.heroId.c_str(),
                                            str2int(r.level) + 1, offer.gemCost));
            } else {
                log.push_back(format_string("upgrade of %s failed (%d gems)", r.heroId.c_str(),
                                            offer.gemCost));
            }
            tried = true;
            break;
        }
    }

    buyItems(kTopLight, kTopIce, kTopShoe, log);
    return log;
}

// Describes the same best five that goShopping works with, best first; fewer when the inn holds
// fewer, and nothing is changed.
std::vector<std::string> describeSquad() {
    const SoldierFile soldiers = SoldierFile::load();
    const Inn inn = innOf(soldiers);
    std::vector<std::string> out;
    for (size_t n = 0; n < inn.soldiers.size() && n < size_t(kSquad); ++n) {
        const SoldierRecord r = soldiers.slot(inn.soldiers[n]);
        out.push_back(format_string("%s Lv%s (%s/%s)", r.heroId.c_str(), r.level.c_str(),
                                    r.power.c_str(), r.statB.c_str()));
    }
    return out;
}

}  // namespace balance
