#pragma once
// The combo picture with its "%d combo" label: pops up, fades and removes itself. The battle
// shows them by the dozen, so a picture that went is kept, with its label and its motion, and
// shown again by the next create().

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Label;
class Sequence;
}  // namespace engine
class GameLayer;

class ComboSprite final : public engine::Sprite {
public:
    static ComboSprite* create(std::string_view file);
    // Takes a picture off the battle and keeps it for a later create().
    static void recycle(ComboSprite* view);
    // Fills the kept pictures up to `count` (at most the pool's size), each with its label and
    // motion made.
    static void stock(size_t count);
    const char* className() const override { return "ComboSprite"; }

    void animate(int count, GameLayer* screen);
    // Asks the battle to take the picture off.
    void remove();

    engine::Label* getLabel() const { return label; }

private:
    // The label showing `text` and the pop-up, each made when missing.
    void makeParts(const char* text);

    engine::Label* label = nullptr;  // child
    GameLayer* battle = nullptr;     // not owned
    // The pop-up, fade and removal, made once and run again on every showing.
    engine::RefPtr<engine::Sequence> popUp;
};
