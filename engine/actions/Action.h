#pragma once
// Actions change a node over time. step(dt) is called once per logic step by the action
// manager; interval actions turn elapsed time into a progress t in [0, 1] and call update(t).
// Durations are measured in fixed steps of 1/60 s: an action of 0.3 s finishes on exactly the
// 18th step after it started (elapsed time is compared with a small tolerance so float sums
// never add or drop a frame).

#include "engine/core/LiveCounts.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    ~Action() override { detail::countDied(detail::liveActions); }
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const = 0;
    // How many steps of `dt` after the one just taken would change nothing but the action's
    // own clock (the frame animation between two frames): the action manager then skips them
    // and has catchUp() add them to the clock before the next step it makes. 0: step each one.
    virtual unsigned quietSteps(float dt) const {
        (void)dt;
        return 0;
    }
    // Adds `steps` quiet steps of `dt` to the clock, with the very sums step() would make.
    virtual void catchUp(unsigned steps, float dt) {
        (void)steps;
        (void)dt;
    }

    Node* getTarget() const { return target_; }
    // The node the action was run on (stays set after stop, for the manager's bookkeeping).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* n) { originalTarget_ = n; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() { detail::countBorn(detail::liveActions); }
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    friend class ActionManager;
    // `steps` of the quiet steps skipped (the manager skipped the whole node).
    void skipQuiet(unsigned steps) {
        quiet_ -= steps;
        slept_ += steps;
    }
    unsigned quiet_ = 0;  // quiet steps still to skip
    unsigned slept_ = 0;  // quiet steps skipped, not yet on the clock
    float quietDt_ = 0.f;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0.f;
};

// Base of timed actions: counts elapsed time and calls update(t) with t = elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    unsigned quietSteps(float dt) const override;
    void catchUp(unsigned steps, float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    double getElapsedExactly() const { return elapsed_; }
    // True when a step that brings the clock to `elapsed` (not yet done) would change nothing
    // on the target; an action that knows no such steps answers false.
    virtual bool quietAt(double elapsed) const {
        (void)elapsed;
        return false;
    }
    // The clock of one step of `dt`, without the update (a quiet step).
    void advanceClock(float dt) {
        firstTick_ = false;
        elapsed_ += dt;
    }
    // About where the quiet steps end, on the clock (a guess that quietAt() then checks);
    // at most the clock now where the action knows no quiet steps.
    virtual double quietUntil() const { return elapsed_; }
    // Whether a clock at `elapsed` has reached the end.
    bool doneAt(double elapsed) const;
    // Of the first `guess` steps, how many are quiet, given where the clock stands after n of
    // them (`clockAfter(n)`). Progress only grows with the clock and a frame covers one stretch
    // of it, so when the last step of a run is quiet, every step of the run is.
    template <class ClockAfter>
    unsigned checkQuiet(unsigned guess, ClockAfter clockAfter) const {
        for (unsigned tries = 0; guess > 0; ++tries) {
            const double elapsed = clockAfter(guess);
            if (!doneAt(elapsed) && quietAt(elapsed))
                return guess;
            guess = tries < 3 ? guess - 1 : guess / 2;  // a guess is off by rounding at most
        }
        return 0;
    }
    // The steps of `dt` from `elapsed` to about quietUntil().
    unsigned quietGuess(double elapsed, float dt) const;
    // The most quiet steps counted at once: the count is taken again when they are over.
    static constexpr unsigned kMaxQuietSteps = 1u << 16;

protected:
    // Summed in double: a float sum of 1/60 s steps drifts by a frame within half a minute.
    double elapsed_ = 0.0;
    bool firstTick_ = true;
};

// Base of actions that happen at once, on their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

}  // namespace engine
