#pragma once
// Shared fixture of the engine core tests: a fresh engine per case and a running scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace engine::testing {

class EngineCase : public ::testing::Test {
protected:
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }

    Director* director() const { return Director::getInstance(); }

    // Pushes a new scene and takes the step that lets it enter.
    Scene* enterScene() {
        Scene* scene = Scene::create();
        director()->pushScene(scene);
        director()->stepFrame();
        return scene;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            director()->stepFrame();
    }

    // Steps until `done` holds; answers the number of the step it first held on (1-based),
    // or 0 when it never did within `limit` steps.
    template <class Pred>
    int stepsUntil(Pred done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            director()->stepFrame();
            if (done())
                return i;
        }
        return 0;
    }
};

// A running scene with one plain node in it.
class NodeCase : public EngineCase {
protected:
    void SetUp() override {
        EngineCase::SetUp();
        scene_ = enterScene();
        node_ = Node::create();
        scene_->addChild(node_);
    }
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// A node that notes when it is destroyed.
class WatchedNode : public Node {
public:
    static WatchedNode* create(bool* destroyed) {
        auto* n = new WatchedNode();
        n->destroyed_ = destroyed;
        n->autorelease();
        return n;
    }
    ~WatchedNode() override {
        if (destroyed_)
            *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

}  // namespace engine::testing
