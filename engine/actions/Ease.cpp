/*
 * Runs an interval action along a curve without changing how long it takes. ActionEase copies the
 * inner action's duration, starts and stops it along with itself, and hands it ease(t) in place of
 * t. The inner action is driven through update() alone, which is why composites turn update() back
 * into a step. The curves are plain functions, and each concrete class ties one of them to ease().
 */
#include "engine/actions/Ease.h"

#include <cmath>

namespace engine {

namespace easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

// The formula alone would give 2^-10 - 0.001 at t = 0, slightly below zero, so the start is set
// exactly.
float exponentialIn(float t) {
    return t == 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f)) - 0.001f;
}

// Without the special case the curve would end at 1 - 2^-10, about 0.999.
float exponentialOut(float t) {
    return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
}

// Both halves meet at 0.5 when t = 0.5.
float exponentialInOut(float t) {
    if (t == 0.f || t == 1.f)
        return t;
    if (t < 0.5f)
        return 0.5f * std::pow(2.f, 10.f * (2.f * t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (2.f * t - 1.f)));
}

// Leaves the range 0 to 1 on both sides: about -0.1 at t = 0.25 and 1.1 at t = 0.75. Inner actions
// must cope with such progress.
float backInOut(float t) {
    const float s = 1.70158f * 1.525f;
    const float u = 2.f * t;
    if (u < 1.f)
        return 0.5f * (u * u * ((s + 1.f) * u - s));
    const float v = u - 2.f;
    return 0.5f * (v * v * ((s + 1.f) * v + s)) + 1.f;
}

// Four arcs of the same parabola, which meet at 1 where t is 1/2.75, 2/2.75 and 2.5/2.75. The
// later arcs dip to 0.75, 0.9375 and 0.984375, so each bounce is smaller.
float bounceOut(float t) {
    const float k = 7.5625f;
    if (t < 1.f / 2.75f)
        return k * t * t;
    if (t < 2.f / 2.75f) {
        const float u = t - 1.5f / 2.75f;
        return k * u * u + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        const float u = t - 2.25f / 2.75f;
        return k * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return k * u * u + 0.984375f;
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float easeIn(float t, float rate) {
    return std::pow(t, rate);
}

// A rate of 0 falls back to linear progress, as 1 / rate would divide by zero.
float easeOut(float t, float rate) {
    return rate == 0.f ? t : std::pow(t, 1.f / rate);
}

}  // namespace easing

namespace {

// A null inner action makes the init fail; the new object is then deleted and the caller gets
// null.
template <class E>
E* wrap(ActionInterval* inner) {
    E* ease = new E();
    if (!ease->initWithAction(inner)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner)
        return false;
    inner->retain();
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_)
        inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget())
        inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The exponential-in curve ends at 0.999; an eased move must still land on its target.
    inner_->update(t >= 1.f ? 1.f : ease(t));
}

#define ENGINE_DEFINE_EASE(Name, curve)         \
    Name* Name::create(ActionInterval* inner) { \
        return wrap<Name>(inner);               \
    }                                           \
    float Name::ease(float t) const {           \
        return easing::curve(t);                \
    }

ENGINE_DEFINE_EASE(EaseExponentialIn, exponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialOut, exponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialInOut, exponentialInOut)
ENGINE_DEFINE_EASE(EaseBackInOut, backInOut)
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut)
#undef ENGINE_DEFINE_EASE

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    EaseIn* ease = wrap<EaseIn>(inner);
    // The rate is set after the init, which takes only the inner action; wrap() may have returned
    // null.
    if (ease)
        ease->rate_ = rate;
    return ease;
}

float EaseIn::ease(float t) const {
    return easing::easeIn(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    EaseOut* ease = wrap<EaseOut>(inner);
    if (ease)
        ease->rate_ = rate;
    return ease;
}

float EaseOut::ease(float t) const {
    return easing::easeOut(t, rate_);
}

}  // namespace engine
