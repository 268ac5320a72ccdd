#pragma once
// The finger's gestures the screen tests repeat: a drag, and the aimed shot of the battle and
// the tutorial (down, moved to the aiming height, held, lifted).

#include "engine/core/Types.h"
#include "engine/driver/Driver.h"
#include "support/aiming.h"

// Down at `from`, moved to `to` a frame later, lifted there a frame after that, then a frame.
inline void dragTo(engine::Driver& driver, engine::Vec2 from, engine::Vec2 to) {
    driver.down(from.x, from.y);
    driver.frames(1);
    driver.move(to.x, to.y);
    driver.frames(1);
    driver.up(to.x, to.y);
    driver.frames(1);
}

// Down at `from` (the tutorial's pointer, or anywhere on the field), moved at once to the
// aim's height, kept down for its hold and lifted.
inline void holdAndFire(engine::Driver& driver, engine::Vec2 from, const Aim& aim) {
    driver.down(from.x, from.y);
    driver.move(480, aim.height);
    driver.frames(aim.hold);
    driver.up(480, aim.height);
}
