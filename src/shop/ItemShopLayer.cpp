/*
 * Builds a tap screen where coins buy three counted goods and a chain of cannons. init places the
 * nodes and copies the stored counts and cannon numbers into members, which the touch code and the
 * drawing then work from. A touch runs through one chain of tests in onTouchBegan and ends in a
 * purchase, a cannon change, a box opening or closing, or the way back. A purchase loads the files
 * afresh, checks the coins and commits goods and balance together. Only after that commit do the
 * members and the nodes change, so a failed save leaves both as they were.
 */
#include "shop/ItemShopLayer.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "bridge/Bridge.h"
#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/PList.h"
#include "data/SaveGroup.h"
#include "data/UserFile.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/SoundManager.h"
#include "shop/ShopRules.h"
#include "shop/ShopScreen.h"

using shop::show;

namespace {

using engine::Vec2;

constexpr Vec2 kCorner{0.f, 0.f};
constexpr Vec2 kMid{0.5f, 0.5f};

// The three items in the order of their buttons: shoe, light, ice.
struct ItemLayout {
    int price;
    const char* tag;
    const char* name;
    Vec2 buyButton;
    Vec2 priceLabel;
    Vec2 countLabel;
};
// The rows must stay in the order of kShoe, kLight and kIce, because init uses one index for this
// table, kItemFields and the stored counts.
constexpr ItemLayout kItemLayout[] = {
    {shop::kShoePrice, "SHOE", "shoe", {60, 360}, {170, 386}, {270, 440}},
    {shop::kLightPrice, "LIGHT", "light", {280, 360}, {390, 386}, {410, 440}},
    {shop::kIcePrice, "ICE", "ice", {500, 360}, {610, 386}, {550, 440}},
};
// buyItem later switches on the value taken from here to choose the setter, so a wrong entry would
// raise the count of another item.
constexpr size_t kItemFields[] = {ItemFile::kShoeCount, ItemFile::kLightCount, ItemFile::kIceCount};

constexpr char kBuyButton[] = "itemShop_buyBtn-hd.png";
constexpr Vec2 kCannonBuyButton{720, 20};
constexpr Vec2 kCannonPriceLabel{830, 46};
constexpr Vec2 kCannonInUse{650, 440};
constexpr float kCannonInUseScale = 0.5f;
constexpr float kNextCannonX = 736;
constexpr float kNextCannonYBuilt = 154;
// The next cannon is placed at y 154 when the screen is built and at y 184 after a purchase made
// on this visit.
constexpr float kNextCannonYBought = 184;
constexpr Vec2 kChangeCannonButton{770, 440};
constexpr Vec2 kChangeCannonBox{560, 330};
// Neighbours are 80 apart and a touch square reaches 20 to each side, so the squares cannot
// overlap: in these coordinates the first covers x 600 to 640 and the second 680 to 720.
constexpr Vec2 kCannonChoices[] = {{620, 390}, {700, 390}, {780, 390}, {860, 390}};
constexpr float kChoiceScale = 0.5f;
constexpr uint8_t kChoiceInUse = 255;
constexpr uint8_t kChoiceOther = 90;
constexpr float kCannonTouchHalf = 20.f;
constexpr float kCountScale = 0.8f;
constexpr Vec2 kCoinCounter{0, 574};
constexpr Vec2 kBackButton{820, 574};
constexpr Vec2 kOkButton{270, 230};

constexpr int kZBack = 1;
constexpr int kZGoods = 2;
constexpr int kZBox = 3;
// This equals kZGoods, so the no-money box covers the goods only because init adds it after them.
// The cannon box has a higher z, but onTouchBegan closes it after each attempt to buy.
constexpr int kZNoMoney = 2;
constexpr int kZNoMoneyOk = 3;

// Type 2 gives "itemShop_cannon_2-hd.png". The number is not checked here, so callers must keep it
// within 0 to 3.
std::string cannonPicture(int type) {
    return format_string("itemShop_cannon_%d-hd.png", type);
}

// Null passes straight through, so init can wrap the creation of a node and its naming in one
// expression.
engine::Sprite* named(engine::Sprite* s, const std::string& name) {
    if (s)
        s->setName(name);
    return s;
}

engine::Label* named(engine::Label* l, const std::string& name) {
    if (l)
        l->setName(name);
    return l;
}

// Sold-out buttons are hidden, not removed, so visibility is part of the test. The null check
// comes first because a button may not have been created.
bool shownAndHit(const engine::Node* node, engine::Touch* touch) {
    return node && node->isVisible() && isTouchInsideCorner(node, touch);
}

}  // namespace

engine::Scene* ItemShopLayer::scene() {
    return screenScene<ItemShopLayer>();
}

// The margins are taken off the sprite's position before it is compared with the touch point. With
// zero margins a choice at (620, 390) accepts x 600 to 640 and y 370 to 410, edges included.
bool ItemShopLayer::isTouchCannon(const engine::Node* sprite, engine::Touch* touch) {
    if (!sprite)
        return false;
    const Vec2 p = hitTestPoint(touch);
    const Vec2 c = sprite->getPosition();
    return std::fabs(p.x - (c.x - float(g_nMargin_x))) <= kCannonTouchHalf &&
           std::fabs(p.y - (c.y - float(g_nMargin_y))) <= kCannonTouchHalf;
}

// Repeats the conditions of onTouchBegan without acting on them, so a change to what can be
// touched there has to be made here too.
std::vector<TouchTarget> ItemShopLayer::touchTargets() const {
    std::vector<TouchTarget> out;
    // While the no-money box is up its OK button is the sole target, as the other button tests in
    // onTouchBegan require the box to be hidden.
    if (noMoneyBox.shown()) {
        out.push_back(noMoneyBox.okTarget());
        return out;
    }
    auto shownTarget = [&out](const engine::Node* n) {
        if (n && n->isVisible())
            out.push_back(cornerRuleTarget(n));
    };
    shownTarget(items[kShoe].buyButton);
    shownTarget(items[kLight].buyButton);
    if (!cannonBoxShown())
        shownTarget(items[kIce].buyButton);
    shownTarget(cannonBuyButton);
    shownTarget(backButton);
    shownTarget(changeCannonButton);
    for (const engine::Sprite* choice : cannonChoices)
        if (choice && choice->isVisible()) {
            const Vec2 c = choice->getPosition();
            // The square is given by its lower left corner and its size: with zero margins a
            // choice at (620, 390) becomes {600, 370, 40, 40}, the same area that isTouchCannon
            // accepts.
            out.push_back({choice,
                           {c.x - float(g_nMargin_x) - kCannonTouchHalf,
                            c.y - float(g_nMargin_y) - kCannonTouchHalf, 2 * kCannonTouchHalf,
                            2 * kCannonTouchHalf}});
        }
    return out;
}

bool ItemShopLayer::init() {
    if (!initTapScreen(this, &ItemShopLayer::onTouchBegan, &ItemShopLayer::onKeyReleased))
        return false;

    UiSprite("itemShop_bg_ad-hd.png", kCorner, at({0, 0}), 0, this, kZBack, true);
    backButton =
        named(UiSprite("shop_back-hd.png", kCorner, at(kBackButton), 0, this, kZBack, true),
              "backButton");
    for (int i = 0; i < kItems; ++i)
        items[i].buyButton = named(
            UiSprite(kBuyButton, kCorner, at(kItemLayout[i].buyButton), 0, this, kZGoods, true),
            format_string("%sBuyButton", kItemLayout[i].name));
    cannonBuyButton =
        named(UiSprite(kBuyButton, kCorner, at(kCannonBuyButton), 0, this, kZGoods, true),
              "cannonBuyButton");
    coinCounter = CoinSprite::create();
    if (coinCounter) {
        coinCounter->setName("coinCounter");
        coinCounter->setAnchorPoint(kCorner);
        coinCounter->setPosition(at(kCoinCounter));
        addChild(coinCounter, kZBack);
        coinCounter->coinCount(true);
    }

    const OptionFile options = OptionFile::load();
    musicOn = options.music();
    soundOn = options.sound();

    const ItemFile file = ItemFile::load();
    // Same order as the item enum, since the loop below reads this array and both tables with one
    // index.
    const int counts[] = {file.shoeCount(), file.lightCount(), file.iceCount()};
    for (int i = 0; i < kItems; ++i) {
        items[i].price = kItemLayout[i].price;
        items[i].field = kItemFields[i];
        items[i].tag = kItemLayout[i].tag;
        items[i].count = counts[i];
    }
    // Only cannons 0 to 3 exist; a damaged file must not name a picture that is not there.
    cannonOwned = std::clamp(file.cannonOwned(), 0, shop::kBestCannon);
    cannonType = std::clamp(file.cannonType(), 0, shop::kBestCannon);

    changeCannonButton = named(UiSprite("itemShop_changeCannonBtn-hd.png", kCorner,
                                        at(kChangeCannonButton), 0, this, kZBack, true),
                               "changeCannonButton");
    changeCannonBox = named(UiSprite("itemShop_changeCannonBox-hd.png", kCorner,
                                     at(kChangeCannonBox), 0, this, kZBox, false),
                            "changeCannonBox");
    // All four choices are created, owned or not, and stay hidden. openCannonBox shows the owned
    // ones, so a cannon bought during this visit needs no new sprite.
    for (int c = 0; c < kCannons; ++c) {
        engine::Sprite* choice =
            named(UiSprite(cannonPicture(c), kMid, at(kCannonChoices[c]), 0, this, kZBox, false),
                  format_string("cannonChoice%d", c));
        if (choice) {
            choice->setScale(kChoiceScale);
            choice->setOpacity(c == cannonType ? kChoiceInUse : kChoiceOther);
        }
        cannonChoices[c] = choice;
    }

    for (int i = 0; i < kItems; ++i) {
        const ItemLayout& l = kItemLayout[i];
        items[i].priceLabel = named(UiLabel(format_string("%d", l.price), "ComboFont.fnt", 0.f,
                                            kMid, at(l.priceLabel), 0, this, kZGoods, true),
                                    format_string("%sPriceLabel", l.name));
        items[i].countLabel = named(UiLabel(format_string("X%d", items[i].count), "font002.fnt",
                                            0.f, kCorner, at(l.countLabel), 0, this, kZGoods, true),
                                    format_string("%sCountLabel", l.name));
        if (items[i].countLabel)
            items[i].countLabel->setScale(kCountScale);
    }
    cannonInUse = named(
        UiSprite(cannonPicture(cannonType), kCorner, at(kCannonInUse), 0, this, kZGoods, true),
        "cannonInUse");
    if (cannonInUse)
        cannonInUse->setScale(kCannonInUseScale);
    // With cannon 3 owned the next number would be 4, which has no picture. The min keeps the name
    // valid, and the sprite then simply stays hidden.
    nextCannon =
        named(UiSprite(cannonPicture(std::min(cannonOwned + 1, shop::kBestCannon)), kCorner,
                       at({kNextCannonX, kNextCannonYBuilt}), 0, this, kZGoods, false),
              "nextCannon");
    // With the best cannon owned no price label is made and cannonPriceLabel stays null; buyCannon
    // returns early in that state, before it would reach the label.
    if (cannonOwned >= shop::kBestCannon) {
        show(cannonBuyButton, false);
    } else {
        placeNextCannon(kNextCannonYBuilt);
        cannonPriceLabel = named(UiLabel(format_string("%d", shop::kCannonPrice), "ComboFont.fnt",
                                         0.f, kMid, at(kCannonPriceLabel), 0, this, kZGoods, true),
                                 "cannonPriceLabel");
    }

    noMoneyBox.box = named(
        UiSprite("itemShop_noMoney_bg-hd.png", kCorner, at({0, 0}), 0, this, kZNoMoney, false),
        "noMoneyBox");
    noMoneyBox.ok =
        named(UiSprite("shop_okBtn-hd.png", kCorner, at(kOkButton), 0, this, kZNoMoneyOk, false),
              "noMoneyOk");
    // An item that already reached its limit on an earlier visit loses its button and price at
    // once but keeps its count label.
    for (Item& item : items)
        if (!shop::itemOnSale(item.count)) {
            show(item.buyButton, false);
            show(item.priceLabel, false);
        }
    if (musicOn)
        SoundManager::sharedAudioPlayer()->playAudio("main");
    return true;
}

void ItemShopLayer::onExit() {
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::Layer::onExit();
}

void ItemShopLayer::playEffect(const char* name) const {
    shop::playEffect(soundOn, name);
}

bool ItemShopLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Read once before the chain, so one touch is judged by the state it found. The first matching
    // branch wins, and a purchase that opens the no-money box cannot also press its OK button.
    const bool noMoney = noMoneyBox.shown();
    if (!noMoney && shownAndHit(items[kShoe].buyButton, touch)) {
        buyShoe();
        // The cannon box closes after any attempt to buy, also when the purchase was refused or
        // could not be saved.
        closeCannonBox();
    } else if (!noMoney && shownAndHit(items[kLight].buyButton, touch)) {
        buyLight();
        closeCannonBox();
    } else if (!noMoney && !cannonBoxShown() && shownAndHit(items[kIce].buyButton, touch)) {
        // The open box covers part of the ice button.
        buyIce();
        closeCannonBox();
    } else if (!noMoney && shownAndHit(cannonBuyButton, touch)) {
        buyCannon();
        closeCannonBox();
    } else if (!noMoney && isTouchInsideCorner(backButton, touch)) {
        goBack();
    } else if (noMoney && isTouchInsideCorner(noMoneyBox.ok, touch)) {
        noMoneyBox.pressOk(soundOn);
    } else if (!noMoney && isTouchInsideCorner(changeCannonButton, touch)) {
        playEffect("btnClick");
        if (cannonBoxShown())
            closeCannonBox();
        else
            openCannonBox();
    } else {
        // Reached when no button was hit. A touch that misses the visible choices, even one on the
        // box's own background, falls through the loop and closes the box.
        for (int c = 0; c < kCannons; ++c) {
            engine::Sprite* choice = cannonChoices[c];
            if (!noMoney && choice && choice->isVisible() && isTouchCannon(choice, touch)) {
                playEffect("btnClick");
                changeCannon(c);
                return true;  // the box stays open
            }
        }
        closeCannonBox();
    }
    return true;
}

void ItemShopLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK)
        return;
    // The back key undoes one layer at a time: first the no-money box, then the cannon box, and it
    // leaves the shop when neither is open.
    if (noMoneyBox.shown())
        noMoneyBox.show(false);
    else if (cannonBoxShown())
        closeCannonBox();
    else
        goBack();
}

void ItemShopLayer::goBack() {
    hide_banner_Campaign();
    shop::goBackToShopHub(soundOn);
}

// Both buyers return at once on false, so a refusal leaves the files and the members untouched and
// only raises the box.
bool ItemShopLayer::coinsCover(int coins, int price) {
    if (shop::canPay(coins, price))
        return true;
    noMoneyBox.show(true);
    return false;
}

// The node's own visibility is the record of whether the box is open; there is no separate flag to
// keep in step.
bool ItemShopLayer::cannonBoxShown() const {
    return changeCannonBox && changeCannonBox->isVisible();
}

// Cannon numbers start at 0, so the bound is inclusive: with cannonOwned at 1, choices 0 and 1
// appear.
void ItemShopLayer::openCannonBox() {
    for (int c = 0; c <= cannonOwned && c < kCannons; ++c)
        show(cannonChoices[c], true);
    show(changeCannonBox, true);
}

// Harmless when the box is already closed, which is why onTouchBegan can call it after a purchase
// without asking.
void ItemShopLayer::closeCannonBox() {
    show(changeCannonBox, false);
    for (engine::Sprite* choice : cannonChoices)
        show(choice, false);
}

void ItemShopLayer::buyShoe() {
    buyItem(items[kShoe]);
}

void ItemShopLayer::buyLight() {
    buyItem(items[kLight]);
}

void ItemShopLayer::buyIce() {
    buyItem(items[kIce]);
}

void ItemShopLayer::buyItem(Item& item) {
    playEffect("btnClick");
    // Hiding the button is not enough, because the public buy methods can be called without a
    // touch. The limit is therefore tested again here.
    if (!shop::itemOnSale(item.count))
        return;
    UserFile user = UserFile::load();
    if (!coinsCover(user.coins(), item.price))
        return;
    // Kept in a local until the commit succeeds; raising item.count now would leave a wrong count
    // on screen and in memory after a failed save.
    const int count = item.count + 1;
    // The whole file is loaded again, so the fields this purchase does not touch are written back
    // as they were loaded.
    ItemFile file = ItemFile::load();
    // The default stands for ice, so a fourth item would need a case of its own or it would be
    // saved as ice.
    switch (item.field) {
        case ItemFile::kShoeCount:
            file.setShoeCount(count);
            break;
        case ItemFile::kLightCount:
            file.setLightCount(count);
            break;
        default:
            file.setIceCount(count);
            break;
    }
    user.setCoins(user.coins() - item.price);
    // Goods and balance go into one group so that neither can be saved without the other.
    SaveGroup purchase;
    purchase.add(file);
    purchase.add(user);
    if (!purchase.commit()) {
        saveNotice.tell();  // nothing was bought
        return;
    }
    item.count = count;
    coinCounter->reCount();
    flurry_useGold(item.tag);
    if (item.countLabel)
        item.countLabel->setString(format_string("X%d", item.count));
    // Asked again with the new count: the purchase that takes an item from 98 to 99 is its last,
    // and its button and price disappear straight away.
    if (!shop::itemOnSale(item.count)) {
        show(item.buyButton, false);
        show(item.priceLabel, false);
    }
}

// Cannons are sold strictly in order at one price: with cannon 1 as the best owned, this buys
// cannon 2.
void ItemShopLayer::buyCannon() {
    playEffect("btnClick");
    if (cannonOwned >= shop::kBestCannon)
        return;
    UserFile user = UserFile::load();
    if (!coinsCover(user.coins(), shop::kCannonPrice))
        return;
    const int owned = cannonOwned + 1;
    ItemFile file = ItemFile::load();
    // Both fields get the same number, because a bought cannon is put in use at once, whichever
    // one was in use before.
    file.setCannonType(owned);
    file.setCannonOwned(owned);
    user.setCoins(user.coins() - shop::kCannonPrice);
    SaveGroup purchase;
    purchase.add(file);
    purchase.add(user);
    if (!purchase.commit()) {
        saveNotice.tell();  // nothing was bought
        return;
    }
    cannonOwned = cannonType = owned;
    showCannonInUse(cannonType);
    coinCounter->reCount();
    flurry_useGold("CANNON");
    // Hidden first, as the last cannon has no successor. When one remains, placeNextCannon gives
    // the sprite its new picture and shows it again.
    show(nextCannon, false);
    if (cannonOwned >= shop::kBestCannon) {
        show(cannonBuyButton, false);
        show(cannonPriceLabel, false);
    } else {
        placeNextCannon(kNextCannonYBought);
    }
}

void ItemShopLayer::changeCannon(int type) {
    // Numbers up to cannonOwned count as owned, so this one comparison is the whole ownership
    // check.
    if (type < 0 || type > cannonOwned)
        return;
    ItemFile file = ItemFile::load();
    file.setCannonType(type);
    // No coins change hands, so the item file is saved alone and no group is needed. The member
    // and the picture follow only after the save.
    if (!file.save()) {
        saveNotice.tell();  // the cannon in use stays the one on disk
        return;
    }
    cannonType = type;
    showCannonInUse(type);
}

void ItemShopLayer::showCannonInUse(int type) {
    // The picture changes in place: a sprite made anew would draw over the no-money box.
    if (cannonInUse)
        cannonInUse->setTexture(cannonPicture(type));
    // The opacity is set on hidden choices too, so the box is already right the next time it
    // opens.
    for (int c = 0; c < kCannons; ++c)
        if (cannonChoices[c])
            cannonChoices[c]->setOpacity(c == type ? kChoiceInUse : kChoiceOther);
}

// Call it only while cannonOwned is below the best cannon, since the picture is chosen by
// cannonOwned + 1; with 3 owned it would ask for cannon 4.
void ItemShopLayer::placeNextCannon(float y) {
    if (!nextCannon)
        return;
    nextCannon->setTexture(cannonPicture(cannonOwned + 1));
    nextCannon->setPosition(at({kNextCannonX, y}));
    nextCannon->setVisible(true);
}
