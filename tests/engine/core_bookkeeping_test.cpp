// The bookkeeping that keeps events cheap in big scenes: a removed child leaves a gap that is
// closed once per frame, schedules and actions are found through their node and their spent
// entries are reused, nodes come back out of a pool looking new, and states compare as texts.
// Each case checks that the cheap way answers what the plain way answered.

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/ActionManager.h"
#include "engine/core/NodePool.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StateText.h"
#include "engine/render/Sprite.h"

namespace engine::testing {
namespace {

using Bookkeeping = NodeCase;

std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren())
        tags.push_back(child->getTag());
    return tags;
}

TEST_F(Bookkeeping, RemovedChildrenLeaveTheOthersInDrawingOrder) {
    // Children added out of z order, some removed before and after the list was sorted, some
    // added while gaps are open: the list answers the drawing order throughout.
    std::vector<Node*> children;
    for (int i = 0; i < 12; ++i) {
        Node* child = Node::create();
        node_->addChild(child, (i * 7) % 5, i);
        children.push_back(child);
    }
    node_->removeChild(children[3]);
    EXPECT_EQ(node_->getChildrenCount(), 11u);
    node_->getChildren();  // sorts and closes the gap
    for (int i : {0, 11, 6})
        node_->removeChild(children[size_t(i)]);
    Node* late = Node::create();
    node_->addChild(late, 2, 100);
    EXPECT_EQ(node_->getChildrenCount(), 9u);
    EXPECT_EQ(node_->getChildByTag(6), nullptr);
    EXPECT_EQ(node_->getChildByTag(100), late);
    // z (i*7)%5 of the children left: 1:2 2:4 4:3 5:0 7:4 8:1 9:3 10:0, then the late one (2).
    EXPECT_EQ(tagsOf(node_), (std::vector<int>{5, 10, 8, 1, 100, 4, 9, 2, 7}));
    // Removing the same node twice, or one of another parent, changes nothing.
    node_->removeChild(children[3]);
    node_->removeChild(scene_);
    EXPECT_EQ(node_->getChildrenCount(), 9u);
}

TEST_F(Bookkeeping, GapsCloseWithTheFrameAndAParentMayDieWithGapsOpen) {
    Node* parent = Node::create();
    scene_->addChild(parent);
    std::vector<Node*> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(Node::create());
        parent->addChild(kids.back(), 0, i);
    }
    parent->removeChild(kids[1]);
    parent->removeChild(kids[3]);
    steps(1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{0, 2, 4}));
    // A parent freed while its gaps wait for the frame's clean-up is never touched again.
    parent->removeChild(kids[0]);
    scene_->removeChild(parent);
    steps(2);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);  // node_
}

TEST_F(Bookkeeping, SchedulingOneNodeLeavesEveryOtherNodesStepsAlone) {
    std::vector<Node*> nodes;
    std::vector<int> runs(40, 0);
    for (int i = 0; i < 40; ++i) {
        Node* n = Node::create();
        scene_->addChild(n);
        n->schedule([&runs, i](float) { ++runs[size_t(i)]; }, "step");
        nodes.push_back(n);
    }
    // Replacing, removing and re-adding steps of some nodes, outside and inside steps.
    nodes[5]->schedule([&runs](float) { runs[5] += 100; }, "step");
    nodes[6]->unschedule("step");
    nodes[7]->schedule(
        [&](float) {
            ++runs[7];
            nodes[7]->unschedule("step");
            nodes[8]->unschedule("step");
            nodes[9]->schedule([&runs](float) { runs[9] += 10; }, "other");
        },
        "step");
    steps(1);
    EXPECT_EQ(runs[4], 1);
    EXPECT_EQ(runs[5], 100);
    EXPECT_EQ(runs[6], 0);
    EXPECT_EQ(runs[7], 1);
    // A replaced step goes last: node 8's ran before node 7's new one unscheduled it.
    EXPECT_EQ(runs[8], 1);
    EXPECT_EQ(runs[9], 1);  // the new step waits for the next frame
    steps(1);
    EXPECT_EQ(runs[7], 1);
    EXPECT_EQ(runs[8], 1);
    EXPECT_EQ(runs[9], 12);
    EXPECT_TRUE(nodes[9]->isScheduled("other"));
    EXPECT_FALSE(nodes[8]->isScheduled("step"));
    EXPECT_EQ(runs[39], 2);
    // Many removals outside a step, then new steps: the spent entries are reused and every
    // live step still runs once a frame in the order it was scheduled.
    for (Node* n : nodes)
        n->unscheduleAllCallbacks();
    std::vector<int> order;
    for (int i = 0; i < 40; ++i)
        nodes[size_t(i)]->schedule([&order, i](float) { order.push_back(i); }, "again");
    steps(1);
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

TEST_F(Bookkeeping, AScheduleHoldsItsNodeUntilItIsDropped) {
    Node* n = Node::create();
    n->retain();
    steps(1);  // the pool's reference goes: the test holds the only one
    scene_->addChild(n);
    n->schedule([](float) {}, "a");
    n->schedule([](float) {}, 0.5f, "b");
    scene_->removeChild(n, false);  // no clean-up: the schedules stay and hold the node
    EXPECT_EQ(n->getReferenceCount(), 3);
    n->unschedule("a");
    EXPECT_EQ(n->getReferenceCount(), 2);
    n->unscheduleAllCallbacks();
    EXPECT_EQ(n->getReferenceCount(), 1);
    n->release();
}

TEST_F(Bookkeeping, ActionsOfOneNodeStopWithoutTouchingOthers) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 30; ++i) {
        Node* n = Node::create();
        scene_->addChild(n);
        n->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
        nodes.push_back(n);
    }
    steps(30);
    for (int i = 0; i < 30; i += 3)
        nodes[size_t(i)]->stopAllActions();
    // A node whose actions all stopped starts new ones afresh.
    nodes[0]->runAction(MoveBy::create(0.5f, Vec2(0.f, 30.f)));
    steps(30);
    for (int i = 0; i < 30; ++i) {
        const float x = nodes[size_t(i)]->getPositionX();
        if (i % 3 == 0)
            EXPECT_NEAR(x, 30.f, 0.01f) << i;
        else
            EXPECT_NEAR(x, 60.f, 0.01f) << i;
        EXPECT_EQ(nodes[size_t(i)]->getNumberOfRunningActions(), 0) << i;
    }
    EXPECT_NEAR(nodes[0]->getPositionY(), 30.f, 0.01f);
}

TEST_F(Bookkeeping, AKeptActionRunsAgainFromItsStart) {
    // Run, finish, run again on the same node and on another: each run is whole.
    RefPtr<Sequence> seq =
        Sequence::create({MoveBy::create(0.25f, Vec2(10.f, 0.f)), CallFunc::create([] {}),
                          MoveBy::create(0.25f, Vec2(0.f, 10.f))});
    Node* other = Node::create();
    scene_->addChild(other);
    for (Node* n : {node_, node_, other}) {
        const Vec2 from = n->getPosition();
        n->runAction(seq.get());
        steps(31);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        EXPECT_NEAR(n->getPositionX(), from.x + 10.f, 0.01f);
        EXPECT_NEAR(n->getPositionY(), from.y + 10.f, 0.01f);
    }
}

class PooledSprite final : public Sprite {
public:
    static PooledSprite* make() { return makeAutoreleased<PooledSprite>(); }
    void renew() { resetForReuse(); }
};

TEST_F(Bookkeeping, APoolHandsBackNodesAsACreateWouldAndEmptiesOnReset) {
    static auto* pool = new NodePool<PooledSprite>(2);
    PooledSprite* s = PooledSprite::make();
    scene_->addChild(s, 4, 7);
    s->setName("x");
    s->setPosition(Vec2(5.f, 6.f));
    s->setScale(2.f, 3.f);
    s->setRotation(30.f);
    s->setOpacity(10);
    s->setVisible(false);
    s->setColor(Color3B::RED);
    s->removeFromParent();
    EXPECT_TRUE(pool->give(s));
    EXPECT_TRUE(pool->give(PooledSprite::make()));
    EXPECT_FALSE(pool->give(PooledSprite::make()));  // full
    steps(1);                                        // the pool's references keep them
    PooledSprite* again = pool->take();
    ASSERT_NE(again, nullptr);
    again->renew();
    const PooledSprite* fresh = PooledSprite::make();
    EXPECT_EQ(again->getPosition(), fresh->getPosition());
    EXPECT_EQ(again->getAnchorPoint(), fresh->getAnchorPoint());
    EXPECT_EQ(again->getScaleX(), fresh->getScaleX());
    EXPECT_EQ(again->getScaleY(), fresh->getScaleY());
    EXPECT_EQ(again->getRotation(), fresh->getRotation());
    EXPECT_EQ(again->getOpacity(), fresh->getOpacity());
    EXPECT_EQ(again->isVisible(), fresh->isVisible());
    EXPECT_EQ(again->getColor(), fresh->getColor());
    EXPECT_EQ(again->getTag(), fresh->getTag());
    EXPECT_EQ(again->getName(), fresh->getName());
    EXPECT_EQ(again->getTexture(), nullptr);
    // Taken, it is the caller's like a new one: the frame's drain lets it go unless kept.
    EXPECT_EQ(again->getReferenceCount(), 1);
    EXPECT_EQ(pool->size(), 1u);
    Director::reset();
    EXPECT_EQ(pool->size(), 0u);
}

TEST(StateText, ComparesAsItsTextAndConvertsToIt) {
    StateText a = "live";
    const StateText b = std::string("li") + "ve";
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "live");
    EXPECT_FALSE(a == "liv");
    EXPECT_FALSE(a == "lives");
    EXPECT_TRUE(a != "hit");
    a = "hit";
    EXPECT_FALSE(a == b);
    const std::string& text = a;
    EXPECT_EQ(text, "hit");
    EXPECT_EQ(&static_cast<const std::string&>(a), &StateText::intern("hit"));
}

}  // namespace
}  // namespace engine::testing
