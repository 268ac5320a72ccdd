#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Elapsed time is a float sum of 1/60 s steps; this tolerance makes an action of 0.3 s end on
// its 18th step instead of sometimes its 19th.
constexpr double kDoneEpsilon = 1e-4;
}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.f, duration);
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    float t = 1.f;
    if (!isDone())
        t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    update(t);
}

bool ActionInterval::isDone() const {
    return doneAt(elapsed_);
}

bool ActionInterval::doneAt(double elapsed) const {
    return elapsed + kDoneEpsilon >= duration_;
}

unsigned ActionInterval::quietGuess(double elapsed, float dt) const {
    const double until = std::min(quietUntil(), double(duration_));
    if (!(until > elapsed) || !(dt > 0.f))
        return 0;
    return unsigned(std::min((until - elapsed) / double(dt), double(kMaxQuietSteps)));
}

unsigned ActionInterval::quietSteps(float dt) const {
    if (!target_)
        return 0;
    return checkQuiet(quietGuess(elapsed_, dt), [this, dt](unsigned steps) {
        double elapsed = elapsed_;
        for (unsigned i = 0; i < steps; ++i)
            elapsed += dt;
        return elapsed;
    });
}

void ActionInterval::catchUp(unsigned steps, float dt) {
    for (unsigned i = 0; i < steps; ++i)
        advanceClock(dt);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Done first: the update may remove the target and with it this action's last holder.
    done_ = true;
    update(1.f);
}

}  // namespace engine
