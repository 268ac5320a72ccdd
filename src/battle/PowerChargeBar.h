#pragma once
// The power gauge: a yellow bar that swings between 0 and 100 while the player holds a finger.

#include "engine/core/Node.h"

namespace engine {
class DrawNode;
}

class PowerChargeBar final : public engine::Node {
public:
    // The width of the gauge picture's window: the node is scaled so that the bar of full
    // power (2 x 10 units wide in the node) fills it. The power itself is not scaled.
    static constexpr float kWindowWidth = 150.f;

    // A gauge for the cannon in use (0..3); faster cannons swing faster.
    static PowerChargeBar* create(int cannonType);
    bool initWithSpeed(int cannonType);
    const char* className() const override { return "PowerChargeBar"; }

    // One step of the swing, then redraw.
    void updateBar();
    // Power 0, rising, no bar drawn.
    void resetCharge();
    // The power truncated to an integer (may be slightly below 0 or above 100).
    int getPower() const;

    float getMaximum() const { return maximum; }
    float getPowerValue() const { return power; }
    float getSpeed() const { return speed; }
    bool isRising() const { return rising; }
    // The drawing node holding the bar (empty after a reset).
    engine::DrawNode* getBar() const { return bar; }

private:
    void redraw();

    float maximum = 100.f;
    float power = 0.f;
    float speed = 1.f;
    engine::Size size{10.f, 164.f};
    bool rising = true;
    int thickness = 20;
    engine::DrawNode* bar = nullptr;  // child
};
