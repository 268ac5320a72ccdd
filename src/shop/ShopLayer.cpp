// The soldier shop's frame, its tabs and pages, and the stock lists: generated, stored,
// restocked after a hire and refreshed for coins.

#include "shop/ShopLayer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "data/SaveGroup.h"
#include "data/UserFile.h"
#include "engine/core/Director.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "shop/FaceSprite_Shop.h"
#include "shop/ShopLayerLayout.h"
#include "shop/ShopRules.h"

using namespace shoplayout;

namespace {

// Pages 1 and 2 share the first picture, 3 and 4 the second, and later pages the third.
const char* refreshPicture(int page) {
    if (page <= 2)
        return "shop_refresh_1-hd.png";
    if (page <= 4)
        return "shop_refresh_2-hd.png";
    return "shop_refresh_3-hd.png";
}
constexpr char kHeroRefresh[] = "shop_refresh_4-hd.png";

// The map number of topStage: the text before "_".
int topMapOf(const UserFile& user) {
    // A user without the field counts as being at "1_1", which gives map 1; a stored "4_2" gives
    // 4.
    const std::string text =
        user.hasField(UserFile::kTopStage) ? user.values()[UserFile::kTopStage].asString() : "1_1";
    return str2int(Util2::split(text, "_", true)[0]);
}

PArray toPArray(const std::array<std::string, ShopLayer::kStockSlots>& list) {
    return PArray(list.begin(), list.end());
}

}  // namespace

engine::Scene* ShopLayer::scene() {
    return screenScene<ShopLayer>();
}

// Page 3 is kept in "general_3.plist". Each page has its own file, so turning pages does not
// disturb the stock of the others.
std::string ShopLayer::generalListName(int page) {
    return format_string("general_%d.plist", page);
}

bool ShopLayer::init() {
    if (!Layer::init())
        return false;
    // 1.
    Util2::setScaleNode(this);
    const ScreenListeners listeners = addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); });
    // The cancel handler is attached separately because addScreenEvents is given only the began,
    // moved and ended phases and the key.
    listeners.touch->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    // 2.
    const UserFile user = UserFile::load();
    coinBalance = user.coins();
    // generalPage has to be set before setGeneral runs, as it decides the arrows, the refresh
    // picture and the list file.
    generalPage = shop::initialGeneralPage(topMapOf(user));
    // 3.
    sendLog(300, 0, coinBalance, -1, -1, -1);
    flurry_hero(300, 0, coinBalance, -1);
    // 4.
    buildFrame();
    buildBox();
    innView();
    // 5.
    coinCounter_ = CoinSprite::create("coin_img-hd.png");
    coinCounter_->coinCount(true);
    coinCounter_->setAnchorPoint(kLowerLeft);
    coinCounter_->setPosition(at(kCoinCounter));
    addChild(coinCounter_, kFrameZ);
    coinCounter_->setName("coinCounter");
    // 6.
    soundOn = OptionFile::load().sound();
    return true;
}

void ShopLayer::buildFrame() {
    UiSprite("shop_bg-hd.png", kLowerLeft, at({0, 0}), 0, this, kFrameZ, true)
        ->setName("background");
    backButton = UiSprite("shop_back-hd.png", kLowerLeft, at(kBackButton), 0, this, kFrameZ, true);
    backButton->setName("back");
    // The general tab starts in its pressed picture and the hero tab in its released one;
    // setGeneral and setHero swap the textures afterwards.
    generalTab = UiSprite("shop_general_btn_down-hd.png", kLowerLeft, at(kGeneralTab), 0, this,
                          kFrameZ, true);
    generalTab->setName("generalTab");
    heroTab = UiSprite("shop_hero_btn_up-hd.png", kLowerLeft, at(kHeroTab), 0, this, kFrameZ, true);
    heroTab->setName("heroTab");
    prevButton =
        UiSprite("campain_prevBtn-hd.png", kLowerLeft, at(kPrevButton), 0, this, kFrameZ, true);
    prevButton->setName("prevPage");
    nextButton = UiSprite("campain_nextBtn-hd.png", kLowerLeft, at(kNextButton), 0, this,
                          kNextButtonZ, true);
    nextButton->setName("nextPage");
}

void ShopLayer::onExit() {
    Layer::onExit();
    // Read from the file and not from coinBalance, so the log gets the balance as it was saved.
    const int coins = UserFile::load().coins();
    sendLog(300, 1, coins, -1, -1, -1);
    flurry_hero(300, 1, coins, -1);
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void ShopLayer::goBack() {
    // Without this a second call would pop another scene from the stack.
    if (leaving)
        return;
    leaving = true;
    clickSound();
    engine::Director* director = engine::Director::getInstance();
    director->popScene();
    director->pushScene(nav::shopHub());
}

// ---- tabs and pages ----

void ShopLayer::placeRefreshButton(const char* picture) {
    // The old button is replaced, not given a new texture. The new one starts visible, which also
    // undoes the hiding that refreshShop may have done.
    if (refreshButton)
        refreshButton->removeFromParent();
    refreshButton = UiSprite(picture, kLowerLeft, at(kRefreshButton), 0, this, kFrameZ, true);
    refreshButton->setName("refresh");
}

// Does not clear the old stock icons: call removeUnit first when some are on screen, as
// refreshShop does, or the new icons are added over them and the old pointers are lost.
void ShopLayer::setGeneral() {
    // 1.
    prevButton->setVisible(true);
    // Both arrows are shown before the end pages hide theirs, because the hero tab or another page
    // may have left either one hidden.
    nextButton->setVisible(true);
    // 2.
    placeRefreshButton(refreshPicture(generalPage));
    if (generalPage == 1)
        prevButton->setVisible(false);
    if (generalPage == shop::kGeneralPages)
        nextButton->setVisible(false);
    // 3.
    tabName = "general";
    // tabName must already be set when the stock is loaded below, since listName, readStoredList
    // and drawRecord all choose by it.
    generalTab->setTexture("shop_general_btn_down-hd.png");
    heroTab->setTexture("shop_hero_btn_up-hd.png");
    // 4.
    if (hasFile(listName()))
        loadGeneralShop();
    else
        generalShopRefresh();
}

void ShopLayer::setHero() {
    // 1.
    prevButton->setVisible(false);
    // The hero tab has a single list, so there is nothing to page through.
    nextButton->setVisible(false);
    placeRefreshButton(kHeroRefresh);
    // 2.
    tabName = "hero";
    generalTab->setTexture("shop_general_btn_up-hd.png");
    heroTab->setTexture("shop_hero_btn_down-hd.png");
    // 3.
    if (hasFile(kHeroList))
        loadHeroShop();
    else
        heroShopRefresh();
}

void ShopLayer::removeUnit() {
    // The loop takes the pointers by reference so that each slot really becomes null; refreshUnit
    // and stockFace rely on null meaning an empty slot.
    for (FaceSprite_Shop*& icon : stockFaces)
        if (icon) {
            icon->removeFromParent();
            icon = nullptr;
        }
}

// ---- stock lists ----

std::string ShopLayer::listName() const {
    // Every tab name other than "hero" is treated as the general tab.
    return tabName == "hero" ? std::string(kHeroList) : generalListName(generalPage);
}

// Checks a stored list against the rules of the current tab and page. On false the array may be
// partly filled, so a caller must not use it as it stands.
bool ShopLayer::readStoredList(std::array<std::string, kStockSlots>& list) const {
    const PArray stored = LoadPList(listName());
    // A list that is too short is refused; entries beyond the last slot are ignored.
    if (stored.size() < size_t(kStockSlots))
        return false;
    const bool hero = tabName == "hero";
    for (size_t k = 0; k < size_t(kStockSlots); ++k) {
        list[k] = stored[k].asString();
        if (hero && k == 0)
            continue;  // the hero tab's first slot sells nothing; its string is never read
        if (stored[k].isArray() || (hero ? !shop::isHeroStockRecord(list[k])
                                         : !shop::isGeneralStockRecord(generalPage, list[k])))
            return false;
    }
    return true;
}

std::string ShopLayer::drawRecord() const {
    // The hero rule gets one random number, while the general rule gets the generator itself and
    // can draw as often as it needs.
    if (tabName == "hero")
        return shop::heroStockRecord(engine::random32());
    return shop::generalStockRecord(generalPage, engine::random32);
}

std::array<std::string, ShopLayer::kStockSlots> ShopLayer::drawList() const {
    std::array<std::string, kStockSlots> list;
    // The hero tab's first slot holds no soldier.
    const size_t first = tabName == "hero" ? 1 : 0;
    // A placeholder that keeps the stored list at full length on the hero tab. On the general tab
    // the loop starts at 0 and overwrites it.
    list[0] = "0";
    for (size_t k = first; k < list.size(); ++k)
        list[k] = drawRecord();
    return list;
}

// Slots count from 1 and stockFaces from 0, so slot 1 is kept at index 0. The pointer is only a
// reference to a child of this layer, and a previous icon in the slot is not removed.
FaceSprite_Shop* ShopLayer::buildStockIcon(int slot, const std::string& record) {
    FaceSprite_Shop* icon = FaceSprite_Shop::create();
    icon->setAnchorPoint(kLowerLeft);
    icon->setPosition(at(stockSlot(slot)));
    icon->setData(record);
    addChild(icon, kFrameZ);
    icon->setName(format_string("stock%d", slot));
    stockFaces[size_t(slot - 1)] = icon;
    return icon;
}

void ShopLayer::showList(const std::array<std::string, kStockSlots>& list) {
    // The hero tab starts at slot 2, so its stockFaces[0] stays null and the placeholder never
    // gets an icon.
    const int first = tabName == "hero" ? 2 : 1;
    for (int k = first; k <= kStockSlots; ++k)
        buildStockIcon(k, list[size_t(k - 1)]);
}

void ShopLayer::saveList(const std::array<std::string, kStockSlots>& list) const {
    // Only the stock changes here, no coins: a list that cannot be saved is drawn again the
    // next time its page is shown.
    if (!SavePList(listName(), toPArray(list)))
        std::fprintf(stderr, "%s: the stock list could not be saved (%s)\n", listName().c_str(),
                     std::strerror(errno));
}

void ShopLayer::loadGeneralShop() {
    std::array<std::string, kStockSlots> list;
    if (!readStoredList(list)) {
        std::fprintf(stderr, "%s: not a stock list of this page, drawn anew\n", listName().c_str());
        // The refresh both shows a new list and saves it over the unusable one. The return is
        // needed, or the rejected list would be shown as well.
        generalShopRefresh();
        return;
    }
    showList(list);
}

void ShopLayer::loadHeroShop() {
    std::array<std::string, kStockSlots> list;
    if (!readStoredList(list)) {
        std::fprintf(stderr, "%s: not a stock list of the hero tab, drawn anew\n",
                     listName().c_str());
        heroShopRefresh();
        return;
    }
    showList(list);
}

void ShopLayer::generalShopRefresh() {
    const auto list = drawList();
    // Shown before it is saved, as no coins depend on it: the player sees stock even if the save
    // fails. refreshShop, which takes coins, works the other way round.
    showList(list);
    saveList(list);
}

void ShopLayer::heroShopRefresh() {
    const auto list = drawList();
    showList(list);
    saveList(list);
}

// Draws a new record for the selected slot and adds the list to the caller's group. It neither
// commits nor changes the icons, so the new record is saved together with whatever else the caller
// puts in the group.
void ShopLayer::refreshUnit(SaveGroup& group) {
    std::array<std::string, kStockSlots> list;
    // If the stored list cannot be used, it is rebuilt from the icons on screen, with "0" for an
    // empty slot, so the other slots keep what the player sees.
    if (!readStoredList(list))
        for (size_t k = 0; k < list.size(); ++k)
            list[k] = stockFaces[k] ? stockFaces[k]->returnData() : std::string("0");
    // selectedStockSlot counts from 1 and is not checked here; a value of 0 would index outside
    // the array.
    list[size_t(selectedStockSlot - 1)] = drawRecord();
    group.add(listName(), toPArray(list));
}

void ShopLayer::refreshShop() {
    // 1.
    coinBalance = UserFile::load().coins();
    // 2.
    const int cost = shop::refreshCost(tabName == "hero", generalPage);
    // Stored before the test, so it is also set when the no-money box opens.
    pendingCost = cost;
    if (!shop::canRefresh(coinBalance, cost)) {
        // 4.
        openNoMoneyBox(false);
        return;
    }
    // 3. The fresh list and the coins are saved together before the list is shown.
    const auto list = drawList();
    UserFile user = UserFile::load();
    user.setCoins(coinBalance - cost);
    SaveGroup group;
    group.add(listName(), toPArray(list));
    group.add(user);
    // On failure the old icons, the list on screen and coinBalance all stay as they were.
    if (!commit(group))
        return;
    // The old icons have to go first, because setHero or setGeneral then reads the list just saved
    // and fills the same slots.
    removeUnit();
    if (tabName == "hero")
        setHero();
    else
        setGeneral();
    coinBalance -= cost;
    // Has to follow setHero or setGeneral, which make a new, visible refresh button; hiding it
    // earlier would have no effect. The test uses the balance after payment.
    refreshButton->setVisible(cost < coinBalance);
    coinCounter_->reCount();
}

// ---- shared helpers ----

bool ShopLayer::commit(SaveGroup& group) const {
    // Without a player there is no balance to change: saving would make a nameless one.
    const bool noPlayer = group.contains(kUserFile) && !hasFile(kUserFile);
    // The player check applies only to groups that contain the user file; a group of stock lists
    // alone is committed even without a player.
    if (!noPlayer && group.commit())
        return true;
    // The errno text is used only after a failed commit. Without a player nothing was attempted,
    // so errno would say nothing about the cause.
    std::fprintf(
        stderr, "soldier shop: %s\n",
        noPlayer ? "no player yet, nothing saved"
                 : (std::string("the change could not be saved: ") + std::strerror(errno)).c_str());
    engine::showMessageBox(kShopNotSaved, "");
    return false;
}

void ShopLayer::clickSound() const {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("btnClick", "wav");
}

void ShopLayer::coinSound() const {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("coinSound", "wav");
}

bool ShopLayer::isTouchInside2(const engine::Node* sprite, engine::Touch* touch) const {
    return sprite && isTouchInsideCorner(sprite, touch);
}

bool ShopLayer::isTouchInside1(const engine::Node* face, engine::Touch* touch) const {
    return face && isTouchInsideCorner(face, touch);
}

bool ShopLayer::isShown(const engine::Node* node) const {
    return node && node->isVisible();
}

// Takes slot numbers from 1. A number outside the range gives null instead of a bad index, and so
// does an empty slot, such as the first one on the hero tab.
FaceSprite_Shop* ShopLayer::stockFace(int slot) const {
    return slot >= 1 && slot <= kStockSlots ? stockFaces[size_t(slot - 1)] : nullptr;
}

// The same rule for the inn's slots, with kInnSlots as the limit.
FaceSprite* ShopLayer::innFace(int slot) const {
    return slot >= 1 && slot <= kInnSlots ? innFaces[size_t(slot - 1)] : nullptr;
}

bool ShopLayer::isBoxShown() const {
    return isShown(box);
}
