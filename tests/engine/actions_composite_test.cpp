/*
 * Pins down the exact frame on which sequences, spawns and repeats start, hand over and finish
 * their children. Tests put marks, call-backs that note the current step number, between timed
 * actions, advance the director frame by frame and compare the noted steps with the expected ones.
 * The step counter and the list of marks are shared by one test's runs and keep growing, so
 * expected numbers count from the start of the test. A second of action time takes 60 steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

namespace engine::testing {
namespace {

class ActionsComposite : public NodeCase {
protected:
    // A call-back that notes the step it ran on.
    CallFunc* mark() {
        return CallFunc::create([this] { marks_.push_back(step_); });
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so a call-back fired in the first frame notes 1, not
            // 0.
            ++step_;
            director()->stepFrame();
        }
    }
    std::vector<int> marks_;
    int step_ = 0;
};

TEST_F(ActionsComposite, SequenceRunsCallbacksOnTheStepTheirPredecessorEnds) {
    // 0.3 s is 18 steps, 0.1 s more makes 24 and 0.2 s more 36; the two neighbouring marks share
    // step 24 because an instant action takes no time.
    node_->runAction(
        Sequence::create({MoveBy::create(0.3f, {30, 0}), mark(), DelayTime::create(0.1f), mark(),
                          mark(), DelayTime::create(0.2f), mark()}));
    run(40);
    EXPECT_EQ(marks_, (std::vector<int>{18, 24, 24, 36}));
    EXPECT_FLOAT_EQ(node_->getPositionX(), 30);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsComposite, LongSequencesStayOnTheirFrames) {
    // 100 s is step 6000; 200 s and 600 times 0.1 s add 12000 and 3600 steps, giving 21600. Any
    // rounding error that built up per child or per repeat would move the last mark.
    node_->runAction(Sequence::create({DelayTime::create(100.f), mark(), DelayTime::create(200.f),
                                       Repeat::create(DelayTime::create(0.1f), 600), mark()}));
    run(24000);
    EXPECT_EQ(marks_, (std::vector<int>{6000, 21600}));
}

TEST_F(ActionsComposite, SequenceCarriesLeftoverTimeIntoTheNextChild) {
    // The first move ends half way through step 2; the rest of that step moves up.
    node_->runAction(
        Sequence::create({MoveBy::create(0.025f, {60, 0}), MoveBy::create(1.f, {0, 60})}));
    run(1);
    // One step is 1/60 s, two thirds of 0.025 s, hence 40 of 60.
    EXPECT_NEAR(node_->getPositionX(), 40, 1e-3);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 0);
    run(1);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 60);
    // Step 2 ends at 0.0333 s, 0.0083 s past the first move, which is worth 0.5 of the second
    // move's 60 a second.
    EXPECT_NEAR(node_->getPositionY(), 0.5, 1e-3);
    // 1.025 s in all: over on step 62 (61.5 rounded up).
    run(59);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
    run(1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 60);
}

TEST_F(ActionsComposite, SpawnRunsTogetherUntilTheLongestEnds) {
    node_->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.5f, {30, 0}), FadeOut::create(1.f), mark()}), mark()}));
    run(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 30);
    EXPECT_NEAR(node_->getOpacity(), 128, 1);
    run(40);
    // The mark inside the spawn fires at once, on step 1; the one after it waits for the 1 s fade,
    // not the 0.5 s move.
    EXPECT_EQ(marks_, (std::vector<int>{1, 60}));
    EXPECT_EQ(node_->getOpacity(), 0);
}

TEST_F(ActionsComposite, RepeatRunsItsActionTheGivenTimes) {
    node_->runAction(Sequence::create(
        {Repeat::create(Sequence::create({DelayTime::create(0.1f), mark()}), 3), mark()}));
    run(40);
    EXPECT_EQ(marks_, (std::vector<int>{6, 12, 18, 18}));

    marks_.clear();
    node_->setPosition(0, 0);
    node_->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4));
    run(59);
    // After 59 steps three moves are done (30) and the fourth is 0.2333 s into its 0.25 s, adding
    // 9.333.
    EXPECT_NEAR(node_->getPositionX(), 39.333f, 1e-2);
    run(1);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 40);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsComposite, RepeatForeverRestartsItsActionEveryCycle) {
    node_->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(0.5f, {10, 0}), mark()})));
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        run(30);
        xs.push_back(node_->getPositionX());
    }
    EXPECT_EQ(marks_, (std::vector<int>{30, 60, 90}));
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], 10.f * float(i + 1), 1e-3);
    run(3000);
    // 3 cycles so far plus 3000 / 30 more.
    EXPECT_EQ(marks_.size(), 103u);
    EXPECT_EQ(marks_.back(), 3090);  // no drift over long runs
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
    node_->stopAllActions();
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsComposite, RepeatForeverOfAnInstantActionRunsOnceAStep) {
    // The repeated action has no length, so the repeat must give way after one round per step
    // instead of looping within the frame.
    node_->runAction(RepeatForever::create(Sequence::create({mark()})));
    run(3);
    EXPECT_EQ(marks_, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionsComposite, NestedCompositesKeepTheirFrames) {
    node_->runAction(
        Sequence::create({Repeat::create(Sequence::create({DelayTime::create(0.05f), mark()}), 2),
                          Spawn::create({DelayTime::create(0.1f),
                                         Sequence::create({DelayTime::create(0.05f), mark()})}),
                          mark()}));
    run(20);
    // The repeat marks 3 and 6; the spawn starts on 6, so its inner mark falls on 9 and its 0.1 s
    // end on 12.
    EXPECT_EQ(marks_, (std::vector<int>{3, 6, 9, 12}));
}

TEST_F(ActionsComposite, StoppingASequenceMidwayRunsNoMoreOfIt) {
    Action* seq = node_->runAction(Sequence::create({DelayTime::create(0.1f), mark()}));
    run(3);
    node_->stopAction(seq);
    // Goes well past step 6, where the mark would have fired.
    run(10);
    EXPECT_TRUE(marks_.empty());
}

}  // namespace
}  // namespace engine::testing
