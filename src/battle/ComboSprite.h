#pragma once
// The combo picture with its "%d combo" label: pops up, fades and removes itself.

#include <string>

#include "engine/render/Sprite.h"

namespace engine {
class Label;
}
class GameLayer;

class ComboSprite final : public engine::Sprite {
public:
    static ComboSprite* create(const std::string& file);
    const char* className() const override { return "ComboSprite"; }

    void animate(int count, GameLayer* screen);
    // Asks the battle to take the picture off.
    void remove();

    engine::Label* getLabel() const { return label; }

private:
    engine::Label* label = nullptr;  // child
    GameLayer* battle = nullptr;     // not owned
};
