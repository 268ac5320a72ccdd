/*
 * Keeps a power value that climbs and falls by a fixed step per updateBar() call and draws it as a
 * bar. The cannon type sets the step in create(), and resetCharge() starts the swing over.
 */
#include "battle/PowerChargeBar.h"

#include "app/Util2.h"
#include "engine/render/DrawNode.h"

PowerChargeBar* PowerChargeBar::create(int cannonType) {
    auto* gauge = new PowerChargeBar();
    if (!gauge->initWithSpeed(cannonType)) {
        delete gauge;
        return nullptr;
    }
    gauge->autorelease();
    return gauge;
}

bool PowerChargeBar::initWithSpeed(int cannonType) {
    if (!engine::Node::init())
        return false;
    maximum = 100.f;
    power = 0.f;
    // Worked out in double and kept as float, so 1.9 and 1.6 come out as the float nearest them.
    speed = float(1.0 + 0.3 * double(cannonType));
    size = engine::Size(10.f, 164.f);
    rising = true;
    thickness = 20;
    setAnchorPoint({0, 0});
    // 150 / (2 x 10) gives 7.5 across, so half power, 10 units in the node, shows 75 wide.
    setScale(kWindowWidth / (2.f * size.width), 1.f);
    Util2::setDefinition();
    bar = engine::DrawNode::create();
    bar->setGlobalZOrder(engine::Node::TOPMOST_GLOBAL_Z);
    addChild(bar);
    return true;
}

void PowerChargeBar::updateBar() {
    if (rising) {
        power += speed;
        // The turn comes only after passing the maximum: at speed 1 the power goes 100, 101, then
        // back to 100.
        if (power > maximum)
            rising = false;
    } else {
        power -= speed;
        if (power <= 0.f)
            rising = true;
    }
    redraw();
}

void PowerChargeBar::resetCharge() {
    power = 0.f;
    rising = true;
    if (bar)
        bar->clear();
}

int PowerChargeBar::getPower() const {
    return int(power);
}

void PowerChargeBar::redraw() {
    const float half = float(thickness / 2);
    // Shapes add up in the drawing node, so the old bar goes first; otherwise a falling one would
    // not shrink.
    bar->clear();
    bar->drawSolidRect({0.f, -half}, {2.f * size.width * power / maximum, half},
                       engine::Color4F{1.f, 1.f, 0.f, 1.f});
}
