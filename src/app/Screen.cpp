/*
 * Places nodes with the layout margins, tests touches against button rectangles and connects a
 * screen's handlers to the event dispatcher. at() adds the global margins and the hit tests
 * subtract them again, so a margin changed between placing and testing would shift the touch
 * areas. The touch forms convert through hitTestPoint() and pass the point to the matching rule.
 * Handlers given to addScreenEvents() are wrapped so that isScreenLeaving() is asked at each call,
 * not once at registration.
 */
#include "app/Screen.h"

#include "app/AppGlobals.h"
#include "app/Util2.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

engine::Vec2 at(engine::Vec2 design) {
    return {design.x + float(g_nMargin_x), design.y + float(g_nMargin_y)};
}

engine::Vec2 at(float x, float y) {
    return {x + float(g_nMargin_x), y + float(g_nMargin_y)};
}

engine::Vec2 hitTestPoint(engine::Touch* touch) {
    const engine::Vec2 p = touch->getLocation();
    return {p.x * Util2::scaleX_reverse, p.y * Util2::scaleY_reverse};
}

// The position is taken as the lower-left corner and the anchor is not read. With margins of 0, a
// button at (100, 50) sized 80 by 40 is hit for x from 100 to 180 and y from 50 to 90.
bool isInsideCornerRule(const engine::Node* button, engine::Vec2 p) {
    const engine::Vec2 pos = button->getPosition();
    const engine::Size size = button->getContentSize();
    const float left = pos.x - g_nMargin_x;
    const float bottom = pos.y - g_nMargin_y;
    return left <= p.x && p.x <= left + size.width && bottom <= p.y && p.y <= bottom + size.height;
}

// The position is taken as the middle: the same button at (100, 50) sized 80 by 40 is hit for x
// from 60 to 140 and y from 30 to 70.
bool isInsideCentreRule(const engine::Node* button, engine::Vec2 p) {
    const engine::Vec2 pos = button->getPosition();
    const engine::Size size = button->getContentSize();
    const float cx = pos.x - g_nMargin_x;
    const float cy = pos.y - g_nMargin_y;
    return cx - size.width / 2 <= p.x && p.x <= cx + size.width / 2 &&
           cy - size.height / 2 <= p.y && p.y <= cy + size.height / 2;
}

// Must describe the same rectangle as isInsideCornerRule(); a change to one rule needs the same
// change in the other.
TouchTarget cornerRuleTarget(const engine::Node* button) {
    const engine::Vec2 pos = button->getPosition();
    const engine::Size size = button->getContentSize();
    return {button,
            {pos.x - float(g_nMargin_x), pos.y - float(g_nMargin_y), size.width, size.height}};
}

// Counterpart of isInsideCentreRule(): half the size is taken off because the area is stored by
// its corner, not its centre.
TouchTarget centreRuleTarget(const engine::Node* button) {
    const engine::Vec2 pos = button->getPosition();
    const engine::Size size = button->getContentSize();
    return {button,
            {pos.x - float(g_nMargin_x) - size.width / 2,
             pos.y - float(g_nMargin_y) - size.height / 2, size.width, size.height}};
}

bool isTouchInsideCorner(const engine::Node* button, engine::Touch* touch) {
    return isInsideCornerRule(button, hitTestPoint(touch));
}

bool isTouchInsideCentre(const engine::Node* button, engine::Touch* touch) {
    return isInsideCentreRule(button, hitTestPoint(touch));
}

bool isTouchInsideCentreLive(const engine::Node* button, engine::Touch* touch) {
    // The null test comes first because the count is read through the pointer.
    if (!button || button->getReferenceCount() <= 0)
        return false;
    return isTouchInsideCentre(button, touch);
}

bool isScreenLeaving(const engine::Node* screen) {
    // A null screen, or one that has no scene, counts as not leaving, so its handlers still run.
    const engine::Scene* own = screen ? screen->getScene() : nullptr;
    return own && own != engine::Director::getInstance()->getRunningScene();
}

namespace {

// The handler, run only while the screen is not leaving; an empty handler stays empty.
template <class... Args>
std::function<void(Args...)> unlessLeaving(const engine::Node* screen,
                                           std::function<void(Args...)> handler) {
    // Wrapping an empty handler would give a non-empty function that throws std::bad_function_call
    // once it is called.
    if (!handler)
        return {};
    // The screen is captured as a plain pointer and not kept alive by it, so it must outlive the
    // listener that holds this function.
    return [screen, handler = std::move(handler)](Args... args) {
        if (!isScreenLeaving(screen))
            handler(args...);
    };
}

}  // namespace

ScreenListeners addScreenEvents(engine::Node* screen,
                                std::function<bool(engine::Touch*, engine::Event*)> began,
                                std::function<void(engine::Touch*, engine::Event*)> moved,
                                std::function<void(engine::Touch*, engine::Event*)> ended,
                                std::function<void(engine::KeyCode, engine::Event*)> keyReleased) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    ScreenListeners listeners;
    listeners.touch = engine::EventListenerTouchOneByOne::create();
    listeners.touch->setSwallowTouches(true);
    // A handler left empty stays empty, as the dispatcher skips those.
    if (began)
        listeners.touch->onTouchBegan = [screen, began = std::move(began)](engine::Touch* t,
                                                                           engine::Event* e) {
            // A leaving screen answers true without running its handler: the touch is claimed and,
            // with swallowing on, goes no further. Answering false would let it through to
            // listeners behind the screen.
            return isScreenLeaving(screen) || began(t, e);
        };
    listeners.touch->onTouchMoved = unlessLeaving(screen, std::move(moved));
    listeners.touch->onTouchEnded = unlessLeaving(screen, std::move(ended));
    events->addEventListenerWithSceneGraphPriority(listeners.touch, screen);

    listeners.keyboard = engine::EventListenerKeyboard::create();
    listeners.keyboard->onKeyReleased = unlessLeaving(screen, std::move(keyReleased));
    events->addEventListenerWithSceneGraphPriority(listeners.keyboard, screen);
    return listeners;
}
