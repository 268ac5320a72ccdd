/*
 * Checks single actions on a node: the step on which they end, the values they pass through on the
 * way, and what stopping, removing or sharing them does. Tests start actions on the fixture's node
 * or one of their own, advance whole frames at 60 to the second, and read the node's properties
 * back. Actions change nothing until the next frame runs, so step counts start with the first
 * frame after the action is started. Several tests run more actions on the same node, which then
 * start from the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace engine::testing {
namespace {

class ActionsInterval : public NodeCase {
protected:
    // The step (1-based) on which the node's last action finishes.
    int stepsToFinish() {
        // The limit of 20000 lies above the longest case, 300 s or 18000 steps. It waits for all
        // the node's actions, so the count is that of the longest one running.
        return stepsUntil([&] { return node_->getNumberOfRunningActions() == 0; }, 20000);
    }
};

TEST_F(ActionsInterval, DurationsEndOnTheirExactStep) {
    // Lengths that are no whole number of steps round up: 0.02 s is 1.2 steps and ends on 2. Even
    // a length of zero takes one step. 0.3f is slightly more than 0.3, yet has to end on 18, not
    // 19.
    const struct {
        float seconds;
        int step;
    } cases[] = {{0.3f, 18},   {0.1f, 6},       {0.5f, 30},    {1.f, 60},
                 {2.5f, 150},  {1.f / 60.f, 1}, {0.f, 1},      {0.02f, 2},
                 {30.f, 1800}, {100.f, 6000},   {300.f, 18000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Back to the start, because a move from the target to itself would show nothing at the
        // end.
        node_->setPosition(0, 0);
        node_->runAction(MoveTo::create(c.seconds, {120, 60}));
        EXPECT_EQ(stepsToFinish(), c.step);
        EXPECT_FLOAT_EQ(node_->getPositionX(), 120);
        EXPECT_FLOAT_EQ(node_->getPositionY(), 60);
    }
}

TEST_F(ActionsInterval, ValuesFollowProgress) {
    node_->setPosition(10, 10);
    node_->setScale(1.f);
    node_->setOpacity(255);
    node_->runAction(MoveTo::create(1.f, {70, 40}));
    node_->runAction(ScaleTo::create(1.f, 3.f, 2.f));
    node_->runAction(FadeTo::create(1.f, 55));
    node_->runAction(RotateBy::create(1.f, 90.f));
    // Half of each action: x goes 10 to 70 and stands at 40, y 10 to 40 at 25, opacity 255 to 55
    // at 155.
    steps(30);
    EXPECT_NEAR(node_->getPositionX(), 40, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 25, 1e-3);
    EXPECT_NEAR(node_->getScaleX(), 2, 1e-4);
    EXPECT_NEAR(node_->getScaleY(), 1.5, 1e-4);
    EXPECT_EQ(node_->getOpacity(), 155);
    EXPECT_NEAR(node_->getRotation(), 45, 1e-3);
    steps(30);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 3);
    EXPECT_EQ(node_->getOpacity(), 55);
    EXPECT_FLOAT_EQ(node_->getRotation(), 90);

    // The relative forms start from wherever the node is when they start.
    node_->runAction(MoveBy::create(0.5f, {-10, 5}));
    // ScaleBy multiplies the scale it finds, so 3 and 2 become 6 and 4, while the move adds to
    // (70, 40).
    node_->runAction(ScaleBy::create(0.5f, 2.f));
    EXPECT_EQ(stepsToFinish(), 30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 60);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 45);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 6);
    EXPECT_FLOAT_EQ(node_->getScaleY(), 4);

    node_->runAction(FadeOut::create(0.1f));
    steps(6);
    EXPECT_EQ(node_->getOpacity(), 0);
    node_->runAction(FadeIn::create(0.1f));
    steps(6);
    EXPECT_EQ(node_->getOpacity(), 255);
}

TEST_F(ActionsInterval, RotateToTakesTheShorterWay) {
    const struct {
        float from, to, halfway, end;
    } cases[] = {
        {0, 90, 45, 90},   {0, 270, -45, -90}, {350, 10, 360, 370},
        {10, 350, 0, -10}, {750, 0, 735, 720}, {-170, 170, -180, -190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        node_->setRotation(c.from);
        node_->runAction(RotateTo::create(1.f, c.to));
        steps(30);
        EXPECT_NEAR(node_->getRotation(), c.halfway, 1e-3);
        steps(30);
        EXPECT_NEAR(node_->getRotation(), c.end, 1e-3);
    }
}

TEST_F(ActionsInterval, BlinkTogglesAndRestoresVisibility) {
    node_->runAction(Blink::create(1.f, 2));  // hidden, shown, hidden, shown: 15 steps each
    std::string seen;
    for (int i = 0; i < 60; ++i) {
        director()->stepFrame();
        // Looks at steps 8, 23, 38 and 53, the middle of each 15-step phase, so the exact frame of
        // a toggle doesn't matter here.
        if (i % 15 == 7)
            seen += node_->isVisible() ? "v" : "h";
    }
    EXPECT_EQ(seen, "hvhv");
    EXPECT_TRUE(node_->isVisible());

    // Stopped half way, the node is visible again.
    node_->runAction(Blink::create(1.f, 2));
    // Still within the first hidden phase; stopping now would leave the node hidden if the action
    // did not restore it.
    steps(5);
    EXPECT_FALSE(node_->isVisible());
    node_->stopAllActions();
    EXPECT_TRUE(node_->isVisible());
}

TEST_F(ActionsInterval, InstantActionsHappenOnTheFirstStep) {
    node_->runAction(Hide::create());
    node_->runAction(Place::create({7, 8}));
    // Starting the action has not hidden the node yet; that takes a frame.
    EXPECT_TRUE(node_->isVisible());
    EXPECT_EQ(stepsToFinish(), 1);
    EXPECT_FALSE(node_->isVisible());
    EXPECT_FLOAT_EQ(node_->getPositionX(), 7);
    node_->runAction(Show::create());
    steps(1);
    EXPECT_TRUE(node_->isVisible());
    Node* seen = nullptr;
    node_->runAction(CallFuncN::create([&](Node* n) { seen = n; }));
    steps(1);
    EXPECT_EQ(seen, node_);
}

TEST_F(ActionsInterval, ACallbackThatRemovesItsOwnTargetIsSafe) {
    bool died = false;
    Node* doomed = WatchedNode::create(&died);
    scene_->addChild(doomed);
    int after = 0;
    // The sequence removes the node in the middle of its own update, on step 6, while a call-back
    // is still to come and a second action is running on the same node.
    doomed->runAction(Sequence::create({DelayTime::create(0.1f),
                                        CallFunc::create([doomed] { doomed->removeFromParent(); }),
                                        CallFunc::create([&] { ++after; })}));
    doomed->runAction(MoveBy::create(1.f, {1, 1}));
    steps(5);
    EXPECT_FALSE(died);
    steps(1);
    EXPECT_TRUE(died);
    EXPECT_EQ(after, 0);  // the sequence stopped with its target
    // Further frames would show up an action still working on the freed node.
    steps(2);

    // The flag is used again for the second node, so it has to be cleared first.
    died = false;
    Node* self = WatchedNode::create(&died);
    scene_->addChild(self);
    self->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}));
    steps(3);
    EXPECT_TRUE(died);
    // The fixture's own node is the one left.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

TEST_F(ActionsInterval, StoppingByTagAndByPointer) {
    Action* a = node_->runAction(MoveBy::create(1.f, {60, 0}));
    Action* b = node_->runAction(RotateBy::create(1.f, 60));
    // The tag is set after the action has started; finding it by tag has to work all the same.
    b->setTag(4);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 2);
    EXPECT_EQ(node_->getActionByTag(4), b);
    node_->stopActionByTag(4);
    EXPECT_EQ(node_->getActionByTag(4), nullptr);
    steps(6);
    EXPECT_NEAR(node_->getPositionX(), 6, 1e-3);
    // Stopped before its first frame, the rotation never took effect.
    EXPECT_FLOAT_EQ(node_->getRotation(), 0);
    node_->stopAction(a);
    steps(6);
    // The node stays where the stopped move left it, neither finishing the move nor going back.
    EXPECT_NEAR(node_->getPositionX(), 6, 1e-3);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsInterval, AnActionRunsOnOneNodeAtATime) {
    Node* other = Node::create();
    scene_->addChild(other);
    Action* move = node_->runAction(MoveBy::create(0.1f, {6, 0}));
    // The action is still running on the first node, so this second start is ignored and the move
    // carries on there undisturbed.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    steps(6);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 6);
    EXPECT_FLOAT_EQ(other->getPositionX(), 0);
}

TEST_F(ActionsInterval, AnimateShowsEachFrameForItsDelay) {
    Texture2D* sheet = TextureCache::getInstance()->addImage("actions-test-missing-sheet.png");
    ASSERT_NE(sheet, nullptr);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::createWithTexture(sheet, Rect(float(10 * i), 0, 10, 10)));
    // The original picture sits at y = 20 and the three frames at y = 0, with x = 0, 10 and 20, so
    // the texture rectangle alone tells which one is showing.
    Sprite* sprite = Sprite::createWithTexture(sheet, Rect(0, 20, 5, 5));
    scene_->addChild(sprite);
    // Held here because the same animation is changed and run a second time below.
    RefPtr<Animation> animation(Animation::createWithSpriteFrames(frames, 0.1f));
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation.get()));
    std::vector<int> shown;  // frame index after each step, -1 for the original picture
    for (int i = 0; i < 19; ++i) {
        director()->stepFrame();
        const Rect& r = sprite->getTextureRect();
        shown.push_back(r.origin.y == 20 ? -1 : int(r.origin.x / 10));
    }
    // Each 0.1 s is 6 steps, and a frame gives way on the step that reaches its end: frame 0 shows
    // on steps 1 to 5, frame 1 on 6 to 11, frame 2 on 12 to 17. Step 18 ends the animation and
    // brings the original back.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, -1, -1};
    EXPECT_EQ(shown, expected);

    // Without restoring, the last frame stays.
    animation->setRestoreOriginalFrame(false);
    sprite->runAction(Animate::create(animation.get()));
    // Two steps more than the 18 the animation lasts, so a late restore would be noticed.
    steps(20);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));
}

}  // namespace
}  // namespace engine::testing
