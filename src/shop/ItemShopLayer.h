#pragma once
// The item shop: coins buy shoes, light and ice magic one at a time (a count of 99 is not
// raised), and the three better cannons one after another; the change-cannon box puts an owned
// cannon in use. Each purchase saves the goods in ITEM.plist and the balance in USER.plist as
// one group: a purchase that cannot be saved changes nothing and is told to the player.

#include <vector>

#include "app/Screen.h"
#include "data/SaveNotice.h"
#include "shop/ShopScreen.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class CoinSprite;

class ItemShopLayer final : public engine::Layer, public TouchTargets {
public:
    static constexpr int kCannons = 4;  // 0..3; cannon 0 is always owned

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "ItemShopLayer"; }

    void buyShoe();
    void buyLight();
    void buyIce();
    // Buys the next cannon and puts it in use.
    void buyCannon();
    // Puts an owned cannon in use.
    void changeCannon(int type);
    void goBack();

    // A 40 x 40 square centred on the sprite's position (the cannon choices).
    static bool isTouchCannon(const engine::Node* sprite, engine::Touch* touch);
    // The buttons and cannon choices a touch would reach now.
    std::vector<TouchTarget> touchTargets() const override;

private:
    friend struct ItemShopProbe;  // tests read the screen's state through it

    // One of the three battle items on sale.
    struct Item {
        int price = 0;
        size_t field = 0;  // its ITEM.plist field
        const char* tag = "";
        int count = 0;
        engine::Sprite* buyButton = nullptr;
        engine::Label* priceLabel = nullptr;
        engine::Label* countLabel = nullptr;
    };
    enum { kShoe, kLight, kIce, kItems };

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void buyItem(Item& item);
    // The no-money box when the coins do not cover `price`; true when they do.
    bool coinsCover(int coins, int price);
    void openCannonBox();
    void closeCannonBox();
    bool cannonBoxShown() const;
    // The cannon in use on screen: its picture and the choices' opacity.
    void showCannonInUse(int type);
    void placeNextCannon(float y);
    void playEffect(const char* name) const;

    Item items[kItems];
    int cannonType = 0;
    int cannonOwned = 0;
    bool musicOn = false, soundOn = false;

    // Children.
    engine::Sprite* backButton = nullptr;
    CoinSprite* coinCounter = nullptr;
    engine::Sprite* cannonBuyButton = nullptr;
    engine::Label* cannonPriceLabel = nullptr;
    engine::Sprite* cannonInUse = nullptr;
    engine::Sprite* nextCannon = nullptr;
    engine::Sprite* changeCannonButton = nullptr;
    engine::Sprite* changeCannonBox = nullptr;
    engine::Sprite* cannonChoices[kCannons] = {};
    shop::NoMoneyBox noMoneyBox;

    SaveFailureNotice saveNotice;
};
