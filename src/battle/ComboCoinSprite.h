#pragma once
// A combo coin or item on the field, waiting for a flying hero to pick it up.

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animation;
class MoveTo;
class RepeatForever;
class Sequence;
class SpriteFrame;
}  // namespace engine
class GameLayer;

class ComboCoinSprite final : public engine::Sprite {
public:
    // Items: 0 coin, 1 light, 2 ice, 3 shoe, 4 upgrade.
    static constexpr int kCoin = 0;
    static constexpr int kLightItem = 1;
    static constexpr int kIceItem = 2;
    static constexpr int kShoeItem = 3;
    static constexpr int kUpgradeItem = 4;

    // A new coin, or one the battle kept from an earlier pick-up, made new.
    static ComboCoinSprite* create();
    // Takes a coin off the battle and keeps it, with its motions, for a later create().
    static void recycle(ComboCoinSprite* coin);
    // Fills the kept coins up to `count` (at most the pool's size), each with its motions made,
    // so that a busy battle takes its coins without making any.
    static void stock(size_t count);
    const char* className() const override { return "ComboCoinSprite"; }

    // Shows the item's sheet and starts the appear motion.
    void startAni(GameLayer* screen, int item);
    void motion();
    // The appear motion ended: the coin can be picked up and spins.
    void Ready();
    // Picked up.
    void hit(bool soundOn);
    void removeSelf();
    bool isReady() const { return ready; }
    int getItemNum() const { return item; }

    // The sheet of an item.
    static const char* sheetOf(int item);

private:
    // The appear motion aimed at `p`, and the pick-up, made anew.
    void makeAppear(engine::Vec2 p);
    void makePickUp();

    int item = 0;
    bool ready = false;
    engine::RefPtr<engine::SpriteFrame> firstFrame;
    engine::RefPtr<engine::Animation> spinAnimation;
    GameLayer* battle = nullptr;  // not owned
    // The motions, made once and run again: the appear motion (its two moves aimed afresh
    // each time), the spin by item and the pick-up.
    engine::RefPtr<engine::Sequence> appear;
    engine::MoveTo* rise = nullptr;    // inside `appear`
    engine::MoveTo* settle = nullptr;  // inside `appear`
    engine::RefPtr<engine::RepeatForever> spins[5];
    engine::RefPtr<engine::Sequence> pickUp;
};
