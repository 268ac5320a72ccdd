/*
 * Checks nodes as a tree: how positions pass from local to parent and world space, in which order
 * and how opaque they are drawn, and how they are found, added, removed, entered and exited.
 * Several cases use detached nodes that only the autorelease pool holds, so they must not step the
 * director between creating a node and using it. Cases that need running nodes attach them to the
 * scene from enterScene(). For drawing, Recorder nodes write their names into one shared log,
 * whose order is then the drawing order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Renderer.h"

namespace engine::testing {
namespace {

using CoreNode = EngineCase;

// Compares each axis within a small tolerance, because turns by 90 or 180 degrees do not come out
// exact in floats.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The position says where the anchor lands, and size matters only through the anchor. In the first
// row the anchor of a 100 by 50 node is at (50, 25), so its corner (0, 0) lands at (200 - 50, 100
// - 25) = (150, 75).
struct TransformCase {
    const char* what;
    Size size;
    Vec2 anchor, position;
    float rotation, scaleX, scaleY;
    Vec2 local, expected;  // a point in the node's space and where it lands in the parent's
};

TEST_F(CoreNode, NodeToParentTransformPlacesAnchorAtPosition) {
    // Positive rotation is clockwise with y pointing up. In the row that turns about the anchor,
    // the point (100, 50) lies (50, 0) from the anchor, turns to (0, -50) and lands at (50, 0). In
    // the last row the offset (5, 5) is scaled by 2 and 3 into (10, 15).
    const TransformCase cases[] = {
        {"anchor at centre", {100, 50}, {0.5f, 0.5f}, {200, 100}, 0, 1, 1, {0, 0}, {150, 75}},
        {"far corner", {100, 50}, {0.5f, 0.5f}, {200, 100}, 0, 1, 1, {100, 50}, {250, 125}},
        {"clockwise quarter turn", {0, 0}, {0, 0}, {0, 0}, 90, 1, 1, {10, 0}, {0, -10}},
        {"clockwise turn of up", {0, 0}, {0, 0}, {0, 0}, 90, 1, 1, {0, 10}, {10, 0}},
        {"turn about the anchor", {100, 100}, {0.5f, 0.5f}, {50, 50}, 90, 1, 1, {100, 50}, {50, 0}},
        {"mirror keeps the anchor", {100, 10}, {0.5f, 0}, {50, 0}, 0, -1, 1, {50, 0}, {50, 0}},
        {"mirror flips the left edge", {100, 10}, {0.5f, 0}, {50, 0}, 0, -1, 1, {0, 0}, {100, 0}},
        {"scale about the anchor", {10, 10}, {0.5f, 0.5f}, {0, 0}, 0, 2, 3, {10, 10}, {10, 15}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setRotation(c.rotation);
        n->setScale(c.scaleX, c.scaleY);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.expected);
    }
}

TEST_F(CoreNode, ChildPositionCountsFromParentsLowerLeftCorner) {
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(480, 320);
    Node* child = Node::create();
    parent->addChild(child);
    // Half the parent's size is taken off its position: 480 - 100 and 320 - 50. The parent's
    // anchor does not shift the origin its children count from.
    expectNear(child->convertToWorldSpace({0, 0}), {380, 270});
    child->setPosition(10, 20);
    expectNear(child->convertToWorldSpace({0, 0}), {390, 290});

    // A scaled and turned parent carries its children along.
    parent->setScale(2.f);
    parent->setRotation(180.f);
    // The child sits (-90, -30) from the parent's anchor at (100, 50). Doubled and turned half
    // round that is (180, 60), which gives (660, 380).
    expectNear(child->convertToWorldSpace({0, 0}), {480 - 2 * (10 - 100), 320 - 2 * (20 - 50)});
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3, 4})), {3, 4});
}

TEST_F(CoreNode, WorldTransformGoesUpToTheScene) {
    Scene* scene = enterScene();
    Node* a = Node::create();
    a->setPosition(100, 100);
    Node* b = Node::create();
    b->setPosition(5, 5);
    b->setScale(0.5f);
    Node* c = Node::create();
    c->setPosition(10, 10);
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    // b's scale shrinks c's position but not b's own: 100 + 5 + 0.5 * 10 = 110. The next check
    // shrinks a local x of 4 to 2 in the same way.
    expectNear(c->convertToWorldSpace({0, 0}), {110, 110});
    expectNear(c->convertToWorldSpace({4, 0}), {112, 110});
    EXPECT_EQ(c->getScene(), scene);
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

TEST_F(CoreNode, BoundingBoxIsInTheParentsSpace) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 200);
    Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 150);
    EXPECT_FLOAT_EQ(box.minY(), 175);
    EXPECT_FLOAT_EQ(box.size.width, 100);
    // A quarter turn about the centre swaps the sides: 50 wide and 100 high around (200, 200), so
    // the box starts at (175, 150).
    n->setRotation(90);
    box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), 175, 1e-3);
    EXPECT_NEAR(box.minY(), 150, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    n->setRotation(0);
    n->setScale(-2.f, 1.f);  // mirrored and doubled: still a proper box
    box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), 100, 1e-3);
    EXPECT_NEAR(box.size.width, 200, 1e-3);
}

// Draws nothing; writes its name into a shared log when drawn.
class Recorder : public Node {
public:
    // The log is borrowed and must outlive the last draw. name_ is inherited, so getName() answers
    // it as well.
    static Recorder* create(std::string name, std::vector<std::string>* log) {
        auto* n = new Recorder();
        n->name_ = std::move(name);
        n->log_ = log;
        n->autorelease();
        return n;
    }
    void draw(Renderer&, const AffineTransform& world, uint8_t opacity) override {
        log_->push_back(name_);
        // The transform and opacity arrive already combined with those of the parents, so a case
        // can check placement and fading as well as order.
        lastWorld = world;
        lastOpacity = opacity;
    }
    AffineTransform lastWorld;
    uint8_t lastOpacity = 0;

private:
    std::vector<std::string>* log_ = nullptr;
};

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    // The space goes before a name once there is something in front of it, so no space is left at
    // the end.
    for (const auto& s : v)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST_F(CoreNode, DrawingOrderFollowsLocalZWithTiesInArrivalOrder) {
    std::vector<std::string> log;
    // Recorder::draw ignores the renderer, so a null first argument is enough here.
    Renderer renderer(nullptr, 960, 640);
    Recorder* parent = Recorder::create("parent", &log);
    Recorder* a = Recorder::create("a", &log);
    Recorder* d = Recorder::create("d", &log);
    parent->addChild(a, 1);
    parent->addChild(Recorder::create("b", &log), -1);
    parent->addChild(Recorder::create("c", &log), 0);
    parent->addChild(d, 0);
    parent->addChild(Recorder::create("e", &log), -1);
    parent->visit(renderer, {}, 255);
    // Children below zero are drawn before their parent, those at zero or above after it.
    EXPECT_EQ(joined(log), "b e parent c d a");

    log.clear();
    // Although d was added before e, it now comes after it: among equals, a changed z counts as a
    // new arrival.
    d->setLocalZOrder(-1);  // goes after its new equals
    a->setLocalZOrder(1);   // unchanged z keeps its place
    parent->visit(renderer, {}, 255);
    EXPECT_EQ(joined(log), "b e d parent c a");
    EXPECT_EQ(parent->getChildren().front()->getName(), "b");

    log.clear();
    d->setVisible(false);
    // The new child is visible itself, but a hidden node takes its whole subtree out of the
    // drawing.
    d->addChild(Recorder::create("under-d", &log));
    parent->visit(renderer, {}, 255);
    EXPECT_EQ(joined(log), "b e parent c a");
}

TEST_F(CoreNode, TopmostGlobalZDrawsAfterTheWholeTree) {
    std::vector<std::string> log;
    Renderer renderer(nullptr, 960, 640);
    Scene* scene = enterScene();
    Recorder* low = Recorder::create("low", &log);
    Recorder* top = Recorder::create("top", &log);
    low->setPosition(30, 40);
    top->setPosition(5, 0);
    top->setGlobalZOrder(Node::TOPMOST_GLOBAL_Z);
    scene->addChild(low, -5);
    low->addChild(top);
    top->addChild(Recorder::create("top-child", &log));
    scene->addChild(Recorder::create("high", &log), 100);
    // Draws through the director instead of calling visit() on a node, so that raised nodes are
    // held back until the scene's tree is done. The top node's child follows it without a global z
    // of its own.
    director()->drawFrame(renderer);
    EXPECT_EQ(joined(log), "low high top top-child");
    // Drawn late, still in its place.
    EXPECT_FLOAT_EQ(top->lastWorld.tx, 35);
    // The parent's (30, 40) plus the node's own (5, 0) makes (35, 40), so raising changes the
    // order and not the place.
    EXPECT_FLOAT_EQ(top->lastWorld.ty, 40);

    log.clear();
    low->setVisible(false);  // hidden with its parent
    director()->drawFrame(renderer);
    EXPECT_EQ(joined(log), "high");
}

TEST_F(CoreNode, OpacityCascadesOnlyWhenAskedTo) {
    std::vector<std::string> log;
    Renderer renderer(nullptr, 960, 640);
    Recorder* parent = Recorder::create("parent", &log);
    Recorder* child = Recorder::create("child", &log);
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(255);
    parent->visit(renderer, {}, 255);
    EXPECT_EQ(parent->lastOpacity, 128);
    EXPECT_EQ(child->lastOpacity, 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    parent->visit(renderer, {}, 255);
    // 128 * 128 / 255 is about 64.25, kept as 64.
    EXPECT_EQ(child->lastOpacity, 64);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(CoreNode, TagsAndNamesFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    parent->addChild(tagged, 0, 7);
    parent->addChild(named, 0, std::string("GameLayer"));
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByName("GameLayer"), named);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->removeChildByTag(7);
    parent->removeChildByName("GameLayer");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Reading a removed node works only because no step has drained the pool since it was created.
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(CoreNode, AddingTwiceOrToItselfIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // A child that already has a parent stays where it is; it is not moved over. The two calls
    // after it, a node added to itself and a null child, also leave the tree as it was.
    b->addChild(child);
    a->addChild(a);
    a->addChild(nullptr);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

// Counts lifecycle calls.
class LifeNode : public Node {
public:
    static LifeNode* create() {
        auto* n = new LifeNode();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        ++enters;
        Node::onEnter();
    }
    void onExit() override {
        ++exits;
        Node::onExit();
    }
    int enters = 0, exits = 0;
};

TEST_F(CoreNode, EnterAndExitFollowTheRunningTree) {
    Scene* scene = enterScene();
    LifeNode* parent = LifeNode::create();
    LifeNode* child = LifeNode::create();
    parent->addChild(child);
    EXPECT_EQ(child->enters, 0);
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->enters, 1);
    // No step has run since the two nodes were created, so the pool still keeps them alive for the
    // checks that follow.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->exits, 1);
}

TEST_F(CoreNode, WorkStartedOffStageWaitsUntilTheNodeEnters) {
    Scene* scene = enterScene();
    // The node spends several steps without a parent, and each step drains the pool, so the case
    // needs a reference of its own.
    RefPtr<Node> n(Node::create());
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->runAction(MoveBy::create(1.f, {60, 0}));
    steps(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);

    scene->addChild(n.get());
    steps(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(n->getPositionX(), 3, 1e-3);

    // Taken off without cleanup: paused, and on again when re-added.
    n->removeFromParentAndCleanup(false);
    steps(3);
    EXPECT_EQ(ticks, 3);
    // The move picks up where it was paused, at 3, and does not count the steps spent off stage.
    scene->addChild(n.get());
    steps(1);
    EXPECT_EQ(ticks, 4);
    EXPECT_NEAR(n->getPositionX(), 4, 1e-3);

    // With cleanup: nothing of it runs any more, and nothing keeps it alive.
    n->removeFromParent();
    EXPECT_FALSE(n->isScheduled("tick"));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // The one reference left is the RefPtr in this case; a schedule or action still holding the
    // node would raise the count.
    EXPECT_EQ(n->getReferenceCount(), 1);
}

TEST_F(CoreNode, TransformInverseUndoesTheTransform) {
    AffineTransform t{0.5f, -0.8f, 1.2f, 2.f, 30.f, -7.f};
    Vec2 p{13.f, -4.f};
    expectNear(t.inverse().apply(t.apply(p)), p);
    // A node scaled to nothing has no inverse; conversions stay finite.
    AffineTransform flat{0, 0, 0, 0, 5, 5};
    // The determinant is 0, so dividing by it would give infinities or NaN. Only finiteness is
    // checked, and the resulting value is left open.
    Vec2 q = flat.inverse().apply(p);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

}  // namespace
}  // namespace engine::testing
