#pragma once
// What every screen shares: its listeners and the two hit-test rules. A touch point is
// converted to canvas coordinates and multiplied by the reverse scale factors; the button's
// position and its unscaled content size are used as they are, edges included. Neither rule
// looks at visibility.

#include <functional>
#include <vector>

#include "app/Util2.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

// The types of a screen's listeners and handlers: a screen's header takes them from here.
namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Node;
class Touch;
enum class KeyCode : int;
}  // namespace engine

// A design position on the canvas: moved by the layout margins g_nMargin_x and g_nMargin_y.
engine::Vec2 at(engine::Vec2 design);
engine::Vec2 at(float x, float y);

// The point a hit test compares: canvas coordinates times Util2's reverse factors.
engine::Vec2 hitTestPoint(engine::Touch* touch);

// Corner rule, for buttons placed with anchor (0, 0).
bool isInsideCornerRule(const engine::Node* button, engine::Vec2 point);
bool isTouchInsideCorner(const engine::Node* button, engine::Touch* touch);
// Centre rule, for buttons placed with anchor (0.5, 0.5).
bool isInsideCentreRule(const engine::Node* button, engine::Vec2 point);
bool isTouchInsideCentre(const engine::Node* button, engine::Touch* touch);
// The battle's centre test: a null button, or one whose reference count has dropped to 0,
// never hits.
bool isTouchInsideCentreLive(const engine::Node* button, engine::Touch* touch);

// A node a screen's touch handler tests, and the area in which it answers a touch (canvas
// coordinates, as the hit test compares them: position and unscaled content size).
struct TouchTarget {
    const engine::Node* node;
    engine::Rect area;
};
TouchTarget cornerRuleTarget(const engine::Node* button);
TouchTarget centreRuleTarget(const engine::Node* button);

// A screen names the buttons its touch handler tests, so that a check of the screen can see
// where touches land. Only the targets that can answer now (visible, in use) are listed.
class TouchTargets {
public:
    virtual ~TouchTargets() = default;
    virtual std::vector<TouchTarget> touchTargets() const = 0;
};

struct ScreenListeners {
    engine::EventListenerTouchOneByOne* touch = nullptr;
    engine::EventListenerKeyboard* keyboard = nullptr;
};

// True once the screen has started to leave: its scene is no longer the top of the scene stack
// (it pushed, popped or replaced a scene). The stack changes at once, but the screens enter and
// exit only at the next frame, so until then the leaving screen's listeners are still live; and
// while the app is in the background no frame runs at all.
bool isScreenLeaving(const engine::Node* screen);

// addEvents() of the screen pattern: a swallowing one-by-one touch listener bound to the three
// touch handlers and a keyboard listener bound to the key-released handler, both registered
// with the screen's scene-graph priority. A screen that has started to leave gets no more
// touches and keys (they are swallowed), so a second touch of the same frame, or taps while the
// app is in the background, cannot make it leave twice.
ScreenListeners addScreenEvents(engine::Node* screen,
                                std::function<bool(engine::Touch*, engine::Event*)> began,
                                std::function<void(engine::Touch*, engine::Event*)> moved,
                                std::function<void(engine::Touch*, engine::Event*)> ended,
                                std::function<void(engine::KeyCode, engine::Event*)> keyReleased);

// The screen's own touch-began and key-released handlers, as addScreenEvents takes them.
template <class T>
using TouchBeganHandler = bool (T::*)(engine::Touch*, engine::Event*);
template <class T>
using KeyReleasedHandler = void (T::*)(engine::KeyCode, engine::Event*);

// addEvents() of a screen that answers only the first touch of a finger and the back key: the
// touch-moved and touch-ended events have no handler.
template <class T>
ScreenListeners addTapScreenEvents(T* screen, TouchBeganHandler<T> began,
                                   KeyReleasedHandler<T> keyReleased) {
    return addScreenEvents(
        screen,
        [screen, began](engine::Touch* t, engine::Event* e) { return (screen->*began)(t, e); }, {},
        {},
        [screen, keyReleased](engine::KeyCode k, engine::Event* e) {
            (screen->*keyReleased)(k, e);
        });
}

// The start of such a screen's init(): the base layer's own set-up, its addEvents() and the
// design scale. False when the base layer could not be set up.
template <class T>
bool initTapScreen(T* screen, TouchBeganHandler<T> began, KeyReleasedHandler<T> keyReleased) {
    if (!screen->engine::Layer::init())
        return false;
    addTapScreenEvents(screen, began, keyReleased);
    Util2::setScaleNode(screen);
    return true;
}

// The static scene() of the screen pattern: a new scene whose only child is a new screen of
// type T, or an empty scene when the screen's init() failed. `prepare` runs on the screen after
// its init() and before it joins the scene.
template <class T, class Prepare>
engine::Scene* screenScene(Prepare&& prepare) {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = engine::makeAutoreleased<T>()) {
        prepare(layer);
        scene->addChild(layer);
    }
    return scene;
}

template <class T>
engine::Scene* screenScene() {
    return screenScene<T>([](T*) {});
}

// The same with the screen named `name`, where the application or a panel looks it up.
template <class T>
engine::Scene* namedScreenScene(const char* name) {
    return screenScene<T>([name](T* layer) { layer->setName(name); });
}
