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

void Animate::update(float t) {
    Sprite* sprite = target_ ? sprite_ : nullptr;
    if (!sprite || units_ == 0)
        return;
    // Unit u covers [u, u+1) delays; the tolerance keeps float sums on the right frame.
    const float at = t * float(units_) + 1e-4f;
    // Still inside the unit shown: floor(at) is that unit (whole numbers are exact floats).
    if (lastFrame_ >= 0 && at >= float(lastFrame_) && at < float(lastFrame_ + 1))
        return;
    const auto& frames = animation_->getFrames();
    const int unit = std::clamp(int(std::floor(at)), 0, units_ - 1);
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
