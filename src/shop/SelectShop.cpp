/*
 * Builds a hub screen with three doors and swaps itself for the shop behind the one that is
 * touched. A touch on a door sets leaving and starts the animation in openDoor. When the chosen
 * button has finished flying, its callback reaches openShop, which replaces the hub on the scene
 * stack. The way back to the main menu can interrupt this, so both exits test and set gone before
 * they act. init has to fill the node members first, as the animation uses them without a null
 * check.
 */
#include "shop/SelectShop.h"

#include "app/Navigation.h"
#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"

namespace {

// The nodes of the hub in the order they are built.
struct Part {
    const char* name;
    const char* picture;
    engine::Vec2 anchor;
    engine::Vec2 position;
    int z;
};
constexpr engine::Vec2 kLowerLeft{0.f, 0.f};
constexpr engine::Vec2 kCentre{0.5f, 0.5f};
// The order matters twice: init matches the rows to members by index, and nodes of equal z draw in
// the order they are added, so the frame has to come before the three buttons that lie on it.
constexpr Part kParts[] = {
    {"background", "shop_select_bg-hd.png", kLowerLeft, {0, 0}, 1},
    {"mainMenu", "shop_main_btn-hd.png", kLowerLeft, {824, 578}, 3},
    {"frame", "shop_select_box-hd.png", kCentre, {480, 380}, 2},
    {"soldierShop", "shop_select_btn1-hd.png", kCentre, {480, 420}, 2},
    {"itemShop", "shop_select_btn2-hd.png", kCentre, {480, 320}, 2},
    {"upgradeShop", "shop_select_btn3-hd.png", kCentre, {480, 220}, 2},
    {"leftKeeper", "shop_select_NPC1-hd.png", kLowerLeft, {-30, 0}, 2},
    {"rightKeeper", "shop_select_NPC2-hd.png", {1.f, 0.f}, {990, 0}, 2},
    {"curtain", "shop_select_curtain-hd.png", {0.f, 1.f}, {50, 640}, 2},
};
constexpr engine::Vec2 kCoinCounter{0, 574};
// Enough to clear the screen: even the lowest button, centred at y 220, ends at y 1080, far above
// the curtain's top edge at 640.
constexpr float kFlyUp = 860.f;
constexpr engine::Vec2 kLeftKeeperGone{-300, 0};
constexpr engine::Vec2 kRightKeeperGone{1260, 0};
constexpr char kLight[] = "shop_select_light-hd.png";
constexpr engine::Vec2 kLeftLight{70, 60};
constexpr engine::Vec2 kRightLight{890, 60};

}  // namespace

engine::Scene* SelectShop::scene() {
    return screenScene<SelectShop>();
}

bool SelectShop::init() {
    if (!initTapScreen(this, &SelectShop::onTouchBegan, &SelectShop::onKeyReleased))
        return false;
    show_banner_SelectShop(0, 0);
    leaving = false;

    // Entry i receives the sprite of kParts[i]. Null marks the background and the curtain, which
    // no later code here needs.
    engine::Sprite** kept[] = {nullptr,        &mainMenuButton, &frame,
                               &soldierButton, &itemButton,     &upgradeButton,
                               &leftKeeper,    &rightKeeper,    nullptr};
    // Catches a row added to one table only; it cannot notice two rows that were swapped.
    static_assert(std::size(kept) == std::size(kParts));
    for (size_t i = 0; i < std::size(kParts); ++i) {
        const Part& p = kParts[i];
        engine::Sprite* sprite = UiSprite(p.picture, p.anchor, at(p.position), 0, this, p.z, true);
        sprite->setName(p.name);
        if (kept[i])
            *kept[i] = sprite;
    }

    coinCounter_ = CoinSprite::create("coin_img-hd.png");
    coinCounter_->coinCount(true);
    coinCounter_->setAnchorPoint({0.f, 0.f});
    coinCounter_->setPosition(at(kCoinCounter));
    addChild(coinCounter_, 3);
    coinCounter_->setName("coinCounter");

    const OptionFile options = OptionFile::load();
    musicOn = options.music();
    soundOn = options.sound();
    if (musicOn)
        SoundManager::sharedAudioPlayer()->playAudio("main");
    return true;
}

void SelectShop::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

bool SelectShop::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // leaving covers the time of the door animation, gone the time after either exit. Without this
    // test a second touch would start another set of flights and a second callback.
    if (leaving || gone)
        return true;
    if (isTouchInside2(soldierButton, touch)) {
        leaving = true;
        goSoldierShop();
    } else if (isTouchInside2(itemButton, touch)) {
        leaving = true;
        goItemShop();
    } else if (isTouchInside2(upgradeButton, touch)) {
        leaving = true;
        goUpgradeShop();
    } else if (isTouchInside(mainMenuButton, touch)) {
        goBack();
    }
    return true;
}

// Not blocked by leaving: until the shop has opened, the back key still cancels the door animation
// through goBack.
void SelectShop::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        goBack();
}

void SelectShop::goSoldierShop() {
    openDoor(Door::Soldier);
}

void SelectShop::goItemShop() {
    openDoor(Door::Item);
}

void SelectShop::goUpgradeShop() {
    openDoor(Door::Upgrade);
}

// Moves are made from each node's current position, so they must be started only once;
// onTouchBegan sees to that by setting leaving first.
void SelectShop::openDoor(Door door) {
    clickSound();
    engine::Sprite* chosen = door == Door::Soldier ? soldierButton
                             : door == Door::Item  ? itemButton
                                                   : upgradeButton;
    for (engine::Sprite* node : {soldierButton, itemButton, upgradeButton, frame}) {
        const engine::Vec2 p = node->getPosition();
        auto* fly = engine::EaseBackInOut::create(
            engine::MoveTo::create(kDoorSeconds, {p.x, p.y + kFlyUp}));
        // Only the chosen button carries the callback, so the shop opens once, after the 0.7 s
        // flight. The frame and the other two buttons just fly.
        if (node != chosen) {
            node->runAction(fly);
            continue;
        }
        auto* open = engine::CallFunc::create([this, door] {
            if (door == Door::Soldier)
                openSoldierShop();
            else if (door == Door::Item)
                openItemShop();
            else
                openUpgradeShop();
        });
        node->runAction(engine::Sequence::create({fly, open}));
    }
    // The upgrade door moves no keeper and adds no light. For the other two, the keeper's 0.5 s
    // walk is over before the 0.7 s flight opens the shop.
    if (door == Door::Soldier) {
        leftKeeper->runAction(engine::EaseBackInOut::create(
            engine::MoveTo::create(kKeeperSeconds, at(kLeftKeeperGone))));
        // At z 1 and added after the background, the light draws over the background but behind
        // the keepers and the frame at z 2.
        UiSprite(kLight, kLowerLeft, at(kLeftLight), 0, this, 1, true)->setName("light");
    } else if (door == Door::Item) {
        rightKeeper->runAction(engine::EaseBackInOut::create(
            engine::MoveTo::create(kKeeperSeconds, at(kRightKeeperGone))));
        engine::Sprite* light = UiSprite(kLight, kLowerLeft, at(kRightLight), 0, this, 1, true);
        // Reuses the left light's picture, mirrored about its left edge, so it spreads leftwards
        // from x 890.
        light->setScaleX(-1.f);
        light->setName("light");
    }
}

void SelectShop::openSoldierShop() {
    openShop(nav::soldierShop);
}

void SelectShop::openItemShop() {
    openShop(nav::itemShop);
}

void SelectShop::openUpgradeShop() {
    openShop(nav::upgradeShop);
}

void SelectShop::openShop(engine::Scene* (*destination)()) {
    if (gone)
        return;
    // Set before the stack is touched, so a second call returns above instead of popping the scene
    // that took the hub's place.
    gone = true;
    hide_banner_SelectShop();
    engine::Director* director = engine::Director::getInstance();
    // The hub is popped before the shop is created and pushed, so it does not wait underneath;
    // ShopLayer::goBack accordingly pushes a new hub.
    director->popScene();
    director->pushScene(destination());
}

void SelectShop::goBack() {
    if (gone)
        return;
    gone = true;
    clickSound();
    hide_banner_SelectShop();
    // The door animation may still be running; its end must not open a shop after this.
    for (engine::Node* node : getChildren())
        node->stopAllActions();
    nav::openMainMenu();
}

bool SelectShop::isTouchInside(const engine::Node* sprite, engine::Touch* touch) const {
    return sprite && isTouchInsideCorner(sprite, touch);
}

bool SelectShop::isTouchInside2(const engine::Node* sprite, engine::Touch* touch) const {
    return sprite && isTouchInsideCentre(sprite, touch);
}

// Gives null when no child has the name, as with "light" before a door was chosen, or when the
// child is not a sprite.
engine::Sprite* SelectShop::part(const char* name) const {
    return dynamic_cast<engine::Sprite*>(getChildByName(name));
}

void SelectShop::clickSound() const {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound("btnClick", "wav");
}
