/*
 * Turns uneven real time into whole director steps, carrying the remainder over to the next call.
 */
#include "engine/backend/FixedSteps.h"

#include "engine/core/Director.h"

namespace engine {

void stepFirstSceneIn() {
    Director* director = Director::getInstance();
    if (!director->hasEnded() && director->isAnimating() && !director->getRunningScene())
        director->stepFrame();
}

// With a 1/60 s interval, 0.04 s takes two steps and leaves about 0.0067 s pending; 0.5 s takes
// five and drops the rest.
int FixedSteps::advance(double elapsed) {
    Director* director = Director::getInstance();
    step_ = director->getAnimationInterval();
    pending_ += elapsed;
    int steps = 0;
    while (pending_ >= step_ && steps < kMaxCatchUpSteps && !director->hasEnded()) {
        director->stepFrame();
        pending_ -= step_;
        ++steps;
    }
    if (steps == kMaxCatchUpSteps && pending_ >= step_)
        pending_ = 0;  // a stall: drop the backlog instead of racing to catch up
    return steps;
}

}  // namespace engine
