#pragma once
// Routes touches and keys to listeners. Listeners with scene-graph priority are ordered by
// their nodes' drawing order: the node drawn last (topmost) is asked first. Listeners of a
// paused node (a covered scene) are skipped. A listener removed during dispatch gets no
// further events; one added during dispatch gets events from the next one on.

#include <memory>
#include <vector>

#include "engine/event/EventListener.h"

namespace engine {

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    // Input from the backend or the test driver, in view coordinates (origin top-left).
    void dispatchTouchBegan(int id, Vec2 viewPoint);
    void dispatchTouchMoved(int id, Vec2 viewPoint);
    void dispatchTouchEnded(int id, Vec2 viewPoint);
    void dispatchTouchCancelled(int id);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    size_t listenerCount() const;

private:
    using KeyHandler = std::function<void(KeyCode, Event*)>;
    void dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
