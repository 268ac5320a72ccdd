// Node children, z-order, tags and names, and the enter/exit lifecycle.
#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

// Parents whose children_ hold gaps, closed once per frame; a parent that dies first takes
// itself off (its entry becomes null).
std::vector<Node*>& Node::gapList() {
    static auto* list = new std::vector<Node*>();
    return *list;
}

// A retained copy of a node's children in a buffer borrowed from a free list (walks nest as
// deep as the tree).
class Node::ChildSnapshot {
public:
    explicit ChildSnapshot(const Node& node) {
        std::vector<std::vector<RefPtr<Node>>*>& free = freeList();
        if (free.empty()) {
            children_ = new std::vector<RefPtr<Node>>();
        } else {
            children_ = free.back();
            free.pop_back();
        }
        const std::vector<Node*>& children = node.getChildren();
        children_->assign(children.begin(), children.end());
    }
    ~ChildSnapshot() {
        // Released before the buffer goes back: a release may start another walk.
        std::vector<RefPtr<Node>>* children = children_;
        children->clear();
        freeList().push_back(children);
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    std::vector<RefPtr<Node>>::iterator begin() { return children_->begin(); }
    std::vector<RefPtr<Node>>::iterator end() { return children_->end(); }

private:
    static std::vector<std::vector<RefPtr<Node>>*>& freeList() {
        static auto* list = new std::vector<std::vector<RefPtr<Node>>*>();
        return *list;
    }
    std::vector<RefPtr<Node>>* children_;
};

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::closeGaps() const {
    if (holes_ == 0)
        return;
    size_t kept = 0;
    for (Node* child : children_)
        if (child) {
            child->indexInParent_ = unsigned(kept);
            children_[kept++] = child;
        }
    children_.resize(kept);
    holes_ = 0;
}

void Node::sortChildrenIfNeeded() const {
    closeGaps();
    if (!childrenDirty_)
        return;
    // Arrival numbers are unique per parent, so equal z-orders keep insertion order.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_)
            return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->indexInParent_ = unsigned(i);
    childrenDirty_ = false;
}

void Node::compactRemovedChildren() {
    std::vector<Node*>& list = gapList();
    for (size_t i = 0; i < list.size(); ++i)
        if (Node* parent = list[i]) {
            parent->inGapList_ = false;
            parent->closeGaps();
        }
    list.clear();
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
    // A child that goes after the last one keeps the list in drawing order.
    if (!childrenDirty_ && !children_.empty() &&
        (!children_.back() || children_.back()->localZOrder_ > localZOrder))
        childrenDirty_ = true;
    child->indexInParent_ = unsigned(children_.size());
    children_.push_back(child);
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
    if (child->parent_ != this)
        return;  // an exit handler already took it out
    size_t index = child->indexInParent_;
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end())
            return;
        index = size_t(it - children_.begin());
    }
    // Only a gap: the siblings stay where they are until the gaps are closed.
    children_[index] = nullptr;
    ++holes_;
    if (!inGapList_) {
        inGapList_ = true;
        gapList().push_back(this);
    }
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
    ChildSnapshot children(*this);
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
        if (child && child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : children_)
        if (child && child->name_ == name)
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
    if (getChildrenCount() == 0)
        return;  // most nodes: nothing to walk
    ChildSnapshot children(*this);
    for (RefPtr<Node>& child : children)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    running_ = false;
    pause();
    if (getChildrenCount() == 0)
        return;
    ChildSnapshot children(*this);
    for (RefPtr<Node>& child : children)
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (getChildrenCount() == 0)
        return;
    ChildSnapshot children(*this);
    for (RefPtr<Node>& child : children)
        child->cleanup();
}

}  // namespace engine
