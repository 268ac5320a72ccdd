/*
 * Checks which listeners the event dispatcher gives a touch or a key to, and in what order. The
 * fixture's helpers hang listeners on nodes, and each adds a short mark to one shared string, so
 * comparing the whole string proves the order and also that nobody else was called. A touch is
 * followed by its id from began through moved to ended or cancelled, and only listeners that
 * claimed it in began hear the rest. Tests that push a scene step a frame before they dispatch to
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/event/EventDispatcher.h"

namespace engine::testing {
namespace {

class EventsDispatch : public EngineCase {
protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // A touch listener on `node` that notes "<name>:b|m|e|c" and claims when `claim` says so.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = true,
                                       bool swallow = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim flag are captured by value because the handlers run long after
        // listen() has returned.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log_ += name + ":b ";
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log_ += name + ":m "; };
        l->onTouchEnded = [this, name](Touch*, Event*) { log_ += name + ":e "; };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log_ += name + ":c "; };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    EventListenerKeyboard* listenKeys(Node* node, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name](KeyCode k, Event*) {
            log_ += name + ":" + std::to_string(int(k)) + " ";
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Sends a move even though the point stays the same, so a listener that claims the touch logs
    // all of b, m and e.
    void tap(Vec2 p = {10, 10}) {
        dispatcher()->dispatchTouchBegan(0, p);
        dispatcher()->dispatchTouchMoved(0, p);
        dispatcher()->dispatchTouchEnded(0, p);
    }
    // Among siblings of equal z the one added later is drawn later, and is therefore asked first.
    Node* layer(Node* parent, int z = 0) {
        Node* n = Layer::create();
        parent->addChild(n, z);
        return n;
    }
    std::string log_;
};

TEST_F(EventsDispatch, TopmostIsAskedFirstAndSwallowingStopsTheTouch) {
    Scene* scene = enterScene();
    Node* below = layer(scene, 0);
    Node* above = layer(scene, 1);
    Node* lower = layer(above, -1);  // drawn before its parent: asked after it
    listen(below, "below");
    listen(above, "above", false);
    listen(lower, "lower");
    tap();
    // "above" is asked first and refuses. Its child "lower" claims and swallows, so "below" is not
    // asked, and the move and the end go to "lower" alone.
    EXPECT_EQ(log_, "above:b lower:b lower:m lower:e ");

    log_.clear();
    Node* topmost = layer(below);
    // Its parent is the bottom layer, so only the global z-order can bring it to the front.
    topmost->setGlobalZOrder(Node::TOPMOST_GLOBAL_Z);  // drawn last of all: asked first
    listen(topmost, "topmost", true, false);
    listen(layer(topmost), "inner", false);  // drawn with its topmost parent, after it
    tap();
    // "inner" refuses, and "topmost" claims without swallowing, so the touch goes on to "above"
    // and "lower", where it is swallowed. Both claimers then get the move and the end, in the
    // order they were asked.
    EXPECT_EQ(log_, "inner:b topmost:b above:b lower:b topmost:m lower:m topmost:e lower:e ");
}

TEST_F(EventsDispatch, ACoveredSceneGetsNothingUntilUncovered) {
    Scene* first = enterScene();
    listen(layer(first), "first");
    listenKeys(first, "first");
    Scene* panel = Scene::create();
    // Does not claim, so the touch is not swallowed here. Only the fact that the first scene is
    // covered keeps it from "first".
    listen(layer(panel), "panel", false);
    listenKeys(panel, "panel");
    director()->pushScene(panel);
    steps(1);
    tap();
    dispatcher()->dispatchKeyReleased(KeyCode::BACK);
    // 6 is the code of the back key. Keys obey the same rule as touches: the covered scene's key
    // listener stays silent.
    EXPECT_EQ(log_, "panel:b panel:6 ");

    log_.clear();
    director()->popScene();
    steps(1);
    tap();
    dispatcher()->dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(log_, "first:b first:m first:e first:6 ");
}

TEST_F(EventsDispatch, TouchPointsArriveInCanvasCoordinates) {
    Scene* scene = enterScene();
    Vec2 began, moved, previous, start;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        began = t->getLocation();
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        moved = t->getLocation();
        previous = t->getPreviousLocation();
        start = t->getStartLocation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher()->dispatchTouchBegan(3, {100, 40});
    dispatcher()->dispatchTouchMoved(3, {120, 60});
    // The dispatcher takes y from the top and a Touch reports it from the bottom of the 640 high
    // canvas: 640 - 40 = 600, and 60 becomes 580.
    EXPECT_EQ(began, Vec2(100, 600));
    EXPECT_EQ(moved, Vec2(120, 580));
    // After a single move the previous point is the one where the touch began.
    EXPECT_EQ(previous, Vec2(100, 600));
    EXPECT_EQ(start, Vec2(100, 600));
}

TEST_F(EventsDispatch, UnclaimedAndDisabledListenersGetNoFollowUp) {
    Scene* scene = enterScene();
    listen(layer(scene), "plain", false);
    auto* off = listen(layer(scene), "off");
    off->setEnabled(false);
    Node* offStage = Node::create();
    listen(offStage, "offstage");  // not in any scene
    tap();
    // Touch 0 has already ended and nobody had claimed it, so this cancel adds no mark.
    dispatcher()->dispatchTouchCancelled(0);
    EXPECT_EQ(log_, "plain:b ");

    log_.clear();
    // Added last at the same z, so it is asked before "plain". As it does not swallow, "plain" is
    // asked too.
    auto* claim = listen(layer(scene), "claim", true, false);
    dispatcher()->dispatchTouchBegan(1, {5, 5});
    dispatcher()->dispatchTouchCancelled(1);
    dispatcher()->dispatchTouchEnded(1, {5, 5});  // already over
    EXPECT_EQ(log_, "claim:b plain:b claim:c ");
    log_.clear();
    dispatcher()->dispatchTouchBegan(2, {5, 5});
    dispatcher()->dispatchTouchBegan(2, {6, 6});  // the end of the first was lost
    // A second began under an id still in use first cancels the old touch for its claimer, then
    // offers the new one from the top. Without that cancel the claimer would wait for an end that
    // never comes.
    EXPECT_EQ(log_, "claim:b plain:b claim:c claim:b plain:b ");
    dispatcher()->removeEventListener(claim);
    EXPECT_FALSE(claim->isRegistered());
}

TEST_F(EventsDispatch, ListenersChangedDuringDeliveryAreSafe) {
    Scene* scene = enterScene();
    Node* low = layer(scene, 0);
    Node* high = layer(scene, 1);
    auto* victim = listen(low, "victim", true, false);
    auto* remover = EventListenerTouchOneByOne::create();
    EventListenerTouchOneByOne* added = nullptr;
    // Runs in the middle of a delivery, as its layer is above the others. It takes away a listener
    // that has not been asked yet and adds a new one further down.
    remover->onTouchBegan = [&](Touch*, Event*) {
        log_ += "remover:b ";
        dispatcher()->removeEventListener(victim);
        // The handler runs on both taps, and this keeps the second from adding another listener.
        if (!added)
            added = listen(low, "added", true, false);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, high);
    tap();
    // The removed listener must not get the touch under way, and the one just added has to wait
    // for the next, so the first tap leaves a single mark.
    EXPECT_EQ(log_, "remover:b ");
    log_.clear();
    tap();
    EXPECT_EQ(log_, "remover:b added:b added:m added:e ");
}

TEST_F(EventsDispatch, AHandlerMayPopItsSceneOrRemoveItsNode) {
    enterScene();
    bool holderDied = false, buttonDied = false;
    Scene* panel = Scene::create();
    Node* watched = WatchedNode::create(&holderDied);
    panel->addChild(watched);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // Pops the scene and removes the node that this very handler hangs on, so the dispatcher must
    // cope with both vanishing while the call is still running.
    l->onTouchEnded = [this, watched](Touch*, Event*) {
        director()->popScene();
        watched->removeFromParent();  // its own node goes at once
        log_ += "closed ";
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, watched);
    // Added after "watched" at the same z, so the button is asked first and removes itself before
    // the other listener is reached.
    Node* button = WatchedNode::create(&buttonDied);
    panel->addChild(button);
    auto* b = EventListenerTouchOneByOne::create();
    b->onTouchBegan = [button](Touch*, Event*) {
        button->removeFromParent();
        return true;
    };
    b->onTouchEnded = [this](Touch*, Event*) { log_ += "never "; };
    dispatcher()->addEventListenerWithSceneGraphPriority(b, button);
    director()->pushScene(panel);
    steps(1);

    dispatcher()->dispatchTouchBegan(0, {1, 1});  // the button goes, the touch goes on
    EXPECT_TRUE(buttonDied);
    dispatcher()->dispatchTouchBegan(1, {1, 1});
    dispatcher()->dispatchTouchEnded(0, {1, 1});
    dispatcher()->dispatchTouchEnded(1, {1, 1});
    // Two touches end, but the handler closes the panel once: its node and listener are gone after
    // the first call. "never" is absent because the button's listener left with its node.
    EXPECT_EQ(log_, "closed ");
    EXPECT_TRUE(holderDied);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    steps(1);
    tap();
    // Both listeners hung on nodes that have been removed, so none may be left registered after
    // another frame and a tap.
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

TEST_F(EventsDispatch, BackKeyIsCodeSix) {
    // Pins the number itself, because the logs and expected strings hold key codes as plain
    // integers.
    EXPECT_EQ(int(KeyCode::BACK), 6);
    Scene* scene = enterScene();
    int pressed = 0;
    auto* l = listenKeys(scene, "scene");
    // Set after the listener was registered and still called, so handlers may be assigned or
    // changed later.
    l->onKeyPressed = [&](KeyCode, Event*) { ++pressed; };
    dispatcher()->dispatchKeyPressed(KeyCode::BACK);
    dispatcher()->dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(log_, "scene:6 ");
}

}  // namespace
}  // namespace engine::testing
