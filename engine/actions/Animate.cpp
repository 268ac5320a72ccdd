// Frame animation: shows each frame of an animation on a sprite for the animation's delay.
#include <algorithm>
#include <cmath>

#include "engine/actions/IntervalActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return makeAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation)
        return false;
    animation->retain();
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

Animate::~Animate() {
    if (originalFrame_)
        originalFrame_->release();
    if (animation_)
        animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    lastFrame_ = -1;
    if (originalFrame_) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    sprite_ = sprite;
    const size_t frames = animation_->getFrames().size();
    units_ = int(frames * std::max(1u, animation_->getLoops()));
    if (sprite && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->getSpriteFrame();
        if (originalFrame_)
            originalFrame_->retain();
    }
}

namespace {

// Where progress `t` of an animation of `units` frames falls: unit u covers [u, u+1) delays;
// the tolerance keeps float sums on the right frame.
float unitsAt(float t, int units) {
    return t * float(units) + 1e-4f;
}

// True when `at` is still inside unit `shown`: floor(at) is that unit (whole numbers are
// exact floats).
bool inside(float at, int shown) {
    return shown >= 0 && at >= float(shown) && at < float(shown + 1);
}

int unitOf(float at, int units) {
    return std::clamp(int(std::floor(at)), 0, units - 1);
}

}  // namespace

bool Animate::quietAt(double elapsed) const {
    if (!target_ || !sprite_ || units_ == 0 || lastFrame_ < 0)
        return false;
    // The progress step() gives update() for a clock that is not done.
    const auto t = static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
    const float at = unitsAt(t, units_);
    return inside(at, lastFrame_) || unitOf(at, units_) == lastFrame_;
}

double Animate::quietUntil() const {
    if (!target_ || !sprite_ || units_ == 0 || lastFrame_ < 0)
        return elapsed_;
    // Where the next frame is due: the last frame shows until the end.
    return double(lastFrame_ + 1) / double(units_) * double(duration_);
}

void Animate::update(float t) {
    Sprite* sprite = target_ ? sprite_ : nullptr;
    if (!sprite || units_ == 0)
        return;
    const float at = unitsAt(t, units_);
    if (inside(at, lastFrame_))
        return;
    const auto& frames = animation_->getFrames();
    const int unit = unitOf(at, units_);
    if (unit == lastFrame_)
        return;
    lastFrame_ = unit;
    sprite->setSpriteFrame(frames[size_t(unit) % frames.size()]);
}

void Animate::stop() {
    Sprite* sprite = target_ ? sprite_ : nullptr;
    sprite_ = nullptr;
    if (sprite && originalFrame_ && animation_->getRestoreOriginalFrame())
        sprite->setSpriteFrame(originalFrame_);
    if (originalFrame_) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

}  // namespace engine
