/*
 * Checks who keeps an object alive: creation gives one reference, autorelease leaves it to the
 * pool, and a drain gives it up, so only objects retained by someone else survive. WatchedNode
 * reports its death through a bool in the test.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/Ref.h"

namespace engine::testing {
namespace {

using CoreRef = EngineCase;

TEST_F(CoreRef, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    bool freeDied = false, keptDied = false;
    WatchedNode::create(&freeDied);
    Node* kept = WatchedNode::create(&keptDied);
    kept->retain();
    // Retaining does not take the object out of the pool, so both are still pending.
    EXPECT_EQ(AutoreleasePool::pendingCount(), 2);
    AutoreleasePool::drain();
    EXPECT_TRUE(freeDied);
    EXPECT_FALSE(keptDied);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->release();
    EXPECT_TRUE(keptDied);
}

TEST_F(CoreRef, DirectorStepDrainsThePool) {
    bool died = false;
    WatchedNode::create(&died);
    director()->stepFrame();
    EXPECT_TRUE(died);
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0);
}

TEST_F(CoreRef, RefPtrHoldsAndReleases) {
    bool died = false;
    {
        RefPtr<Node> a(WatchedNode::create(&died));
        AutoreleasePool::drain();
        EXPECT_FALSE(died);
        RefPtr<Node> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        // Leaves b as the only holder, so the node dies when the block ends.
        a.reset();
        EXPECT_FALSE(died);
        EXPECT_TRUE(b);
    }
    EXPECT_TRUE(died);
}

TEST_F(CoreRef, ParentHoldsChildrenUntilRemoved) {
    bool died = false;
    Node* parent = Node::create();
    parent->retain();
    parent->addChild(WatchedNode::create(&died));
    AutoreleasePool::drain();
    EXPECT_FALSE(died);
    parent->removeAllChildren();
    EXPECT_TRUE(died);
    died = false;
    parent->addChild(WatchedNode::create(&died));
    AutoreleasePool::drain();
    // The test's own retain is the last reference after the drain.
    parent->release();  // the parent takes its children with it
    EXPECT_TRUE(died);
}

}  // namespace
}  // namespace engine::testing
