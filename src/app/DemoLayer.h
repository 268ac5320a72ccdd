#pragma once
// A small screen built only from the factories: a corner-rule button, a centre-rule button, a
// hidden button and a status line that says what the last touch or key hit. `vardelune --demo`
// opens it; the tests drive it headless.

#include <string>

#include "app/Screen.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class DemoLayer final : public engine::Layer {
public:
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "DemoLayer"; }

    // "corner", "centre", "miss" or "back" after the last touch or back key; "" at first.
    const std::string& lastHit() const { return lastHit_; }

    // Where the buttons are, for tests: corner button (anchor 0,0), centre and hidden buttons
    // (anchor 0.5,0.5).
    engine::Sprite* cornerButton() const { return corner_; }
    engine::Sprite* centreButton() const { return centre_; }
    engine::Sprite* hiddenButton() const { return hidden_; }

private:
    void addEvents();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void show(const std::string& hit, const std::string& text);

    engine::Sprite* corner_ = nullptr;
    engine::Sprite* centre_ = nullptr;
    engine::Sprite* hidden_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::Label* count_ = nullptr;
    std::string lastHit_;
    int touches_ = 0;
};
