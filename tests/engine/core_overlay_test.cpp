// The director's overlay, where the game's message box lives: drawn after every scene, asked
// first for touches and keys (a swallowing touch or a stopped key reaches no screen), stepping
// like any running node, kept across stack changes, and gone after a reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/LiveCounts.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine::testing {
namespace {

class DrawnNode final : public Node {
public:
    static DrawnNode* make(std::vector<std::string>* log, std::string name) {
        auto* n = makeAutoreleased<DrawnNode>();
        n->log_ = log;
        n->setName(std::move(name));
        return n;
    }
    void draw(Renderer&, const AffineTransform&, uint8_t) override { log_->push_back(getName()); }

private:
    std::vector<std::string>* log_ = nullptr;
};

class Overlay : public EngineCase {
protected:
    // A node in `parent` that notes its draws, its touches (claimed when `swallow`) and its keys
    // (stopped when `swallow`).
    DrawnNode* add(Node* parent, const std::string& name, bool swallow, float globalZ = 0.f) {
        DrawnNode* n = DrawnNode::make(&drawn_, name);
        n->setGlobalZOrder(globalZ);
        parent->addChild(n);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this, name, swallow](Touch*, Event*) {
            heard_.push_back(name);
            return swallow;
        };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this, name, swallow](KeyCode, Event* e) {
            heard_.push_back(name);
            if (swallow)
                e->stopPropagation();
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, n);
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, n);
        return n;
    }
    std::vector<std::string> drawn() {
        drawn_.clear();
        Renderer renderer(nullptr, 960, 640);
        director()->drawFrame(renderer);
        return drawn_;
    }
    std::vector<std::string> touched() {
        heard_.clear();
        director()->getEventDispatcher()->dispatchTouchBegan(0, {1, 1});
        director()->getEventDispatcher()->dispatchTouchCancelled(0);
        return heard_;
    }
    std::vector<std::string> keyed() {
        heard_.clear();
        director()->getEventDispatcher()->dispatchKeyReleased(KeyCode::BACK);
        return heard_;
    }
    std::vector<std::string> drawn_, heard_;
};

TEST_F(Overlay, IsDrawnAndAskedAboveEveryScene) {
    Scene* scene = enterScene();
    add(scene, "screen", false);
    add(scene, "raised", false, 9999.f);  // a global z-order still draws under the overlay
    EXPECT_FALSE(director()->hasOverlayNodes());
    add(director()->getOverlay(), "box", false);
    EXPECT_TRUE(director()->hasOverlayNodes());
    EXPECT_EQ(drawn(), (std::vector<std::string>{"screen", "raised", "box"}));
    EXPECT_EQ(touched(), (std::vector<std::string>{"box", "raised", "screen"}));
    EXPECT_EQ(keyed(), (std::vector<std::string>{"box", "raised", "screen"}));
}

TEST_F(Overlay, ASwallowingBoxKeepsTouchesAndKeysFromTheScreens) {
    Scene* scene = enterScene();
    add(scene, "screen", true);
    Node* box = add(director()->getOverlay(), "box", true);
    EXPECT_EQ(touched(), (std::vector<std::string>{"box"}));
    EXPECT_EQ(keyed(), (std::vector<std::string>{"box"}));
    box->removeFromParent();
    EXPECT_FALSE(director()->hasOverlayNodes());
    EXPECT_EQ(drawn(), (std::vector<std::string>{"screen"}));
    EXPECT_EQ(touched(), (std::vector<std::string>{"screen"}));
}

TEST_F(Overlay, StaysOverAPushedOrReplacedSceneAndSteps) {
    enterScene();
    Node* box = add(director()->getOverlay(), "box", true);
    box->runAction(MoveTo::create(1.f, {60, 0}));
    director()->replaceScene(Scene::create());
    steps(30);
    director()->pushScene(Scene::create());
    steps(30);
    EXPECT_EQ(box->getPosition().x, 60.f) << "the overlay's actions stopped with a stack change";
    EXPECT_EQ(drawn(), (std::vector<std::string>{"box"}));
    EXPECT_EQ(touched(), (std::vector<std::string>{"box"}));
}

TEST_F(Overlay, AResetLetsGoOfItAndItsNodes) {
    const long before = liveCounts().nodes;
    enterScene();
    add(director()->getOverlay(), "box", true);
    Director::reset();
    EXPECT_FALSE(director()->hasOverlayNodes());
    EXPECT_EQ(liveCounts().nodes, before) << "the overlay or its nodes outlived the reset";
    Scene* scene = enterScene();
    add(scene, "screen", true);
    EXPECT_EQ(touched(), (std::vector<std::string>{"screen"}));
}

}  // namespace
}  // namespace engine::testing
