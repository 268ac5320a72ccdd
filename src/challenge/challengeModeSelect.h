#pragma once
// The challenge mode select, opened from the main menu: the four modes, each opening its
// ranking board (where the player starts a challenge battle), and the main button back to the
// main menu. A mode button acts on touch down.

#include <vector>

#include "app/Screen.h"

namespace engine {
class Sprite;
}  // namespace engine

class challengeModeSelect final : public engine::Layer, public TouchTargets {
public:
    static constexpr int kModes = 4;

    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "challengeModeSelect"; }

    // Each opens the ranking board of its mode in view mode.
    void goChallenge1();
    void goChallenge2();
    void goChallenge3();
    void goChallenge4();
    // Back to the main menu.
    void goBack();

private:
    void addEvents();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void goChallenge(int mode);
    // The buttons lie with anchor (0, 0): the corner rule answers on their pictures.
    bool isTouchInside(engine::Node* button, engine::Touch* touch) const;
    std::vector<TouchTarget> touchTargets() const override;

    engine::Sprite* mainButton = nullptr;
    engine::Sprite* modeButtons[kModes] = {};
    bool musicOn = false;
    bool soundOn = false;
    bool vibrationOn = false;
};
