#pragma once
// Easing: wrappers that reshape the progress of an inner interval action, and the curves
// themselves as plain functions of t in [0, 1] (tested against the standard formulas).

#include "engine/actions/Action.h"

namespace engine {

namespace easing {
float exponentialIn(float t);   // t == 0 ? 0 : 2^(10(t-1)) - 0.001
float exponentialOut(float t);  // t == 1 ? 1 : 1 - 2^(-10t)
float exponentialInOut(float t);
float backInOut(float t);  // overshoot 1.70158 * 1.525
float bounceOut(float t);
float sineInOut(float t);
float easeIn(float t, float rate);   // t^rate
float easeOut(float t, float rate);  // t^(1/rate)
}  // namespace easing

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* inner);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;  // retained
};

#define ENGINE_DECLARE_EASE(Name)                   \
    class Name : public ActionEase {                \
    public:                                         \
        static Name* create(ActionInterval* inner); \
                                                    \
    protected:                                      \
        float ease(float t) const override;         \
    };

ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
#undef ENGINE_DECLARE_EASE

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

protected:
    float ease(float t) const override;
    float rate_ = 2.f;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

protected:
    float ease(float t) const override;
    float rate_ = 2.f;
};

}  // namespace engine
