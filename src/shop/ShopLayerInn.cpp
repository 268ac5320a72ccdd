// The soldier shop's inn: the nine slots, picking a soldier up and dragging it, hiring onto an
// open slot, selling into the stock area, unlocking slots, the confirm and no-money boxes, and
// the order in which a touch is tested.

#include "shop/ShopLayer.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "battle/FaceSprite.h"
#include "bridge/Bridge.h"
#include "data/SaveGroup.h"
#include "data/SoldierFile.h"
#include "data/UserFile.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "shop/FaceSprite_Shop.h"
#include "shop/ShopLayerLayout.h"
#include "shop/ShopRules.h"

using namespace shoplayout;

namespace {

// An empty open slot, as an unlock or a sale leaves it.
SoldierRecord openEmptySlot() {
    // Only the open flag is set. The rest stays at the record's defaults, so the slot holds no
    // soldier but can take one.
    SoldierRecord record;
    record.unlocked = "1";
    return record;
}

}  // namespace

// ---- building ----

void ShopLayer::buildBox() {
    // The box, its two buttons and the price label are built once, hidden, and serve both the sell
    // box and the no-money box. confirmBoxView and openNoMoneyBox set picture, anchor and places
    // on each opening.
    box = UiSprite("shop_sell_bg-hd.png", kCentre, at(kBoxFirst), 0, this, kBoxZ, false);
    box->setName("box");
    okButton = UiSprite("shop_okBtn-hd.png", kLowerLeft, at(kOkFirst), 0, this, kBoxButtonZ, false);
    okButton->setName("ok");
    cancelButton = UiSprite("shop_cancelBtn-hd.png", kLowerLeft, at(kCancelFirst), 0, this,
                            kBoxButtonZ, false);
    cancelButton->setName("cancel");
    priceLabel = UiLabel("300", "ComboFont.fnt", 0.f, kLowerLeft, at(kPriceLabel), 0, this,
                         kBoxButtonZ, false);
    priceLabel->setName("salePrice");
}

// Builds the nine faces from the saved soldier file and counts the locked slots on the way;
// placeUnlockButton needs that count, so it comes last. Faces are added without removing earlier
// ones, so this is a building step and not a redraw.
void ShopLayer::innView() {
    // 1.
    lockedSlots = 0;
    const SoldierFile soldiers = SoldierFile::load();
    // 2.
    for (int i = 1; i <= kInnSlots; ++i) {
        FaceSprite* face = FaceSprite::create();
        face->setAnchorPoint(kLowerLeft);
        face->setPosition(at(innSlot(i)));
        // Slots count from 1 on screen and in names, but from 0 in the file and in innFaces.
        const SoldierRecord slot = soldiers.slot(i - 1);
        if (slot.isEmpty()) {
            face->empty(slot.unlocked);
            if (!slot.isUnlocked())
                ++lockedSlots;
        } else {
            face->setData(slot.toSoldierString());
        }
        addChild(face, kFaceZ);
        face->setName(format_string("inn%d", i));
        innFaces[size_t(i - 1)] = face;
    }
    // 3.
    tabName = "general";
    setGeneral();
    // 4.
    placeUnlockButton();
}

// Replaces the button instead of changing it, because its picture depends on lockedSlots. Update
// lockedSlots before calling. At zero a hidden button is still made, so the pointer stays valid
// and isShown keeps it from being pressed.
void ShopLayer::placeUnlockButton() {
    if (unlockButton)
        unlockButton->removeFromParent();
    const bool shown = lockedSlots > 0;
    unlockButton = UiSprite(shop::unlockButtonPicture(lockedSlots), kLowerLeft,
                            at(shown ? kUnlockButton : kUnlockHidden), 0, this, kFrameZ, shown);
    unlockButton->setName("unlock");
}

// ---- touches ----

bool ShopLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Tests targets in a fixed order and stops at the first hit, so where areas overlap the
    // earlier one wins. The touch is claimed on every path, even when nothing was hit.
    if (leaving)
        return true;
    // 1. One action at a time: nothing while a box is open or a soldier is picked up.
    if (isBoxShown() || selectedStock || selectedInn)
        return true;
    // 2.
    if (isTouchInside2(backButton, touch)) {
        goBack();
        return true;
    }
    // 3.
    if (tabName == "hero" && isTouchInside2(generalTab, touch)) {
        clickSound();
        removeUnit();
        setGeneral();
        return true;
    }
    if (tabName == "general" && isTouchInside2(heroTab, touch)) {
        clickSound();
        removeUnit();
        setHero();
        return true;
    }
    // 4.
    for (int k = 1; k <= kStockSlots; ++k) {
        FaceSprite_Shop* icon = stockFaces[size_t(k - 1)];
        // A hired soldier's icon is hidden but stays in stockFaces, so the visibility test keeps
        // it from being picked up again.
        if (isShown(icon) && isTouchInside1(icon, touch)) {
            selectMode = "buy";
            selectedStock = icon;
            selectedStockSlot = k;
            pressFace();
            // Must follow pressFace, which goes through removeDragSprite and resets dragTouch to
            // -1. Set earlier, the id would be lost and the soldier could be neither moved nor
            // dropped.
            dragTouch = touch->getId();
            return true;
        }
    }
    // 5.
    for (int i = 1; i <= kInnSlots; ++i) {
        FaceSprite* face = innFaces[size_t(i - 1)];
        if (face && face->isIN() && isTouchInside1(face, touch)) {
            selectMode = "sell";
            selectedInn = face;
            selectedInnSlot = i;
            pressFace();
            dragTouch = touch->getId();
            return true;
        }
    }
    // 6.
    if (isShown(refreshButton) && isTouchInside2(refreshButton, touch)) {
        clickSound();
        refreshShop();
        return true;
    }
    // 7.
    if (isShown(unlockButton) && isTouchInside2(unlockButton, touch)) {
        clickSound();
        unlockSlot();
        return true;
    }
    // 8.
    if (isShown(nextButton) && isTouchInside2(nextButton, touch)) {
        clickSound();
        // Clamped at the last page: pressing next on page 6 gives min(7, 6) = 6. The previous
        // button stops at 1 in the same way.
        generalPage = std::min(generalPage + 1, shop::kGeneralPages);
        removeUnit();
        setGeneral();
        return true;
    }
    if (isShown(prevButton) && isTouchInside2(prevButton, touch)) {
        clickSound();
        generalPage = std::max(generalPage - 1, 1);
        removeUnit();
        setGeneral();
    }
    return true;
}

// Marks the chosen icon as pressed and creates the two figures. selectMode and the matching
// selection pointer must be set first, since the pointer is used without a null check.
void ShopLayer::pressFace() {
    engine::Vec2 from;
    std::string heroId;
    engine::Vec2 preview;
    if (selectMode == "buy") {
        selectedStock->pressIcon();
        from = selectedStock->getPosition();
        heroId = selectedStock->getImgNum();
        preview = kBuyPreview;
    } else {
        selectedInn->pressIcon();
        from = selectedInn->getPosition();
        heroId = selectedInn->getImgNum();
        preview = kSellPreview;
    }
    removeDragSprite();
    const std::string figure = format_string("man_%s-hd.png", heroId.c_str());
    // The icon's position already includes the screen margins, so it is used without at(). An icon
    // at height 274 puts the figure's centre at 354.
    dragSprite = UiSprite(figure, kCentre, {from.x, from.y + kDragLift}, 0, this, kDragZ, true);
    dragSprite->setName("drag");
    // Created hidden; confirmBoxView reveals it when the sell box opens.
    previewSprite = UiSprite(figure, kLowerLeft, at(preview), 0, this, kPreviewZ, false);
    previewSprite->setName("preview");
}

void ShopLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (isBoxShown() || !dragSprite || touch->getId() != dragTouch)
        return;
    const engine::Vec2 p = hitTestPoint(touch);
    // Node positions include the margins, so they are added to the touch point here, as they are
    // to kSellLine in onTouchEnded.
    dragSprite->setPosition(p.x + float(g_nMargin_x), p.y + kDragLift + float(g_nMargin_y));
}

void ShopLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (leaving)
        return;
    // With a box open, a lift of any finger counts as a press on the box; dragTouch is not
    // compared.
    if (isBoxShown()) {
        touchUpWithBox(touch);
        return;
    }
    // 1.
    if (!dragSprite || touch->getId() != dragTouch)
        return;
    // 2.
    if (selectMode == "buy") {
        // The finger, not the figure floating above it, must be over the slot. Only an open slot
        // without a soldier accepts the drop, so an occupied one is not overwritten.
        for (int i = 1; i <= kInnSlots; ++i) {
            FaceSprite* face = innFaces[size_t(i - 1)];
            if (isTouchInside1(face, touch) && !face->isIN() && face->Enabled()) {
                dropSlot = i;
                pendingCost = str2int(selectedStock->getPrice());
                confirmBoxView();
                return;
            }
        }
        dropSelection();
        return;
    }
    // 3.
    if (dragSprite->getPositionY() < kSellLine + float(g_nMargin_y)) {
        dropSlot = selectedInnSlot;
        confirmBoxView();
        return;
    }
    dropSelection();
}

void ShopLayer::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    // Once a box is open, the selection belongs to it and is cleared by its buttons or the back
    // key.
    if (!isBoxShown() && dragSprite && touch->getId() == dragTouch)
        dropSelection();
}

void ShopLayer::touchUpWithBox(engine::Touch* touch) {
    // 1.
    if (isShown(okButton) && isTouchInside2(okButton, touch)) {
        clickSound();
        // boxKind must be read before closeBox resets it. The no-money box may come from a failed
        // hire, which leaves selectedStock set, or from an unlock, where nothing is selected;
        // hence the null check.
        if (boxKind == BoxKind::Sell) {
            dataFileUpdate(dropSlot);
        } else {
            if (selectedStock) {
                selectedStock->releaseIcon();
                selectedStock = nullptr;
            }
            removeDragSprite();
        }
        closeBox();
        return;
    }
    // 2.
    if (isShown(cancelButton) && isTouchInside2(cancelButton, touch)) {
        clickSound();
        dropSelection();
        closeBox();
    }
    // 3. Elsewhere the box stays open.
}

void ShopLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK || leaving)
        return;
    // The back key acts as cancel while a box is open, and leaves the shop only when none is.
    if (isBoxShown()) {
        dropSelection();
        closeBox();
        return;
    }
    goBack();
}

// ---- the drop and the boxes ----

void ShopLayer::confirmBoxView() {
    // 1.
    if (dragSprite)
        dragSprite->setVisible(false);
    // Hiring asks for no confirmation: if the counter shows enough coins, the drop buys at once.
    // The caller must have set dropSlot, and for a purchase pendingCost.
    if (selectMode == "buy") {
        // 2.
        if (shop::canPay(coinCounter_->getCoin(), pendingCost)) {
            dataFileUpdate(dropSlot);
            return;
        }
        // 3.
        selectedStock->releaseIcon();
        // selectedStock stays set while the box is open; OK or the back key clears it.
        openNoMoneyBox(true);
        return;
    }
    // 4.
    boxKind = BoxKind::Sell;
    box->setTexture("shop_sell_bg-hd.png");
    box->setAnchorPoint(kLowerLeft);
    box->setPosition(at(kSellBox));
    box->setVisible(true);
    okButton->setPosition(at(kSellOk));
    okButton->setVisible(true);
    cancelButton->setPosition(at(kSellCancel));
    cancelButton->setVisible(true);
    if (previewSprite)
        previewSprite->setVisible(true);
    // sell computes the payout from the same price with the same function, so the amount shown is
    // the amount paid.
    priceLabel->setString(format_string("%d", shop::salePrice(str2int(selectedInn->getPrice()))));
    priceLabel->setVisible(true);
}

// A failed drop puts the box by its lower left corner at the origin, a failed unlock centres it at
// (480, 320). Cancel is hidden because there is nothing to choose.
void ShopLayer::openNoMoneyBox(bool fromDrop) {
    boxKind = BoxKind::NoMoney;
    box->setTexture("shop_noMoney_bg-hd.png");
    box->setAnchorPoint(fromDrop ? kLowerLeft : kCentre);
    box->setPosition(at(fromDrop ? kNoMoneyFromDrop : kNoMoneyCentred));
    box->setVisible(true);
    okButton->setPosition(at(kNoMoneyOk));
    okButton->setVisible(true);
    cancelButton->setVisible(false);
}

// Hides the nodes only. The selection is left alone, so callers must clear it themselves or later
// touches stay blocked.
void ShopLayer::closeBox() {
    boxKind = BoxKind::None;
    box->setVisible(false);
    okButton->setVisible(false);
    cancelButton->setVisible(false);
    priceLabel->setVisible(false);
    if (previewSprite)
        previewSprite->setVisible(false);
}

// Can be called with nothing selected. selectedStockSlot keeps its old value until the next
// pick-up overwrites it.
void ShopLayer::dropSelection() {
    if (selectedStock) {
        selectedStock->releaseIcon();
        selectedStock = nullptr;
    }
    if (selectedInn) {
        selectedInn->releaseIcon();
        selectedInn = nullptr;
    }
    selectedInnSlot = 0;
    removeDragSprite();
}

void ShopLayer::removeDragSprite() {
    // Loops over the addresses of the members so that the members themselves become null, not
    // copies of them.
    for (engine::Sprite** sprite : {&dragSprite, &previewSprite})
        if (*sprite) {
            (*sprite)->removeFromParent();
            *sprite = nullptr;
        }
    dragTouch = -1;
}

// ---- committing ----

void ShopLayer::dataFileUpdate(int slot) {
    // dropSlot starts at 0, and slot - 1 indexes both the file and innFaces, so anything outside
    // 1..9 is ignored.
    if (slot < 1 || slot > kInnSlots)
        return;
    if (selectMode == "buy" && selectedStock)
        hire(slot);
    else if (selectMode == "sell" && selectedInn)
        sell(slot);
}

// Prepares coins, inn and stock list in memory, commits them as one group, and only then touches
// the screen, so a failed save needs no screen changes undone beyond the pick-up.
void ShopLayer::hire(int slot) {
    // 1.
    const int price = str2int(selectedStock->getPrice());
    UserFile user = UserFile::load();
    // Checked again against the saved balance, as confirmBoxView only looked at the counter. A
    // negative price is refused because subtracting it would add coins.
    if (price < 0 || !shop::canPay(user.coins(), price)) {
        // The saved balance is below what the counter showed: nothing is bought.
        selectedStock->releaseIcon();
        openNoMoneyBox(true);
        return;
    }
    user.setCoins(user.coins() - price);
    // 3.
    SoldierRecord hired = SoldierRecord::fromSoldierString(selectedStock->returnData());
    hired.unlocked = "1";
    SoldierFile soldiers = SoldierFile::load();
    soldiers.setSlot(slot - 1, hired);
    // 5. The coins, the inn and the restocked list change together.
    SaveGroup group;
    group.add(user);
    group.add(kSoldierFile, soldiers.values());
    // Must run before the commit, and while selectedStockSlot still names the hired soldier's
    // slot.
    refreshUnit(group);
    if (!commit(group)) {
        dropSelection();
        return;
    }
    // 2.
    flurry_useGold("HERO");
    innFaces[size_t(slot - 1)]->setData(hired.toSoldierString());
    // The icon is only hidden; the replacement saved by refreshUnit is not drawn here.
    selectedStock->setVisible(false);
    coinSound();
    coinCounter_->reCount();
    coinBalance = coinCounter_->getCoin();
    // 4.
    selectedStock->releaseIcon();
    selectedStock = nullptr;
    selectedInnSlot = 0;
    removeDragSprite();
}

void ShopLayer::sell(int slot) {
    // Read before the face is emptied below. The slot passed in is the selected face's own, so
    // file and screen change the same place.
    const int price = str2int(selectedInn->getPrice());
    // 1.
    SoldierFile soldiers = SoldierFile::load();
    // The whole record is replaced but stays open, so the slot can take a new soldier without
    // being unlocked again.
    soldiers.setSlot(slot - 1, openEmptySlot());
    // 2.
    UserFile user = UserFile::load();
    user.setCoins(shop::addCoins(user.coins(), shop::salePrice(price)));
    SaveGroup group;
    group.add(kSoldierFile, soldiers.values());
    group.add(user);
    if (!commit(group)) {
        dropSelection();
        return;
    }
    coinCounter_->reCount();
    coinBalance = coinCounter_->getCoin();
    // 3.
    FaceSprite* face = selectedInn;
    face->empty("1");
    face->releaseIcon();
    if (face->getLevelLabel())
        face->getLevelLabel()->setVisible(false);
    selectedInnSlot = 0;
    selectedInn = nullptr;
    removeDragSprite();
    coinSound();
}

void ShopLayer::unlockSlot() {
    // 1.
    pendingCost = shop::unlockCost(lockedSlots);
    // 2.
    UserFile user = UserFile::load();
    const int coins = user.coins();
    // The price follows from the number of slots still locked. No soldier is selected here, so the
    // no-money box is centred.
    if (!shop::canPay(coins, pendingCost)) {
        openNoMoneyBox(false);
        return;
    }
    // 3.
    SoldierFile soldiers = SoldierFile::load();
    int slot = 0;
    // Stops at the first locked slot: with 1 to 3 open and 4 to 9 locked, slot becomes 4 and
    // lockedSlots later falls from 6 to 5.
    for (int i = 1; i <= kInnSlots && !slot; ++i) {
        const SoldierRecord record = soldiers.slot(i - 1);
        if (record.isEmpty() && !record.isUnlocked())
            slot = i;
    }
    if (!slot) {
        // The file has no locked slot left: nothing to unlock.
        lockedSlots = 0;
        placeUnlockButton();
        return;
    }
    soldiers.setSlot(slot - 1, openEmptySlot());
    // 5. The open slot and the coins change together.
    user.setCoins(coins - pendingCost);
    SaveGroup group;
    group.add(kSoldierFile, soldiers.values());
    group.add(user);
    // Returning here leaves the face, lockedSlots and the button as they were, matching the
    // unchanged files.
    if (!commit(group))
        return;
    innFaces[size_t(slot - 1)]->empty("1");
    // 4.
    lockedSlots -= 1;
    placeUnlockButton();
    coinCounter_->reCount();
    coinBalance = coinCounter_->getCoin();
}
