// Frame animations skip the steps that would change nothing: the frames shown, step by step,
// must be exactly those of an animation stepped every frame, whatever the delays, the loops,
// pauses, re-runs or a change of the step's length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/ActionManager.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace engine::testing {
namespace {

// Runs `inner` itself on every step it is given, so the manager never sees its quiet steps.
class EveryStep final : public Action {
public:
    bool init(Action* inner) {
        inner_ = inner;
        inner_->retain();
        return true;
    }
    ~EveryStep() override {
        if (inner_)
            inner_->release();
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    void stop() override {
        inner_->stop();
        Action::stop();
    }
    void step(float dt) override { inner_->step(dt); }
    bool isDone() const override { return inner_->isDone(); }

private:
    Action* inner_ = nullptr;
};

// An animation that counts the updates it is given.
class CountedAnimate final : public Animate {
public:
    void update(float t) override {
        ++updates;
        Animate::update(t);
    }
    int updates = 0;
};

class QuietSteps : public NodeCase {
protected:
    void SetUp() override {
        NodeCase::SetUp();
        sheet_ = TextureCache::getInstance()->addImage("actions-quiet-missing-sheet.png");
        ASSERT_NE(sheet_, nullptr);
    }
    Animation* animation(int frames, float delay, unsigned loops = 1) {
        std::vector<SpriteFrame*> list;
        for (int i = 0; i < frames; ++i)
            list.push_back(SpriteFrame::createWithTexture(sheet_, Rect(float(i), 0, 1, 1)));
        return Animation::createWithSpriteFrames(list, delay, loops);
    }
    Sprite* sprite() {
        Sprite* s = Sprite::createWithTexture(sheet_, Rect(0, 0, 1, 1));
        scene_->addChild(s);
        return s;
    }
    static int shown(Sprite* s) { return int(s->getTextureRect().origin.x); }
    Texture2D* sheet_ = nullptr;
};

TEST_F(QuietSteps, ShowTheFramesOfAnAnimationSteppedEveryFrame) {
    struct Case {
        int frames;
        float delay;
        unsigned loops;
        bool forever;
    };
    const Case cases[] = {
        {4, 0.1f, 1, true},   {3, 0.07f, 1, true},   {6, 1.f / 60.f, 1, true}, {2, 0.25f, 1, true},
        {1, 0.5f, 1, true},   {5, 0.13f, 3, true},   {8, 0.033f, 2, true},     {4, 0.1f, 1, false},
        {3, 0.37f, 2, false}, {7, 0.0125f, 1, true}, {2, 3.f, 1, true},        {9, 0.2f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.delay) + " s");
        Sprite* skipping = sprite();
        Sprite* stepped = sprite();
        RefPtr<Animation> a(animation(c.frames, c.delay, c.loops));
        if (c.forever) {
            skipping->runAction(RepeatForever::create(Animate::create(a.get())));
            stepped->runAction(
                makeAutoreleased<EveryStep>(RepeatForever::create(Animate::create(a.get()))));
        } else {
            skipping->runAction(Animate::create(a.get()));
            stepped->runAction(makeAutoreleased<EveryStep>(Animate::create(a.get())));
        }
        for (int i = 0; i < 1500; ++i) {
            director()->stepFrame();
            ASSERT_EQ(shown(skipping), shown(stepped)) << "step " << i;
            ASSERT_EQ(skipping->getNumberOfRunningActions(), stepped->getNumberOfRunningActions())
                << "step " << i;
        }
        skipping->removeFromParent();
        stepped->removeFromParent();
    }
}

TEST_F(QuietSteps, SurviveAPauseAChangedStepAndARerun) {
    Sprite* skipping = sprite();
    Sprite* stepped = sprite();
    RefPtr<Animation> a(animation(5, 0.11f));
    RefPtr<Action> forever(RepeatForever::create(Animate::create(a.get())));
    skipping->runAction(forever.get());
    stepped->runAction(
        makeAutoreleased<EveryStep>(RepeatForever::create(Animate::create(a.get()))));
    auto same = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            director()->stepFrame();
            ASSERT_EQ(shown(skipping), shown(stepped)) << "step " << i;
        }
    };
    same(17);
    // Paused in the middle of a quiet stretch: no time passes for either.
    skipping->pause();
    stepped->pause();
    same(40);
    skipping->resume();
    stepped->resume();
    same(23);
    // A longer step (a slower logic rate) from the middle of a frame on.
    director()->setAnimationInterval(1.0 / 24.0);
    same(50);
    director()->setAnimationInterval(1.0 / 60.0);
    same(31);
    // Stopped in a quiet stretch and run again: it starts afresh, as the stepped one does.
    skipping->stopAllActions();
    stepped->stopAllActions();
    skipping->runAction(forever.get());
    stepped->runAction(
        makeAutoreleased<EveryStep>(RepeatForever::create(Animate::create(a.get()))));
    same(200);
}

TEST_F(QuietSteps, OfSeveralActionsOnANodeKeepTheirOwnCounts) {
    Sprite* skipping = sprite();
    Sprite* stepped = sprite();
    RefPtr<Animation> slow(animation(3, 0.3f));
    RefPtr<Animation> fast(animation(4, 0.05f, 2));
    auto run = [&](Sprite* s, Action* a, bool wrap) {
        s->runAction(wrap ? makeAutoreleased<EveryStep>(a) : a);
    };
    for (bool wrap : {false, true}) {
        Sprite* s = wrap ? stepped : skipping;
        run(s, RepeatForever::create(Animate::create(slow.get())), wrap);
        run(s, Animate::create(fast.get()), wrap);
    }
    for (int i = 0; i < 400; ++i) {
        if (i == 37 || i == 150) {  // a node asleep takes a new action
            run(skipping, Animate::create(fast.get()), false);
            run(stepped, Animate::create(fast.get()), true);
            run(skipping, MoveBy::create(0.5f, {30, 0}), false);
            run(stepped, MoveBy::create(0.5f, {30, 0}), true);
        }
        director()->stepFrame();
        ASSERT_EQ(shown(skipping), shown(stepped)) << "step " << i;
        ASSERT_EQ(skipping->getPositionX(), stepped->getPositionX()) << "step " << i;
        ASSERT_EQ(skipping->getNumberOfRunningActions(), stepped->getNumberOfRunningActions())
            << "step " << i;
    }
}

TEST_F(QuietSteps, AreNotStepped) {
    Sprite* s = sprite();
    RefPtr<Animation> a(animation(4, 0.25f));  // a frame every 15 steps
    auto* animate = makeAutoreleased<CountedAnimate>(a.get());
    s->runAction(RepeatForever::create(animate));
    steps(120);  // two cycles: eight frames shown
    EXPECT_GE(animate->updates, 8);
    EXPECT_LE(animate->updates, 16) << "most steps between two frames were run";
}

}  // namespace
}  // namespace engine::testing
