// Node properties, transforms and drawing walk.
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/LiveCounts.h"
#include "engine/event/EventDispatcher.h"

namespace engine {

namespace {
// Holds a node's own look and placement, turns them into affine transforms, and walks the tree to
// draw it. Setters only store values; nothing derived is cached, so transforms, boxes and
// displayed opacity are worked out afresh at each call. Drawing goes top-down through visit(),
// which hands each child the finished transform and opacity, while the world-space queries climb
// the parent links instead. Both routes must combine parent and child in the same way, or touch
// positions and pictures would drift apart.
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}

Node::Node() {
    detail::countBorn(detail::liveNodes);
}

Node::~Node() {
    detail::countDied(detail::liveNodes);
    // A node dies only when nothing runs on it (actions and schedules retain it), so only
    // its listeners and children are left to let go of.
    if (listenerCount_ != 0)
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // compactRemovedChildren() skips null entries, so blanking this one is enough; a pointer left
    // there would dangle.
    if (inGapList_) {
        std::vector<Node*>& list = gapList();
        std::replace(list.begin(), list.end(), this, static_cast<Node*>(nullptr));
    }
    // The list is emptied before any child is released, so code run by a child's destructor finds
    // no half-released children here.
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        if (!child)
            continue;
        // A child that someone else still retains outlives this node, so its parent link must be
        // cleared before the release.
        child->setParent(nullptr);
        child->release();
    }
}

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// Writes the fields directly, past the virtual setters, so a subclass override is not told. The
// z-order also changes without marking a parent's list for sorting, so the node should be out of
// the tree by now.
void Node::resetNodeState() {
    position_ = Vec2();
    anchor_ = Vec2();
    contentSize_ = Size();
    rotation_ = 0.f;
    scaleX_ = scaleY_ = 1.f;
    visible_ = true;
    opacity_ = 255;
    cascadeOpacity_ = false;
    color_ = Color3B();
    localZOrder_ = 0;
    globalZOrder_ = 0.f;
    tag_ = INVALID_TAG;
    name_.clear();
}

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(Size size) {
    contentSize_ = size;
}
void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
}

// Goes through the virtual per-axis setters, so a subclass that overrides those sees every scale
// change.
void Node::setScale(float s) {
    setScaleX(s);
    setScaleY(s);
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

// Climbs for as long as parents cascade: own opacity 128 under a cascading parent shown at 128
// gives 128 * 128 / 255 = 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<uint8_t>(unsigned(opacity_) * parent_->getDisplayedOpacity() / 255u);
    return opacity_;
}

AffineTransform Node::getNodeToParentTransform() const {
    // Scale, then turn clockwise (y up), then put the anchor at the position.
    const float rad = rotation_ * kDegToRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    // At 90 degrees with scale 1, a = 0, b = -1, c = 1 and d = 0, so the point (1, 0) lands on (0,
    // -1): a clockwise turn.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    const Vec2 ap = getAnchorPointInPoints();
    // Subtracting the turned and scaled anchor makes the anchor point itself map exactly onto
    // position_.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    // All four corners are needed, since a turn or mirror can make any of them the extreme. A 10
    // by 20 node at the origin with anchor 0 and scaleX -1 gives x -10, y 0, width 10, height 20.
    const Vec2 corners[4] = {t.apply({0.f, 0.f}), t.apply({w, 0.f}), t.apply({0.f, h}),
                             t.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::fmin(minX, c.x);
        maxX = std::fmax(maxX, c.x);
        minY = std::fmin(minY, c.y);
        maxY = std::fmax(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_)
        return;
    // Topmost nodes are drawn by the director after the whole tree.
    if (globalZOrder_ != 0.f && !drawingGlobal_)
        return;
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    const auto shown = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255u);
    // 255 is neutral in the product above, so children of a node that does not cascade keep their
    // own opacity.
    const uint8_t forChildren = cascadeOpacity_ ? shown : uint8_t(255);
    // Sorted by z-order, so one index splits it: negative children draw behind this node, the rest
    // in front. This is the live list, so draw() must not add or remove children.
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->visit(renderer, world, forChildren);
    draw(renderer, world, shown);
    for (; i < children.size(); ++i)
        children[i]->visit(renderer, world, forChildren);
}

}  // namespace engine
