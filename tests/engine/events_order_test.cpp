// Touches are offered topmost first: the order the listeners are asked in is the reverse of
// the order the director draws their nodes, whatever the mix of negative z-orders, global
// z-orders (nested too), late z changes and removals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine::testing {
namespace {

// A node that notes its name when it is drawn.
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

class EventsOrder : public EngineCase {
protected:
    DrawnNode* add(Node* parent, const std::string& name, int z, float globalZ = 0.f) {
        DrawnNode* n = DrawnNode::make(&drawn_, name);
        n->setGlobalZOrder(globalZ);
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            asked_.push_back(name);
            return false;  // never claimed: every listener is asked
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    std::vector<std::string> drawOrderReversed() {
        drawn_.clear();
        Renderer renderer(nullptr, 960, 640);
        director()->drawFrame(renderer);
        return {drawn_.rbegin(), drawn_.rend()};
    }
    std::vector<std::string> askOrder() {
        asked_.clear();
        director()->getEventDispatcher()->dispatchTouchBegan(0, {1, 1});
        director()->getEventDispatcher()->dispatchTouchCancelled(0);
        return asked_;
    }
    std::vector<std::string> drawn_, asked_;
};

TEST_F(EventsOrder, ListenersAreAskedInReverseDrawingOrder) {
    Scene* scene = enterScene();
    Node* a = add(scene, "a", 0);
    Node* b = add(scene, "b", 2);
    add(scene, "c", -1);
    add(a, "a1", -3);
    Node* a2 = add(a, "a2", 1);
    add(a, "a3", 1);
    add(a2, "a2x", -1);
    Node* top = add(b, "top", 0, 5.f);  // drawn after the tree
    add(top, "topChild", -2);
    add(top, "nested", 1, 2.f);  // a global z-order of its own, below `top`'s
    add(b, "higher", 3, 9.f);
    add(scene, "alsoFive", 4, 5.f);  // ties with `top`: tree order decides
    add(b, "b1", 0);
    steps(1);
    EXPECT_EQ(askOrder(), drawOrderReversed());

    // Reordered, removed and added while the lists hold gaps.
    a2->setLocalZOrder(-5);
    a->removeChildByName("a3");
    add(a, "a4", 0);
    b->setLocalZOrder(-2);
    EXPECT_EQ(askOrder(), drawOrderReversed());
    steps(1);
    EXPECT_EQ(askOrder(), drawOrderReversed());
}

}  // namespace
}  // namespace engine::testing
