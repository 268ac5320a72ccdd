#pragma once
// A list of sprite frames shown one after the other, each for `delayPerUnit` seconds.

#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    ~Animation() override;
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }
    unsigned getLoops() const { return loops_; }
    // Whether the sprite gets back its first frame when the animation ends.
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;  // retained
    float delay_ = 0.f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

}  // namespace engine
