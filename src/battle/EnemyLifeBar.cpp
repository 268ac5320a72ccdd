/*
 * Draws an enemy's remaining hit points as a red strip, which is redrawn after the starting life
 * is set and after each loss.
 */
#include "battle/EnemyLifeBar.h"

#include <algorithm>

#include "engine/render/DrawNode.h"

namespace {
constexpr float kFullWidth = 40.f;
constexpr float kGlobalZ = 5.f;
}  // namespace

EnemyLifeBar* EnemyLifeBar::create() {
    return engine::makeAutoreleased<EnemyLifeBar>();
}

void EnemyLifeBar::initWithLife(float hp) {
    maximum = hp;
    current = hp;
    // The drawing node is made once, so setting the life again reuses it.
    if (!bar) {
        bar = engine::DrawNode::create();
        bar->setGlobalZOrder(kGlobalZ);
        addChild(bar);
    }
    redraw();
}

void EnemyLifeBar::updateBar(float damage) {
    current = std::max(current - damage, 0.f);
    redraw();
}

// With 25 of 100 hit points left the width is 0.25 * 40 = 10.
float EnemyLifeBar::getBarWidth() const {
    // An enemy with no hit points at all has nothing to show.
    return maximum > 0.f ? current / maximum * kFullWidth : 0.f;
}

void EnemyLifeBar::redraw() {
    if (!bar)
        return;
    // Without this the shorter strip would be drawn over the longer one and the loss would not
    // show.
    bar->clear();
    bar->drawSolidRect({0.f, -2.f}, {getBarWidth(), 2.f}, engine::Color4F{1.f, 0.f, 0.f, 1.f});
}
