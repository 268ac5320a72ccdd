// Timed actions on a node's placement, look and visibility.
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

template <class T, class... Args>
T* createTimed(Args&&... args) {
    return makeAutoreleased<T>(std::forward<Args>(args)...);
}

}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return createTimed<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Vec2 position) {
    end_ = position;
    return initWithDuration(duration);
}

// The start is read when the action starts, not when it is created, so in a sequence the move sets
// out from where the previous action left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Works from the fixed start and not from the current position, so rounding does not add up over
// the frames. From (0, 0) to (8, 4), t = 0.25 gives (2, 1).
void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return createTimed<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

// Reading the start afresh makes each cycle of a repeat go on from where the last one ended.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Sets an absolute position, so two moves running on one node overwrite each other and do not add
// up.
void MoveBy::update(float t) {
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createTimed<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    target_angle_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // The shorter way round: the turn lies within [-180, 180] degrees.
    diff_ = std::fmod(target_angle_ - start_, 360.f);
    // fmod leaves a value between -360 and 360, so one correction is enough. Turning from 350 to
    // 10 gives -340, which becomes 20, and the node ends at 370, the same direction as 10. A
    // difference of exactly 180 keeps its sign.
    if (diff_ > 180.f)
        diff_ -= 360.f;
    else if (diff_ < -180.f)
        diff_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createTimed<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
    delta_ = deltaDegrees;
    return initWithDuration(duration);
}

// The angle is not shortened as in RotateTo: a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createTimed<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createTimed<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    // The inherited init() puts the factors into endX_ and endY_, which startWithTarget()
    // overwrites; byX_ and byY_ keep them for later starts.
    ScaleBy* action = createTimed<ScaleBy>(duration, scaleX, scaleY);
    action->byX_ = scaleX;
    action->byY_ = scaleY;
    return action;
}

// The base class must run first, because it reads the start scale that the end is derived from. A
// factor of 1.5 takes scale 2 to 3, and a second run takes 3 to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createTimed<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    // Eased progress may overshoot; opacity stays within 0..255.
    const float value = float(from_) + (float(to_) - float(from_)) * t;
    // Clamping comes before the cast, since a value outside 0..255 does not fit the type. Rounding
    // to the nearest whole number makes 127.5, halfway from 255 to 0, into 128.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}

// Fades from the opacity the node has at the start, so a node that is already opaque does not
// change.
FadeIn* FadeIn::create(float duration) {
    return createTimed<FadeIn>(duration, static_cast<uint8_t>(255));
}

FadeOut* FadeOut::create(float duration) {
    return createTimed<FadeOut>(duration, static_cast<uint8_t>(0));
}

Blink* Blink::create(float duration, int blinks) {
    return createTimed<Blink>(duration, blinks);
}

bool Blink::init(float duration, int blinks) {
    // At least one blink, as update() divides by this number.
    blinks_ = std::max(1, blinks);
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // Once the action is done the visibility is left for stop() to restore.
    if (!target_ || isDone())
        return;
    // Each blink is one hidden half followed by one shown half.
    const float slice = 1.f / float(blinks_);
    const float within = std::fmod(t, slice);
    // With 2 blinks a slice is 0.5: the node is hidden up to t = 0.25, shown until 0.5, then
    // hidden again.
    target_->setVisible(within > slice / 2.f);
}

// An action stopped halfway through a hidden half also gets its visibility back here, while
// target_ is still at hand.
void Blink::stop() {
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// Only uses up time: update() is empty, and in a sequence the duration pushes back the slots of
// the children after it.
DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

}  // namespace engine
