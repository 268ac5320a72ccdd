#pragma once
// The scene-graph node. Position is where the anchor point sits in the parent's space, and
// the parent's space has its origin at the parent's lower-left corner (not at its anchor).
// Rotation is in degrees, clockwise positive; a negative scale mirrors.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

namespace detail {
// What the scheduler and the action manager keep for one node (defined beside them).
struct ScheduleEntry;
struct ActionTarget;
}  // namespace detail

using SchedulerFunc = std::function<void(float dt)>;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Nodes with this global z-order draw above everything else of their scene.
    static constexpr float TOPMOST_GLOBAL_Z = 9999.f;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // Engine type as shown by the scene dump: "Node", "Sprite", "Label", "DrawNode", ...
    virtual const char* typeName() const { return "Node"; }
    // The game class a node is (a screen or sprite class of the game), empty otherwise.
    virtual const char* className() const { return ""; }

    // ---- transform ----
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Opacity 0..255. With cascading on (off by default) children draw at their own opacity
    // multiplied by this node's displayed opacity.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // Node space to the parent's space, and to the canvas (scene) space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Axis-aligned box of the content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    // Children in drawing order (sorted by local z-order, ties in insertion order).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size() - holes_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // The scene this node is in, or nullptr when it is not attached to one.
    Scene* getScene() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    // ---- lifecycle ----
    // onEnter runs when the node's scene becomes the running scene (or the node is added to a
    // running tree); it resumes the node's actions, schedules and listeners. onExit pauses them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit();
    // Stops every action and schedule of this node and its children (on removal with cleanup).
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Pause and resume this node's own actions, schedules and event listeners.
    void pause();
    void resume();

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // ---- scheduler ----
    // update(dt) every frame once scheduleUpdate() was called.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // interval 0 = every frame; repeat = extra runs after the first (REPEAT_FOREVER = forever);
    // delay before the first run. The key identifies the schedule for unschedule().
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;
    void schedule(SchedulerFunc callback, std::string_view key);
    void schedule(SchedulerFunc callback, float interval, std::string_view key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                  std::string_view key);
    void scheduleOnce(SchedulerFunc callback, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();

    // ---- drawing ----
    // Walks this node and its children in order; never changes game state.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       uint8_t parentOpacity);
    // Draws this node's own content with the given node-to-canvas transform.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
        (void)renderer, (void)nodeToWorld, (void)opacity;
    }

    // Closes the gaps removed children left in every node's list of children; the director
    // calls it once per frame (removal itself only leaves a gap, whatever the siblings).
    static void compactRemovedChildren();

protected:
    Node();
    void sortChildrenIfNeeded() const;
    // Back to the looks of a node just made (place, size, turn, scale, visibility, opacity,
    // colour, z-orders, tag and name), for a node taken out of a pool; its children stay.
    void resetNodeState();
    void setParent(Node* parent) { parent_ = parent; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0.f;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;
    int tag_ = INVALID_TAG;
    std::string name_;

private:
    friend class Director;  // draws the topmost (global z) nodes after the tree
    // The managers keep their bookkeeping of a node on the node, so that finding, pausing and
    // dropping a node's schedules, actions and listeners never walks those of other nodes.
    friend class Scheduler;
    friend class ActionManager;
    friend class EventDispatcher;
    void insertChild(Node* child, int localZOrder);
    // Copies of the children, retained, for walks that call out into code that may change
    // the tree. The buffers are reused, so a walk allocates nothing once warm.
    class ChildSnapshot;
    static std::vector<Node*>& gapList();

    void closeGaps() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // retained; null where a child was removed
    mutable bool childrenDirty_ = false;
    mutable unsigned holes_ = 0;          // nulls in children_
    mutable unsigned indexInParent_ = 0;  // where this node sits in its parent's children_
    bool inGapList_ = false;              // listed for the next compactRemovedChildren()
    unsigned orderOfArrival_ = 0;
    unsigned nextArrival_ = 0;
    bool running_ = false;
    // Set while the director draws this node in the topmost pass; visit() otherwise skips
    // nodes with a global z-order.
    bool drawingGlobal_ = false;

    detail::ScheduleEntry* schedules_ = nullptr;    // the scheduler's live entries of this node
    detail::ActionTarget* actionTarget_ = nullptr;  // the action manager's entry of this node
    unsigned listenerCount_ = 0;                    // listeners registered for this node
};

}  // namespace engine
