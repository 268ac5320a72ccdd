#pragma once
// The shop hub: three doors to the soldier, item and upgrade shops. Touching one plays the door
// animation (the buttons and their frame fly up, a shopkeeper walks off, a light falls where
// the keeper stood) and opens that shop once the chosen button has left the screen.

#include "app/Screen.h"

namespace engine {
class Sprite;
}  // namespace engine

class CoinSprite;

class SelectShop final : public engine::Layer {
public:
    // The door animation: 0.7 s for the buttons, 0.5 s for the shopkeeper.
    static constexpr float kDoorSeconds = 0.7f;
    static constexpr float kKeeperSeconds = 0.5f;

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "SelectShop"; }

    void goSoldierShop();
    void goItemShop();
    void goUpgradeShop();
    void openSoldierShop();
    void openItemShop();
    void openUpgradeShop();
    void goBack();

    // Corner rule (the main-menu button) and centre rule (the three shop buttons).
    bool isTouchInside(const engine::Node* sprite, engine::Touch* touch) const;
    bool isTouchInside2(const engine::Node* sprite, engine::Touch* touch) const;

    // ---- what the tests read ----
    // "background", "mainMenu", "frame", "soldierShop", "itemShop", "upgradeShop",
    // "leftKeeper", "rightKeeper", "curtain", "light" (once added).
    engine::Sprite* part(const char* name) const;
    CoinSprite* coinCounter() const { return coinCounter_; }
    bool isLeaving() const { return leaving; }

private:
    enum class Door { Soldier, Item, Upgrade };
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void openDoor(Door door);
    void openShop(engine::Scene* (*destination)());
    void clickSound() const;

    engine::Sprite* mainMenuButton = nullptr;
    engine::Sprite* frame = nullptr;
    engine::Sprite* soldierButton = nullptr;
    engine::Sprite* itemButton = nullptr;
    engine::Sprite* upgradeButton = nullptr;
    engine::Sprite* leftKeeper = nullptr;
    engine::Sprite* rightKeeper = nullptr;
    CoinSprite* coinCounter_ = nullptr;
    bool musicOn = false;
    bool soundOn = false;
    // A shop button was touched: further touches are ignored.
    bool leaving = false;
    // The hub has left the stack (a shop opened or the way back was taken): nothing may pop
    // again, so a back key during the door animation and the animation's end cannot both leave.
    bool gone = false;
};
