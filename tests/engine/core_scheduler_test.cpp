/*
 * Checks on which frames scheduled callbacks run. The step is fixed at 1/60 s, so times turn into
 * step numbers: 0.1 s is 6 steps. Cases schedule on nodes of a scene that has already entered,
 * step the director, and compare the step numbers, counters or letters the callbacks recorded.
 * Callbacks that change the schedule while it is being run are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Scheduler.h"

namespace engine::testing {
namespace {

using CoreScheduler = EngineCase;

// Which steps (1-based, counted from the first step after scheduling) a schedule runs on.
struct ScheduleCase {
    const char* what;
    float interval;
    // Counts the runs after the first, so 2 gives three runs, at steps 6, 12 and 18.
    unsigned repeat;
    // Takes the place of the first interval when set: 0.5 s is 30 steps, so a 0.1 s schedule runs
    // at 30 and 36. Without it the first run waits one interval.
    float delay;
    std::vector<int> expected;  // within the first 40 steps
};

TEST_F(CoreScheduler, RunsOnTheExpectedFrames) {
    // An interval shorter than a step runs once a step and does not catch up with several calls.
    const ScheduleCase cases[] = {
        {"every frame", 0.f, Node::REPEAT_FOREVER, 0.f, {1, 2, 3}},
        {"every 0.1 s", 0.1f, Node::REPEAT_FOREVER, 0.f, {6, 12, 18, 24, 30, 36}},
        {"every 0.25 s", 0.25f, Node::REPEAT_FOREVER, 0.f, {15, 30}},
        {"two repeats", 0.1f, 2, 0.f, {6, 12, 18}},
        {"delay then every 0.1 s", 0.1f, 1, 0.5f, {30, 36}},
        {"delay then every frame", 0.f, 2, 0.05f, {3, 4, 5}},
        {"shorter than a step", 0.001f, Node::REPEAT_FOREVER, 0.f, {1, 2, 3}},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture resets only between cases. Without this, the schedule of the previous row
        // would go on running with references to that row's ran and step, which are gone.
        Director::reset();
        Scene* scene = enterScene();
        std::vector<int> ran;
        int step = 0;
        scene->schedule([&](float) { ran.push_back(step); }, c.interval, c.repeat, c.delay, "k");
        // Uses the outer variable, which the callback reads by reference to learn the current
        // step.
        for (step = 1; step <= 40; ++step)
            director()->stepFrame();
        // Endless schedules run more often than the row lists, so only the start is compared; the
        // min covers one that ran too seldom.
        std::vector<int> head(ran.begin(), ran.begin() + std::min(ran.size(), c.expected.size()));
        EXPECT_EQ(head, c.expected);
        if (c.repeat != Node::REPEAT_FOREVER) {
            EXPECT_EQ(ran.size(), c.expected.size());
            EXPECT_FALSE(scene->isScheduled("k"));
        }
    }
}

TEST_F(CoreScheduler, IntervalStaysOnItsFrameOverLongRuns) {
    Scene* scene = enterScene();
    std::vector<int> ran;
    int step = 0;
    scene->schedule([&](float) { ran.push_back(step); }, 0.1f, "tenth");
    for (step = 1; step <= 6000; ++step)
        director()->stepFrame();
    ASSERT_EQ(ran.size(), 1000u);
    // Float rounding adds up over 6000 steps, so every run is checked: run i must fall on step 6 *
    // (i + 1), never one early or late.
    for (size_t i = 0; i < ran.size(); ++i)
        ASSERT_EQ(ran[i], int(6 * (i + 1))) << "run " << i;
}

TEST_F(CoreScheduler, OnceAfterADelay) {
    Scene* scene = enterScene();
    int runs = 0;
    scene->scheduleOnce([&](float) { ++runs; }, 1.f, "once");
    EXPECT_EQ(stepsUntil([&] { return runs == 1; }), 60);
    steps(120);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scene->isScheduled("once"));
}

TEST_F(CoreScheduler, StepsRunInSchedulingOrder) {
    Scene* scene = enterScene();
    Node* other = Node::create();
    scene->addChild(other);
    std::string order;
    // Two targets take turns here, so running all callbacks of one target together would give a
    // different string from "abcabc".
    other->schedule([&](float) { order += "a"; }, "a");
    scene->schedule([&](float) { order += "b"; }, "b");
    other->schedule([&](float) { order += "c"; }, "c");
    steps(2);
    EXPECT_EQ(order, "abcabc");
}

TEST_F(CoreScheduler, UnschedulingInsideAStepIsSafe) {
    Scene* scene = enterScene();
    std::string order;
    scene->schedule(
        [&](float) {
            order += "s";
            scene->unschedule("self");  // its own closure must outlive this call
            // Touches the captured string after unscheduling, which would fail if the closure were
            // already destroyed. The string is "s" by then, so "1" is added.
            order += std::to_string(order.size());
        },
        "self");
    scene->schedule(
        [&](float) {
            order += "k";
            // The victim was scheduled later and is still due in this same step, so the removal
            // must take effect at once.
            scene->unschedule("victim");
        },
        "killer");
    scene->schedule([&](float) { order += "v"; }, "victim");
    steps(3);
    EXPECT_EQ(order, "s1kkk");  // the victim never ran
}

TEST_F(CoreScheduler, ScheduleFromAStepStartsNextFrame) {
    Scene* scene = enterScene();
    std::vector<int> ran;
    int step = 0;
    // The starter runs on step 1, and what it schedules must wait for step 2 even though the step
    // is still under way.
    scene->scheduleOnce(
        [&](float) { scene->schedule([&](float) { ran.push_back(step); }, "late"); }, 0.f,
        "starter");
    for (step = 1; step <= 3; ++step)
        director()->stepFrame();
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

TEST_F(CoreScheduler, SchedulingAKeyAgainReplacesIt) {
    Scene* scene = enterScene();
    int first = 0, second = 0;
    scene->schedule([&](float) { ++first; }, "k");
    steps(1);
    scene->schedule([&](float) { ++second; }, "k");
    steps(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

// Counts update() calls.
class Ticker : public Node {
public:
    static Ticker* create() {
        auto* n = new Ticker();
        n->autorelease();
        return n;
    }
    void update(float dt) override {
        ++ticks;
        lastDt = dt;
    }
    int ticks = 0;
    float lastDt = 0.f;
};

TEST_F(CoreScheduler, UpdateRunsEveryFrameWithTheFixedStep) {
    Scene* scene = enterScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->scheduleUpdate();
    t->scheduleUpdate();  // once is enough
    steps(5);
    EXPECT_EQ(t->ticks, 5);
    EXPECT_FLOAT_EQ(t->lastDt, 1.f / 60.f);
    t->unscheduleUpdate();
    steps(2);
    EXPECT_EQ(t->ticks, 5);
}

TEST_F(CoreScheduler, PausedTargetsAreSkipped) {
    Scene* scene = enterScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->scheduleUpdate();
    t->pause();
    EXPECT_TRUE(director()->getScheduler()->isTargetPaused(t));
    steps(3);
    EXPECT_EQ(t->ticks, 0);
    t->resume();
    steps(3);
    EXPECT_EQ(t->ticks, 3);
}

TEST_F(CoreScheduler, ANodeThatRemovesItselfInItsStepIsNotUsedAfterFree) {
    Scene* scene = enterScene();
    bool died = false;
    // Once added, the scene is the node's lasting owner, so removing it from inside its own
    // callback drops the reference that kept it alive.
    Node* n = WatchedNode::create(&died);
    scene->addChild(n);
    int runs = 0;
    n->schedule(
        [n, &runs](float) {
            ++runs;
            n->removeFromParent();  // unschedules itself; the scheduler still holds it
        },
        "leave");
    steps(3);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(died);
}

}  // namespace
}  // namespace engine::testing
