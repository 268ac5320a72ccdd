/*
 * Drives the director's scene stack frame by frame and checks when scenes enter, pause, exit and
 * die, along with engine pause, reset and the view's scaling. A push, pop or replace shows in the
 * stack queries at once, but the scenes themselves enter, exit and are released on a later step,
 * so the stack cases check before and after stepping. Probe scenes supply the evidence through
 * public counters and a bool that lives in the test, since a dead scene can't be asked. The
 * fixture resets the director around every case.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core_fixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/View.h"
#include "engine/event/EventDispatcher.h"

namespace engine::testing {
namespace {

using CoreDirector = EngineCase;

// A scene that counts its steps, notes its lifecycle and when it is destroyed.
class ProbeScene : public Scene {
public:
    static ProbeScene* create(bool* destroyed = nullptr) {
        auto* s = new ProbeScene();
        s->init();
        s->destroyed_ = destroyed;
        // Scheduled before the scene has entered, so counting starts with the step on which it
        // enters. The closure holds a plain pointer and takes no reference to the scene.
        s->schedule([s](float) { ++s->ticks; }, "tick");
        s->autorelease();
        return s;
    }
    ~ProbeScene() override {
        // The flag is usually a local of the test body, and TearDown resets the engine after that
        // body has returned. A case that passes a flag must therefore see its scene die before it
        // ends.
        if (destroyed_)
            *destroyed_ = true;
    }
    void onEnter() override {
        ++enters;
        Scene::onEnter();
    }
    void onExit() override {
        ++exits;
        Scene::onExit();
    }
    int ticks = 0, enters = 0, exits = 0;

private:
    bool* destroyed_ = nullptr;
};

TEST_F(CoreDirector, StackChangesAtOnceAndScenesEnterOnTheNextStep) {
    ProbeScene* a = ProbeScene::create();
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_FALSE(a->isRunning());
    director()->stepFrame();
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(a->ticks, 1);  // entered first, then stepped

    ProbeScene* b = ProbeScene::create();
    director()->pushScene(b);
    ASSERT_EQ(director()->getSceneStack().size(), 2u);
    EXPECT_EQ(director()->getSceneStack().back(), b);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(a->exits, 0);
    // The pending push settles before schedules run: a exits without a second tick, while b enters
    // and gets its first one in the same step.
    director()->stepFrame();
    EXPECT_EQ(a->exits, 1);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(b->enters, 1);
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 1);
}

TEST_F(CoreDirector, CoveredSceneStaysPausedUntilUncovered) {
    ProbeScene* a = ProbeScene::create();
    director()->runWithScene(a);
    Node* mover = Node::create();
    a->addChild(mover);
    // 60 units in 1 s at 60 steps a second is one unit a step, so x reads as the number of steps
    // the action has run.
    mover->runAction(MoveBy::create(1.f, {60, 0}));
    steps(10);
    EXPECT_EQ(a->ticks, 10);

    bool bDied = false;
    director()->pushScene(ProbeScene::create(&bDied));
    steps(20);
    EXPECT_EQ(a->ticks, 10);
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-3);

    director()->popScene();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_FALSE(bDied);  // exits first, on the next step
    steps(1);
    EXPECT_TRUE(bDied);
    EXPECT_EQ(a->enters, 2);
    EXPECT_EQ(a->ticks, 11);
    EXPECT_NEAR(mover->getPositionX(), 11, 1e-3);
}

TEST_F(CoreDirector, ReplaceAndPopReleaseTheLeavingScene) {
    bool aDied = false, bDied = false;
    director()->runWithScene(ProbeScene::create(&aDied));
    steps(1);
    ProbeScene* b = ProbeScene::create(&bDied);
    // Unlike a push, this swaps the top of the stack, so the count stays at 1 and nothing holds a
    // once it has exited.
    director()->replaceScene(b);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    steps(1);
    EXPECT_TRUE(aDied);
    EXPECT_EQ(b->enters, 1);

    director()->popScene();  // the last scene ends the run
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // Ending the run does not stop a leaving scene from settling: it takes this further step to
    // release b.
    steps(1);
    EXPECT_TRUE(bDied);
}

TEST_F(CoreDirector, SceneThatPopsItselfFromItsOwnStepSurvivesTheStep) {
    bool died = false;
    director()->runWithScene(ProbeScene::create());
    ProbeScene* panel = ProbeScene::create(&died);
    director()->pushScene(panel);
    steps(1);
    Node* child = Node::create();
    panel->addChild(child);
    child->scheduleOnce(
        [panel](float) {
            Director::getInstance()->popScene();
            panel->removeAllChildren();  // still safe: the scene lives until it has exited
        },
        0.f, "close");
    // The pop happens while schedules run, after this step's stack changes have settled. The panel
    // therefore exits and dies on the step after, which is why died is checked twice.
    steps(1);
    EXPECT_FALSE(died);
    steps(1);
    EXPECT_TRUE(died);
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(CoreDirector, EnginePauseStopsSchedulesAndActions) {
    ProbeScene* a = ProbeScene::create();
    director()->runWithScene(a);
    Node* mover = Node::create();
    a->addChild(mover);
    mover->runAction(MoveBy::create(1.f, {60, 0}));
    steps(5);
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    const uint64_t frame = director()->getFrameCount();
    steps(5);
    // Frames go on being counted during a pause; only the ticks and the move stand still.
    EXPECT_EQ(director()->getFrameCount(), frame + 5);
    EXPECT_EQ(a->ticks, 5);
    EXPECT_NEAR(mover->getPositionX(), 5, 1e-3);
    director()->resume();
    steps(5);
    EXPECT_EQ(a->ticks, 10);
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-3);
}

TEST_F(CoreDirector, ResetGoesBackToAJustStartedEngine) {
    bool died = false;
    ProbeScene* a = ProbeScene::create(&died);
    director()->runWithScene(a);
    auto* listener = EventListenerKeyboard::create();
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, a);
    a->runAction(MoveBy::create(5.f, {10, 10}));
    steps(3);
    director()->pause();
    // Called with a scene, a listener and an action still live and the engine paused, so each kind
    // of leftover state has to be cleared.
    Director::reset();
    EXPECT_TRUE(died);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    EXPECT_EQ(director()->getFrameCount(), 0u);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0);
}

TEST_F(CoreDirector, ScenesAndLayersCoverTheCanvasFromTheOrigin) {
    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (Node* n : {static_cast<Node*>(Scene::create()), static_cast<Node*>(Layer::create())}) {
        EXPECT_EQ(n->getContentSize(), Size(960, 640));
        EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(n->getBoundingBox(), Rect(0, 0, 960, 640));
    }
}

// Pushes another scene the moment it enters, like a splash that moves straight on.
class SplashScene : public Scene {
public:
    static SplashScene* create(Scene* next) {
        auto* s = new SplashScene();
        s->init();
        // Kept without a retain, so the next scene must still be alive when the splash enters.
        // Here title waits in the autorelease pool until the first step pushes it.
        s->next_ = next;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        // Clearing next_ as it is handed over keeps the splash from pushing it again when it is
        // uncovered and enters a second time.
        if (next_)
            Director::getInstance()->pushScene(std::exchange(next_, nullptr));
    }

private:
    Scene* next_ = nullptr;
};

TEST_F(CoreDirector, StackChangesMadeWhileEnteringSettleInTheSameStep) {
    ProbeScene* title = ProbeScene::create();
    SplashScene* splash = SplashScene::create(title);
    director()->runWithScene(splash);
    steps(1);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_FALSE(splash->isRunning());
    EXPECT_TRUE(title->isRunning());
    EXPECT_EQ(title->ticks, 1);
}

class FixedView : public View {
public:
    explicit FixedView(Size s) : size_(s) {}
    Size getFrameSize() const override { return size_; }

private:
    Size size_;
};

TEST_F(CoreDirector, ViewStretchesTheCanvasToTheFrame) {
    FixedView view({1920, 960});
    // The canvas is 960 by 640, so the axes scale apart: 1920 / 960 = 2 and 960 / 640 = 1.5.
    EXPECT_FLOAT_EQ(view.getScale().x, 2.f);
    EXPECT_FLOAT_EQ(view.getScale().y, 1.5f);
    Vec2 p = view.frameToView({1920, 960});
    EXPECT_FLOAT_EQ(p.x, 960);
    EXPECT_FLOAT_EQ(p.y, 640);
    // Only y is flipped, from counting down from the top to counting up from the bottom: 640 - 40
    // = 600.
    Vec2 canvas = director()->convertToGL({100, 40});
    EXPECT_FLOAT_EQ(canvas.x, 100);
    EXPECT_FLOAT_EQ(canvas.y, 600);
}

}  // namespace
}  // namespace engine::testing
