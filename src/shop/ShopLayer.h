#pragma once
// The soldier shop. Its upper half is the inn, the player's nine soldier slots; its lower half
// is the stock, five soldiers for sale on the general tab (six price pages) or the hero tab.
// A stock soldier dragged onto an open inn slot is hired; an inn soldier dragged down into the
// stock is sold for a quarter of its price after a confirm box; locked inn slots are unlocked
// and the stock refreshed for coins. Every change of coins, inn and stock is saved as one group
// before the screen shows it; a group that cannot be saved changes nothing and says so.

#include <array>
#include <string>

#include "app/Screen.h"
#include "engine/core/Types.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class CoinSprite;
class FaceSprite;
class FaceSprite_Shop;
class SaveGroup;

// What a player is told when a purchase, refresh, hire, sale or unlock could not be saved.
inline constexpr char kShopNotSaved[] =
    "This could not be saved, so nothing was bought or sold and your coins are as they were. "
    "Please check the free storage and try again.";

class ShopLayer final : public engine::Layer {
public:
    static constexpr int kStockSlots = 5;
    static constexpr int kInnSlots = 9;
    // A sale is offered when the soldier is dropped below this height (the stock area).
    static constexpr float kSellLine = 300.f;

    enum class BoxKind { None, Sell, NoMoney };

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "ShopLayer"; }

    // ---- frame, tabs and stock ----
    void setGeneral();
    void setHero();
    void loadGeneralShop();
    void loadHeroShop();
    void generalShopRefresh();
    void heroShopRefresh();
    void refreshShop();
    // Restocks the sold slot `selectedStockSlot` of the stored list, as part of the hire's group.
    void refreshUnit(SaveGroup& group);
    void removeUnit();
    void goBack();

    // ---- inn, hiring and selling ----
    void innView();
    void pressFace();
    void confirmBoxView();
    void dataFileUpdate(int slot);
    void unlockSlot();

    // The stock list file of general page 1..6 ("general_%d.plist") and of the hero tab.
    static std::string generalListName(int page);
    static constexpr char kHeroList[] = "hero.plist";

    // ---- what the tests read ----
    const std::string& getTabName() const { return tabName; }
    int getGeneralPage() const { return generalPage; }
    int getCoinBalance() const { return coinBalance; }
    int getPendingCost() const { return pendingCost; }
    int getLockedSlots() const { return lockedSlots; }
    int getDropSlot() const { return dropSlot; }
    const std::string& getSelectMode() const { return selectMode; }
    FaceSprite_Shop* stockFace(int slot) const;  // slot 1..5; null when the slot shows nothing
    FaceSprite* innFace(int slot) const;         // slot 1..9
    FaceSprite_Shop* getSelectedStock() const { return selectedStock; }
    FaceSprite* getSelectedInn() const { return selectedInn; }
    BoxKind getBoxKind() const { return boxKind; }
    bool isBoxShown() const;
    engine::Sprite* getBox() const { return box; }
    engine::Sprite* getOkButton() const { return okButton; }
    engine::Sprite* getCancelButton() const { return cancelButton; }
    engine::Label* getPriceLabel() const { return priceLabel; }
    engine::Sprite* getBackButton() const { return backButton; }
    engine::Sprite* getGeneralTab() const { return generalTab; }
    engine::Sprite* getHeroTab() const { return heroTab; }
    engine::Sprite* getRefreshButton() const { return refreshButton; }
    engine::Sprite* getPrevButton() const { return prevButton; }
    engine::Sprite* getNextButton() const { return nextButton; }
    engine::Sprite* getUnlockButton() const { return unlockButton; }
    engine::Sprite* getDragSprite() const { return dragSprite; }
    engine::Sprite* getPreviewSprite() const { return previewSprite; }
    CoinSprite* coinCounter() const { return coinCounter_; }

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // A finger that never lifts (the app went to the background) puts its soldier back, or the
    // shop would wait for a drop that never comes.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void touchUpWithBox(engine::Touch* touch);
    // Corner rule on the node's unscaled content size; a missing node never hits.
    bool isTouchInside2(const engine::Node* sprite, engine::Touch* touch) const;
    bool isTouchInside1(const engine::Node* face, engine::Touch* touch) const;
    bool isShown(const engine::Node* node) const;

    void buildFrame();
    void buildBox();
    FaceSprite_Shop* buildStockIcon(int slot, const std::string& record);
    void placeRefreshButton(const char* picture);
    void placeUnlockButton();
    // The stored list of the tab and page on show when it holds what generating could have
    // given, else false (and the list is drawn anew).
    bool readStoredList(std::array<std::string, kStockSlots>& list) const;
    std::array<std::string, kStockSlots> drawList() const;
    std::string drawRecord() const;
    std::string listName() const;
    void showList(const std::array<std::string, kStockSlots>& list);
    void saveList(const std::array<std::string, kStockSlots>& list) const;

    void hire(int slot);
    void sell(int slot);
    void openNoMoneyBox(bool fromDrop);
    void closeBox();
    // Undoes a pick-up: the icon or face shown in full again, the figure taken away.
    void dropSelection();
    void removeDragSprite();
    void clickSound() const;
    void coinSound() const;
    // Commits the group; when it fails the player is told and the answer is false.
    bool commit(SaveGroup& group) const;

    // ---- frame, tabs and stock ----
    std::string tabName = "general";
    int generalPage = 1;
    int coinBalance = 0;
    int pendingCost = 0;
    std::array<FaceSprite_Shop*, kStockSlots> stockFaces{};  // children
    bool soundOn = false;
    // Set once the way back was taken: further touches and keys do nothing.
    bool leaving = false;

    // ---- inn ----
    std::string selectMode;
    FaceSprite_Shop* selectedStock = nullptr;
    int selectedStockSlot = 0;
    FaceSprite* selectedInn = nullptr;
    int selectedInnSlot = 0;
    int dropSlot = 0;
    int lockedSlots = 0;
    BoxKind boxKind = BoxKind::None;
    std::array<FaceSprite*, kInnSlots> innFaces{};  // children
    engine::Sprite* dragSprite = nullptr;           // child while a soldier is picked up
    engine::Sprite* previewSprite = nullptr;        // child while a soldier is picked up
    // The finger that picked the soldier up; other fingers do not move or drop it.
    int dragTouch = -1;

    // ---- nodes of the frame (children) ----
    engine::Sprite* backButton = nullptr;
    engine::Sprite* generalTab = nullptr;
    engine::Sprite* heroTab = nullptr;
    engine::Sprite* refreshButton = nullptr;
    engine::Sprite* prevButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* unlockButton = nullptr;
    engine::Sprite* box = nullptr;
    engine::Sprite* okButton = nullptr;
    engine::Sprite* cancelButton = nullptr;
    engine::Label* priceLabel = nullptr;
    CoinSprite* coinCounter_ = nullptr;
};
