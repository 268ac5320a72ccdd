// Touch and key delivery. Each delivery works on a retained list of the listeners that may
// receive, kept in a buffer of the dispatcher, so handlers may add or remove listeners, remove
// nodes or change the scene stack freely, and a delivery allocates nothing once warm.
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

using TouchListener = EventListenerTouchOneByOne;

struct EventDispatcher::Impl {
    std::vector<EventListener*> listeners;  // retained, in registration order

    // A finger on the screen: the touch handlers see, and the listeners that claimed it.
    struct ActiveTouch {
        int id = 0;
        bool active = false;     // found by moves, ends and cancels
        bool beginning = false;  // its began delivery runs
        int busy = 0;            // deliveries running over `claimed`
        Touch touch{0, Vec2()};
        std::vector<TouchListener*> claimed;  // retained, in the order they were asked
    };
    std::vector<std::unique_ptr<ActiveTouch>> touches;  // slots, reused

    // One buffer of deliverable listeners per nesting level of deliveries.
    std::vector<std::unique_ptr<std::vector<EventListener*>>> deliveries;
    size_t depth = 0;
    // Scratch of the ordering: each candidate's drawing-order key in one flat buffer.
    std::vector<uint32_t> keys;
    std::vector<std::pair<size_t, size_t>> keyRanges;  // offset, length per candidate
    std::vector<size_t> orderScratch;
    std::vector<EventListener*> sorted;

    enum class Phase { Moved, Ended, Cancelled };
    static void deliverTouch(ActiveTouch& active, Phase phase);

    ActiveTouch* findTouch(int id) {
        for (auto& t : touches)
            if (t->active && t->id == id)
                return t.get();
        return nullptr;
    }
    ActiveTouch& freeTouch() {
        for (auto& t : touches)
            if (!t->active && !t->beginning && t->busy == 0)
                return *t;
        touches.push_back(std::make_unique<ActiveTouch>());
        return *touches.back();
    }
    // Lets go of the claims of a touch nobody delivers to any more.
    static void settle(ActiveTouch& t) {
        if (t.active || t.beginning || t.busy != 0 || t.claimed.empty())
            return;
        // Released from a copy of the count: a release may start another touch.
        for (size_t i = 0; i < t.claimed.size(); ++i) {
            TouchListener* l = t.claimed[i];
            t.claimed[i] = nullptr;
            l->release();
        }
        t.claimed.clear();
    }

    // Fills the next delivery buffer with the listeners able to receive now, topmost node
    // first, each retained; answers it. release() gives the buffer back.
    std::vector<EventListener*>& deliverable(EventListener::Type type);
    void release(std::vector<EventListener*>& out);
    bool appendKey(const Node* node);
};

namespace {

// Floats in an order-preserving unsigned form, for keys compared as unsigned sequences.
uint32_t orderedBits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

}  // namespace

// The key of a node's place in drawing order, as the director draws: the scenes of the stack
// bottom to top; in a scene, its tree (children below zero, the node, the other children) and
// then its nodes with a global z-order by that order (ties in tree order), each with the part
// of the tree under it; the director's overlay above them all. Keys compare as unsigned
// sequences: later is nearer the eye. Answers false for a node outside the stacked scenes and
// the overlay.
bool EventDispatcher::Impl::appendKey(const Node* node) {
    const Node* root = node;
    const Node* topmost = nullptr;  // nearest ancestor-or-self drawn in the topmost pass
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->getParent())
            root = n;
        else if (!topmost && n->getGlobalZOrder() != 0.f)
            topmost = n;
    }
    const Director* director = Director::getInstance();
    const std::vector<Scene*>& stack = director->getSceneStack();
    auto scene = std::find(stack.begin(), stack.end(), root);
    if (scene != stack.end())
        keys.push_back(uint32_t(scene - stack.begin()));
    else if (director->isOverlay(root))
        keys.push_back(uint32_t(stack.size()));  // above every scene
    else
        return false;
    keys.push_back(topmost ? 1u : 0u);
    // The place of `n` among its parent's children in drawing order, counting the parent's own
    // place between the children below zero and the others.
    auto drawSlot = [](const Node* n) {
        const Node* parent = n->getParent();
        parent->getChildren();  // in drawing order, places up to date
        return n->getLocalZOrder() < 0 ? uint32_t(n->indexInParent_)
                                       : uint32_t(n->indexInParent_) + 1;
    };
    auto ownSlot = [](const Node* n) {
        uint32_t below = 0;
        for (const Node* child : n->getChildren()) {
            if (child->getLocalZOrder() >= 0)
                break;
            ++below;
        }
        return below;
    };
    // Ancestors are written from the base down: a position on a fixed stack of the chain.
    auto appendChain = [&](const Node* base, const Node* to, bool drawing) {
        size_t depth = 0;
        for (const Node* n = to; n != base; n = n->getParent())
            ++depth;
        const size_t at = keys.size();
        keys.resize(at + depth);
        size_t i = at + depth;
        for (const Node* n = to; n != base; n = n->getParent()) {
            if (drawing) {
                keys[--i] = drawSlot(n);
            } else {
                n->getParent()->getChildren();
                keys[--i] = uint32_t(n->indexInParent_) + 1;  // tree order: 0 ends the chain
            }
        }
    };
    if (topmost) {
        keys.push_back(orderedBits(topmost->getGlobalZOrder()));
        appendChain(root, topmost, false);
        keys.push_back(0);
        appendChain(topmost, node, true);
    } else {
        appendChain(root, node, true);
    }
    keys.push_back(ownSlot(node));
    return true;
}

std::vector<EventListener*>& EventDispatcher::Impl::deliverable(EventListener::Type type) {
    if (deliveries.size() <= depth)
        deliveries.push_back(std::make_unique<std::vector<EventListener*>>());
    std::vector<EventListener*>& out = *deliveries[depth++];
    out.clear();
    bool any = false;
    for (EventListener* l : listeners)
        any = any || (l->getType() == type && l->isEnabled() && !l->isPaused());
    if (!any)
        return out;
    keys.clear();
    keyRanges.clear();
    for (EventListener* l : listeners) {
        if (l->getType() != type || !l->isEnabled() || l->isPaused() || !l->isRegistered())
            continue;
        const size_t at = keys.size();
        if (!appendKey(l->getAssociatedNode())) {
            keys.resize(at);  // nodes outside the stacked scenes get nothing
            continue;
        }
        keyRanges.emplace_back(at, keys.size() - at);
        out.push_back(l);
    }
    // Topmost first; listeners of one node in registration order (a stable insertion sort:
    // the candidates are few).
    orderScratch.resize(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        orderScratch[i] = i;
    auto below = [this](size_t a, size_t b) {
        const auto [ao, al] = keyRanges[a];
        const auto [bo, bl] = keyRanges[b];
        return std::lexicographical_compare(
            keys.begin() + ptrdiff_t(ao), keys.begin() + ptrdiff_t(ao + al),
            keys.begin() + ptrdiff_t(bo), keys.begin() + ptrdiff_t(bo + bl));
    };
    for (size_t i = 1; i < orderScratch.size(); ++i) {
        const size_t current = orderScratch[i];
        size_t j = i;
        while (j > 0 && below(orderScratch[j - 1], current)) {
            orderScratch[j] = orderScratch[j - 1];
            --j;
        }
        orderScratch[j] = current;
    }
    sorted.clear();
    for (size_t i : orderScratch)
        sorted.push_back(out[i]);
    out.swap(sorted);
    for (EventListener* l : out)
        l->retain();
    return out;
}

void EventDispatcher::Impl::release(std::vector<EventListener*>& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        EventListener* l = out[i];
        out[i] = nullptr;
        l->release();
    }
    out.clear();
    --depth;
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
    ++node->listenerCount_;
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
    if (listener->node_)
        --listener->node_->listenerCount_;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node || node->listenerCount_ == 0)
        return;
    // Back to front: removal only moves the listeners after the one removed.
    auto& all = impl_->listeners;
    for (size_t i = all.size(); i-- > 0 && node->listenerCount_ != 0;)
        if (i < all.size() && all[i]->node_ == node)
            removeEventListener(all[i]);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = impl_->listeners;
    for (EventListener* l : all)
        removeEventListener(l);
    for (auto& t : impl_->touches) {
        t->active = false;
        Impl::settle(*t);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    if (!node || node->listenerCount_ == 0)
        return;
    for (EventListener* l : impl_->listeners)
        if (l->node_ == node)
            l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    if (!node || node->listenerCount_ == 0)
        return;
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
    Impl::ActiveTouch& active = impl_->freeTouch();
    active.id = id;
    active.beginning = true;
    active.touch = Touch(id, viewPoint);
    Event event(Event::Type::Touch);
    std::vector<EventListener*>& listeners = impl_->deliverable(EventListener::Type::TouchOneByOne);
    for (size_t i = 0; i < listeners.size(); ++i) {
        auto* t = static_cast<TouchListener*>(listeners[i]);
        if (!t->onTouchBegan)
            continue;
        bool claimed = false;
        deliver(t, [&] { claimed = t->onTouchBegan(&active.touch, &event); });
        if (claimed) {
            t->retain();
            active.claimed.push_back(t);
            if (t->isSwallowTouches())
                break;
        }
        if (event.isStopped())
            break;
    }
    impl_->release(listeners);
    active.beginning = false;
    active.active = !active.claimed.empty();
    // A touch of the same id begun from inside a handler above gives way to this one.
    if (active.active)
        for (auto& other : impl_->touches)
            if (other.get() != &active && other->active && other->id == id) {
                other->active = false;
                Impl::settle(*other);
            }
}

void EventDispatcher::Impl::deliverTouch(ActiveTouch& active, Phase phase) {
    Event event(Event::Type::Touch);
    ++active.busy;
    const size_t count = active.claimed.size();
    for (size_t i = 0; i < count && i < active.claimed.size(); ++i) {
        TouchListener* t = active.claimed[i];
        auto& handler = phase == Phase::Moved   ? t->onTouchMoved
                        : phase == Phase::Ended ? t->onTouchEnded
                                                : t->onTouchCancelled;
        if (!handler)
            continue;
        deliver(t, [&] { handler(&active.touch, &event); });
        if (event.isStopped())
            break;
    }
    --active.busy;
    settle(active);
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 viewPoint) {
    Impl::ActiveTouch* active = impl_->findTouch(id);
    if (!active)
        return;
    active->touch.moveTo(viewPoint);
    Impl::deliverTouch(*active, Impl::Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 viewPoint) {
    Impl::ActiveTouch* active = impl_->findTouch(id);
    if (!active)
        return;
    active->active = false;
    active->touch.moveTo(viewPoint);
    Impl::deliverTouch(*active, Impl::Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id) {
    Impl::ActiveTouch* active = impl_->findTouch(id);
    if (!active)
        return;
    active->active = false;
    Impl::deliverTouch(*active, Impl::Phase::Cancelled);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyPressed);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyReleased);
}

void EventDispatcher::dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler) {
    Event event(Event::Type::Keyboard);
    std::vector<EventListener*>& listeners = impl_->deliverable(EventListener::Type::Keyboard);
    for (size_t i = 0; i < listeners.size(); ++i) {
        auto* k = static_cast<EventListenerKeyboard*>(listeners[i]);
        if (k->*handler)
            deliver(k, [&] { (k->*handler)(key, &event); });
        if (event.isStopped())
            break;
    }
    impl_->release(listeners);
}

}  // namespace engine
