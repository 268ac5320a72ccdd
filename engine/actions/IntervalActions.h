#pragma once
// Timed actions: moves, rotations, scales, fades, delays, frame animation and the composites
// sequence, spawn, repeat and repeat-forever.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, delta_;
};

class RotateTo : public ActionInterval {
public:
    // Turns to the given angle along the shorter way, like the usual engines do.
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float target_angle_ = 0.f, start_ = 0.f, diff_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool init(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float start_ = 0.f, delta_ = 0.f;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1.f, startY_ = 1.f, endX_ = 1.f, endY_ = 1.f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    float byX_ = 1.f, byY_ = 1.f;
    friend class ScaleTo;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);  // to 255
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);  // to 0
};

// Toggles visibility `blinks` times over the duration, restoring the original visibility.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// Shows the frames of an animation on a sprite, each for the animation's delay.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    bool quietAt(double elapsed) const override;
    double quietUntil() const override;
    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;        // retained
    SpriteFrame* originalFrame_ = nullptr;  // retained while running, restored when asked
    int lastFrame_ = -1;
    Sprite* sprite_ = nullptr;  // the target as a sprite, found once when the action starts
    int units_ = 0;             // frames times loops, counted when the action starts
};

// Runs its actions one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Progress set from outside (an easing around the composite) advances its children.
    void update(float t) override;
    bool isDone() const override;
    void stop() override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> offsets_;             // start of each child's slot
    size_t current_ = 0;
    double carry_ = 0.0;    // time fed to the current child so far
    bool started_ = false;  // the current child has been started
};

// Runs its actions together; done when the longest is done.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Progress set from outside (an easing around the composite) advances its children.
    void update(float t) override;
    bool isDone() const override;
    void stop() override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Progress set from outside (an easing around the composite) advances its children.
    void update(float t) override;
    bool isDone() const override;
    void stop() override;

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1, done_ = 0;
    bool innerRunning_ = false;
    double innerFed_ = 0.0;  // time fed to the current cycle so far
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    // Quiet while the inner action is, within its cycle.
    unsigned quietSteps(float dt) const override;
    void catchUp(unsigned steps, float dt) override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;  // retained
    double cycleTime_ = 0.0;           // time into the current cycle
    double cycleFed_ = 0.0;            // of which fed to the inner action
};

}  // namespace engine
