// Touch and key delivery. Each delivery works on a retained snapshot of the listeners, so
// handlers may add or remove listeners, remove nodes or change the scene stack freely.
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

using TouchListener = EventListenerTouchOneByOne;

struct EventDispatcher::Impl {
    std::vector<EventListener*> listeners;  // retained, in registration order
    struct ActiveTouch {
        std::shared_ptr<Touch> touch;
        std::vector<RefPtr<TouchListener>> claimed;  // in the order they were asked
    };
    std::map<int, ActiveTouch> touches;

    // Listeners able to receive now, topmost node first.
    std::vector<RefPtr<EventListener>> deliverable(EventListener::Type type) const;
};

namespace {

using Ranks = std::unordered_map<const Node*, size_t>;

// Drawing order, as the director draws: children below zero, the node, the other children;
// nodes with a global z-order are left for the topmost pass (unless they are its root).
void rankTree(Node* node, bool isRoot, Ranks& rank, size_t& next) {
    if (!isRoot && node->getGlobalZOrder() != 0.f)
        return;
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankTree(children[i], false, rank, next);
    rank[node] = next++;
    for (; i < children.size(); ++i)
        rankTree(children[i], false, rank, next);
}

void collectTopmost(Node* node, std::vector<Node*>& out) {
    if (node->getGlobalZOrder() != 0.f)
        out.push_back(node);
    for (Node* child : node->getChildren())
        collectTopmost(child, out);
}

// Later ranks are nearer the eye: the scene's tree, then its topmost nodes by global z-order.
void rankScene(Node* scene, Ranks& rank, size_t& next) {
    rankTree(scene, true, rank, next);
    std::vector<Node*> topmost;
    collectTopmost(scene, topmost);
    std::stable_sort(topmost.begin(), topmost.end(), [](const Node* l, const Node* r) {
        return l->getGlobalZOrder() < r->getGlobalZOrder();
    });
    for (Node* n : topmost)
        rankTree(n, true, rank, next);
}

}  // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::Impl::deliverable(
    EventListener::Type type) const {
    std::vector<std::pair<size_t, EventListener*>> ranked;
    bool any = false;
    for (EventListener* l : listeners)
        any = any || (l->getType() == type && l->isEnabled() && !l->isPaused());
    if (!any)
        return {};
    Ranks rank;
    size_t next = 0;
    for (Scene* scene : Director::getInstance()->getSceneStack())
        rankScene(scene, rank, next);
    for (EventListener* l : listeners) {
        if (l->getType() != type || !l->isEnabled() || l->isPaused() || !l->isRegistered())
            continue;
        auto it = rank.find(l->getAssociatedNode());
        if (it != rank.end())  // nodes outside the stacked scenes get nothing
            ranked.emplace_back(it->second, l);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& l, const auto& r) { return l.first > r.first; });
    std::vector<RefPtr<EventListener>> out;
    out.reserve(ranked.size());
    for (auto& [r, l] : ranked)
        out.emplace_back(l);
    return out;
}

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_)
        return;
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    // Waits for the node to enter, like its actions and schedules.
    listener->paused_ = !node->isRunning();
    impl_->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto& all = impl_->listeners;
    auto it = std::find(all.begin(), all.end(), listener);
    if (it == all.end())
        return;
    all.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::vector<EventListener*> matching;
    for (EventListener* l : impl_->listeners)
        if (l->node_ == node)
            matching.push_back(l);
    for (EventListener* l : matching)
        removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = impl_->listeners;
    for (EventListener* l : all)
        removeEventListener(l);
    impl_->touches.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (EventListener* l : impl_->listeners)
        if (l->node_ == node)
            l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (EventListener* l : impl_->listeners)
        if (l->node_ == node)
            l->paused_ = false;
}

size_t EventDispatcher::listenerCount() const {
    return impl_->listeners.size();
}

namespace {

// Asks a listener that may still receive; the node stays alive for the whole call.
template <class Fn>
void deliver(EventListener* l, Fn&& fn) {
    if (!l->isRegistered() || !l->isEnabled() || l->isPaused())
        return;
    RefPtr<Node> keep(l->getAssociatedNode());
    fn();
}

}  // namespace

void EventDispatcher::dispatchTouchBegan(int id, Vec2 viewPoint) {
    // A touch that begins again lost its end: its listeners hear it was cancelled.
    dispatchTouchCancelled(id);
    Impl::ActiveTouch active;
    active.touch = std::make_shared<Touch>(id, viewPoint);
    Event event(Event::Type::Touch);
    for (RefPtr<EventListener>& l : impl_->deliverable(EventListener::Type::TouchOneByOne)) {
        auto* t = static_cast<TouchListener*>(l.get());
        if (!t->onTouchBegan)
            continue;
        bool claimed = false;
        deliver(t, [&] { claimed = t->onTouchBegan(active.touch.get(), &event); });
        if (claimed) {
            active.claimed.emplace_back(t);
            if (t->isSwallowTouches())
                break;
        }
        if (event.isStopped())
            break;
    }
    if (!active.claimed.empty())
        impl_->touches[id] = std::move(active);
}

namespace {

enum class Phase { Moved, Ended, Cancelled };

void deliverTouch(std::vector<RefPtr<TouchListener>> claimed, const std::shared_ptr<Touch>& touch,
                  Phase phase) {
    Event event(Event::Type::Touch);
    for (RefPtr<TouchListener>& t : claimed) {
        auto& handler = phase == Phase::Moved   ? t->onTouchMoved
                        : phase == Phase::Ended ? t->onTouchEnded
                                                : t->onTouchCancelled;
        if (!handler)
            continue;
        deliver(t.get(), [&] { handler(touch.get(), &event); });
        if (event.isStopped())
            break;
    }
}

}  // namespace

void EventDispatcher::dispatchTouchMoved(int id, Vec2 viewPoint) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end())
        return;
    std::shared_ptr<Touch> touch = it->second.touch;
    touch->moveTo(viewPoint);
    deliverTouch(it->second.claimed, touch, Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 viewPoint) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end())
        return;
    Impl::ActiveTouch active = std::move(it->second);
    impl_->touches.erase(it);
    active.touch->moveTo(viewPoint);
    deliverTouch(active.claimed, active.touch, Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end())
        return;
    Impl::ActiveTouch active = std::move(it->second);
    impl_->touches.erase(it);
    deliverTouch(active.claimed, active.touch, Phase::Cancelled);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyPressed);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyReleased);
}

void EventDispatcher::dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler) {
    Event event(Event::Type::Keyboard);
    for (RefPtr<EventListener>& l : impl_->deliverable(EventListener::Type::Keyboard)) {
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->*handler)
            deliver(k, [&] { (k->*handler)(key, &event); });
        if (event.isStopped())
            break;
    }
}

}  // namespace engine
