#pragma once
// A careful player of a started battle: it spends magic when it helps (the shoe while heroes
// walk back, ice and light once an enemy is half-way across) and fires every seated hero at
// the first enemy the aiming player (support/aiming.h) can reach. Shared by the win tests and
// the whole-game test.

#include <algorithm>

#include "gamelayer_fixture.h"
#include "support/aiming.h"

// Plays until the battle is won or lost, or `limit` frames went by; answers the end state.
inline int fightToTheEnd(engine::Driver& driver, GameLayer& b, int limit) {
    for (int f = 0; f < limit && P::battleState(b) == GameLayer::kPlaying; ++f) {
        bool walking = false;
        for (const auto& h : P::heroes(b))
            walking |= h->isLanded() && P::squad(b).empty();
        float nearest = 1e9f;
        for (const auto& e : P::enemies(b))
            nearest = std::min(nearest, e->getPositionX());
        if (walking && P::speedCooldown(b) == 0 && P::shoeCount(b) > 0) {
            driver.tap(640, 46);
            continue;
        }
        if (nearest < 400 && P::iceCooldown(b) == 0 && P::iceCount(b) > 0) {
            driver.tap(880, 46);
            continue;
        }
        if (nearest < 250 && P::lightCooldown(b) == 0 && P::lightCount(b) > 0) {
            driver.tap(760, 46);
            continue;
        }
        if (P::heroSeated(b) && !P::cannonSeat(b).empty()) {
            if (auto aim = aimAt(*P::cannonSeat(b)[0], P::enemies(b))) {
                driver.down(480, aim->height);
                driver.frames(aim->hold);
                driver.up(480, aim->height);
                continue;
            }
        }
        driver.frames(1);
    }
    return P::battleState(b);
}
