#pragma once
// The small red life bar an enemy carries.

#include "engine/render/Sprite.h"

namespace engine {
class DrawNode;
}

class EnemyLifeBar final : public engine::Sprite {
public:
    static EnemyLifeBar* create();
    const char* className() const override { return "EnemyLifeBar"; }

    void initWithLife(float hp);
    // current = max(current - damage, 0), then redraw.
    void updateBar(float damage);
    // Redraws at the current value.
    void redraw();

    float getMaximum() const { return maximum; }
    float getCurrent() const { return current; }
    engine::DrawNode* getBar() const { return bar; }
    // Width of the drawn bar in the bar's own units (40 when full).
    float getBarWidth() const;

private:
    float maximum = 0.f;
    float current = 0.f;
    engine::DrawNode* bar = nullptr;  // child
};
