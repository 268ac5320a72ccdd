#pragma once
// The coin or gem counter shown by the battle, the menu, the campaign map and the shops. It
// also raises the saved campaign progress.

#include <string>

#include "data/SaveNotice.h"
#include "engine/render/Sprite.h"

namespace engine {
class Label;
}

class CoinSprite final : public engine::Sprite {
public:
    // The counter over "coin_img-hd.png", or over the picture its screen gives it.
    static CoinSprite* create(const std::string& file = "coin_img-hd.png");
    const char* className() const override { return "CoinSprite"; }

    // Builds the label from USER.plist: coins when `showsCoins`, else gems.
    void coinCount(bool showsCoins);
    // Re-reads the same field and updates the amount and the label.
    void reCount();
    int getCoin() const { return amount; }
    // Stores "%d_%d" of (map, level) as the furthest stage when it lies beyond the stored one.
    // A failed save is told to the player, once for the counter's screen.
    void dataFileUpdate(int map, int level);

    engine::Label* getLabel() const { return label; }
    bool showsCoinsNow() const { return showsCoins; }

private:
    void showAmount(const std::string& text);

    engine::Label* label = nullptr;  // child
    int amount = 0;
    float lineHeight = 0.f;  // of the amount's font, in the label's units
    bool showsCoins = true;
    SaveFailureNotice saveNotice;
};
