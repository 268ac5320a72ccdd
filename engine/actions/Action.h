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
    float getElapsed() const { return static_cast<float>(elapsed_); }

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
