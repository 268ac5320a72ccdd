#include "Ballistics.h"

#include <cmath>
#include <numbers>

namespace balance {

namespace {
constexpr float kGravity = 0.05f;
constexpr float kLandingHeight = 100.f;
constexpr float kHomeX = 20.f;
}  // namespace

float fingerHeightFor(int k) {
    return float(6 * k + 3);
}

bool Flight::step() {
    x += 2.f * vx;
    y += 2.f * vy;
    vy -= kGravity;
    return y >= kLandingHeight;
}

Flight launch(int k, int power) {
    // The cannon's rotation c = -k; the seated hero turns to c + 90 on a circle around the
    // cannon (as HeroSprite::setRotaion places it).
    const float c = float(-k);
    const float rho = c + 90.f;
    const float r = -c * std::numbers::pi_v<float> / 180.f;
    Flight f;
    f.x = (std::cos(r) * 67.f + 50.f) * 2.f;
    f.y = (std::sin(r) * 67.f + 57.f) * 2.f;
    const float factor = float(power) * 0.01f;
    f.vx = factor * (rho / 90.f * 7.f);
    f.vy = factor * ((90.f - std::fabs(rho)) / 90.f * 7.f);
    return f;
}

int powerAfterHold(int hold, int cannonType) {
    // The gauge's own arithmetic (PowerChargeBar::updateBar) in the same float steps.
    const float speed = float(1.0 + 0.3 * double(cannonType));
    float power = 0.f;
    bool rising = true;
    for (int i = 0; i < hold; ++i) {
        if (rising) {
            power += speed;
            if (power > 100.f)
                rising = false;
        } else {
            power -= speed;
            if (power <= 0.f)
                rising = true;
        }
    }
    return int(power);
}

int longestRisingHold(int cannonType) {
    const float speed = float(1.0 + 0.3 * double(cannonType));
    float power = 0.f;
    int hold = 0;
    while (power + speed <= 100.f) {
        power += speed;
        ++hold;
    }
    return hold;
}

int walkFrames(float x, int walkSpeed, bool spedUp) {
    const float step = float(walkSpeed) * (spedUp ? 0.03f : 0.01f) * 2.f;
    if (step <= 0.f)
        return 100000;
    return x <= kHomeX ? 0 : int((x - kHomeX) / step) + 1;
}

}  // namespace balance
