/*
 * Builds an autoreleased animation from the non-null frames, so a null entry also takes no time in
 * the duration.
 */
#include "engine/render/Animation.h"

#include "engine/render/SpriteFrame.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    for (SpriteFrame* f : frames) {
        if (!f)
            continue;
        // Paired with the release in the destructor; a frame listed twice is retained and released
        // twice.
        f->retain();
        animation->frames_.push_back(f);
    }
    animation->delay_ = delayPerUnit;
    animation->loops_ = loops;
    animation->autorelease();
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_)
        f->release();
}

}  // namespace engine
