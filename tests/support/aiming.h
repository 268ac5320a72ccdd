#pragma once
// An aiming player: for the hero in the cannon, the first live enemy a shot can reach and how
// to shoot it (the finger's height and how many ticks it stays down; the gauge of the first
// cannon rises one a tick). It predicts the arc from the flight rule and the enemy's pace.

#include <cmath>
#include <optional>

#include "battle/EnemySprite.h"
#include "battle/HeroSprite.h"

struct Aim {
    float height;  // finger height
    int hold;      // ticks the finger stays down
};

// `enemies`: a range of (smart) pointers to EnemySprite. The finger heights tried run from
// `highest` (540 aims straight up; up to 640 the cannon leans back, which reaches a target
// above and behind its mouth, as the tutorial's last) down to 0.
template <class Enemies>
std::optional<Aim> aimAt(const HeroSprite& hero, const Enemies& enemies, int highest = 540) {
    const float inset = float(hero.getLength());
    for (const auto& e : enemies) {
        if (e->getState() != "live" || e->getLook() != "normal")
            continue;
        const float r = e->getContentSize().width * 0.5f + (e->getScale() > 1.f ? 10 : 0);
        const float box = r - inset - 2;  // a little margin for the odd frame
        if (box <= 0)
            continue;
        const float pace = float(e->getSpeed()) * 0.02f;
        for (int a = highest; a >= 0; a -= 6) {
            const float c = float(-(a / 6));
            const float rho = c + 90;
            const float rad = -c * float(M_PI) / 180.f;
            const float x0 = (std::cos(rad) * 67 + 50) * 2;
            const float y0 = (std::sin(rad) * 67 + 57) * 2;
            for (int hold = 20; hold <= 100; hold += 2) {
                const float f = float(hold) * 0.01f;
                const float vx = f * (rho / 90 * 7);
                float vy = f * ((90 - std::abs(rho)) / 90 * 7);
                float x = x0, y = y0;
                for (int m = 0; m < 400 && y >= 100; ++m) {
                    const float ex = e->getPositionX() - pace * float(hold + m + 1);
                    const float ey = e->getPositionY();
                    if (std::abs(x - ex) < box && std::abs(y - ey) < box)
                        return Aim{float(a), hold};
                    x += 2 * vx;
                    y += 2 * vy;
                    vy -= 0.05f;
                }
            }
        }
    }
    return std::nullopt;
}
