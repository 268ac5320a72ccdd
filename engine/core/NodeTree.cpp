// Node children, z-order, tags and names, and the enter/exit lifecycle.
#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_)
        return;
    // Arrival numbers are unique per parent, so equal z-orders keep insertion order.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_)
            return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    childrenDirty_ = false;
}

std::vector<RefPtr<Node>> Node::retainedChildren() const {
    const std::vector<Node*>& children = getChildren();
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child)
        child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child || child == this)
        return;
    if (child->parent_) {
        std::fprintf(stderr, "engine: addChild of a node that already has a parent\n");
        return;
    }
    child->retain();
    children_.push_back(child);
    childrenDirty_ = true;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextArrival_++;
    child->setParent(this);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    RefPtr<Node> keep(child);  // exit handlers may drop other references
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end() || child->parent_ != this)
        return;  // an exit handler already took it out
    children_.erase(it);
    child->setParent(nullptr);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> children = retainedChildren();
    for (RefPtr<Node>& child : children)
        removeChild(child.get(), cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_)
        root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    localZOrder_ = z;
    if (parent_) {
        // A reordered child goes after its new equals, as if just added.
        orderOfArrival_ = parent_->nextArrival_++;
        parent_->childrenDirty_ = true;
    }
}

void Node::onEnter() {
    running_ = true;
    resume();
    for (RefPtr<Node>& child : retainedChildren())
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    running_ = false;
    pause();
    for (RefPtr<Node>& child : retainedChildren())
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (RefPtr<Node>& child : retainedChildren())
        child->cleanup();
}

}  // namespace engine
