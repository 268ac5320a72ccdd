#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

namespace {

// Screens fill the canvas with their lower-left corner at the origin.
void fillCanvas(Node* node) {
    node->setAnchorPoint(Vec2(0.f, 0.f));
    node->setPosition(Vec2(0.f, 0.f));
    node->setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace

Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init())
        return false;
    fillCanvas(this);
    return true;
}

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    fillCanvas(this);
    return true;
}

}  // namespace engine
