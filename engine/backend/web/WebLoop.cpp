#include "engine/backend/web/WebLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "engine/app/Application.h"
#include "engine/backend/FixedSteps.h"
#include "engine/backend/SdlInput.h"
#include "engine/backend/sdl/Window.h"
#include "engine/backend/web/Browser.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/driver/SceneDump.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine::web {

namespace {

// emscripten_set_main_loop takes a plain function without an argument, so the callable is kept
// here for callFrame to find.
std::function<void()>& frameFunction() {
    static std::function<void()> frame;
    return frame;
}

void callFrame() {
    if (frameFunction())
        frameFunction()();
}

// The loop that visibility changes go to, null when there is none. It does not own the loop; the
// constructor sets it and the destructor clears it.
WebLoop*& currentLoop() {
    static WebLoop* loop = nullptr;
    return loop;
}

// In the event itself: a hidden tab gets no more frames, so waiting for the next one would
// leave the music playing in the background.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (WebLoop* loop = currentLoop())
        loop->setHidden(event->hidden);
    return EM_FALSE;
}

// Fractions of the canvas from its top left to view points in design units (still from the
// top left, as the dispatcher takes them).
Vec2 designPoint(float fx, float fy) {
    // With a design size of 960 by 640, the fractions 0.5 and 0.25 give the point 480, 160.
    const Size design = Director::getInstance()->getWinSize();
    return {fx * design.width, fy * design.height};
}

// Names each scene by its first child, or by its own type when it has no children.
std::string stackText() {
    std::string out;
    for (Scene* scene : Director::getInstance()->getSceneStack()) {
        if (!out.empty())
            out += ',';
        const auto& children = scene->getChildren();
        if (children.empty()) {
            out += scene->typeName();
            continue;
        }
        const Node* layer = children.front();
        // An empty class name falls back to the type name, so the list has no blank entry.
        out += *layer->className() ? layer->className() : layer->typeName();
    }
    return out;
}

}  // namespace

void runEveryFrame(std::function<void()> frame) {
    frameFunction() = std::move(frame);
    // 0 frames a second: the browser's own animation frames. Not simulating an endless loop:
    // main() returns, and what lives on is held outside its stack.
    emscripten_set_main_loop(callFrame, 0, 0);
}

WebLoop::WebLoop(Window& window, Application& app) : window_(window), app_(app) {
    currentLoop() = this;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

WebLoop::~WebLoop() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    if (currentLoop() == this)
        currentLoop() = nullptr;
}

// The view and the texture renderer are set before the launch hook, so that the hook can already
// build scenes and load textures.
bool WebLoop::launch() {
    Director* director = Director::getInstance();
    director->setView(&window_);
    TextureCache::getInstance()->setRenderer(window_.getSDLRenderer());
    SDL_StopTextInput();
    trapBackButton();
    return app_.applicationDidFinishLaunching();
}

void WebLoop::setHidden(bool hidden) {
    if (hidden)
        enterBackground();
    else
        enterForeground();
}

// The guard lets the hook run once per change, however often the browser reports the same state.
// The touch is cancelled because its release may never reach a hidden page.
void WebLoop::enterBackground() {
    if (background_)
        return;
    background_ = true;
    touch_.cancel();
    app_.applicationDidEnterBackground();
}

// The clock is read after the hook has returned, so the time the hook takes does not count as
// elapsed time either.
void WebLoop::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    app_.applicationWillEnterForeground();
    // The time spent hidden is no backlog to catch up.
    last_ = emscripten_get_now();
    steps_.drop();
}

void WebLoop::touchBegan(float x, float y) {
    if (!background_)
        touch_.begin(designPoint(x, y));
}

void WebLoop::touchMoved(float x, float y) {
    touch_.move(designPoint(x, y));
}

// A release without a touch that is down, for instance after enterBackground cancelled it, is
// ignored. Otherwise finger_ goes back to -1, the value that stands for the mouse.
void WebLoop::touchEnded(float x, float y) {
    if (!touch_.down())
        return;
    finger_ = -1;
    touch_.end(designPoint(x, y));
}

// The page only counts presses and knows no release, so both are sent together.
void WebLoop::pressBack() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchKeyPressed(KeyCode::BACK);
    events->dispatchKeyReleased(KeyCode::BACK);
}

bool WebLoop::turnVolume(int key, bool pressed) {
    // While a name is typed, - is a letter of it.
    const int direction = volumeDirection(key);
    if (direction == 0 || TextField::focused())
        return false;
    if (pressed && volume_) {
        volume_->setMaster(steppedVolume(volume_->master(), direction));
        if (changed_)
            changed_();
    }
    return true;
}

void WebLoop::handleEvent(const SDL_Event& e) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.getSDLWindow(), &w, &h);
    const float fw = w > 0 ? float(w) : 1.f, fh = h > 0 ? float(h) : 1.f;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!turnVolume(e.key.keysym.sym, true))
                dispatchKeyDown(e.key, GameKeys::Desktop);
            break;
        case SDL_KEYUP:
            if (!turnVolume(e.key.keysym.sym, false))
                dispatchKeyUp(e.key, GameKeys::Desktop);
            break;
        case SDL_MOUSEWHEEL:
            // A notch of the wheel is an arrow key: screens that turn pages listen to those.
            if (const KeyCode arrow = wheelToArrow(e.wheel);
                arrow != KeyCode::NONE && !background_) {
                EventDispatcher* events = Director::getInstance()->getEventDispatcher();
                events->dispatchKeyPressed(arrow);
                events->dispatchKeyReleased(arrow);
            }
            break;
        case SDL_TEXTINPUT:
            dispatchTextInput(e.text);
            break;
        // The mouse; SDL's copies of touches are left out, the fingers come below.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !touch_.down()) {
                finger_ = -1;
                touchBegan(float(e.button.x) / fw, float(e.button.y) / fh);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ == -1)
                touchMoved(float(e.motion.x) / fw, float(e.motion.y) / fh);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                finger_ == -1)
                touchEnded(float(e.button.x) / fw, float(e.button.y) / fh);
            break;
        case SDL_FINGERDOWN:
            if (!touch_.down()) {
                touchBegan(e.tfinger.x, e.tfinger.y);
                if (touch_.down())
                    finger_ = static_cast<long long>(e.tfinger.fingerId);
            }
            break;
        case SDL_FINGERMOTION:
            if (finger_ == static_cast<long long>(e.tfinger.fingerId))
                touchMoved(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (finger_ == static_cast<long long>(e.tfinger.fingerId))
                touchEnded(e.tfinger.x, e.tfinger.y);
            break;
        default:
            // Window focus is not the background in a browser (a click into the address bar
            // would pause the battle); the tab's visibility is, handled as it changes.
            break;
    }
}

void WebLoop::syncTextInput() {
    if (engine::syncTextInput())
        setTextWanted(SDL_IsTextInputActive() == SDL_TRUE);
}

void WebLoop::takeOnScreenKeyboard() {
    int deletions = 0;
    const std::string typed = takeSoftText(deletions);
    // A message box takes no typing.
    TextField* field = isMessageBoxOpen() ? nullptr : TextField::focused();
    if (!field)
        return;
    for (; deletions > 0; --deletions)
        field->deleteBackward();
    if (!typed.empty())
        field->insertText(typed);
}

void WebLoop::drawAndPresent() {
    // Runs on each drawn frame, after input and steps, so a focus changed by either takes effect
    // in the same frame.
    syncTextInput();
    Renderer& renderer = window_.renderer();
    renderer.clear(Director::getInstance()->getClearColor());
    Director::getInstance()->drawFrame(renderer);
    window_.present();
}

void WebLoop::publish(double workMs, int steps) {
    publishFrame(workMs, steps);
    std::string stack = stackText();
    // The stack is sent to the page only when it differs from the last one sent, while the frame's
    // timing is sent each time.
    if (stack != stack_) {
        stack_ = std::move(stack);
        publishStack(stack_);
    }
    if (dumpRequested())
        publishDump(dumpSceneJson());
}

void WebLoop::firstFrame() {
    // At once: the first scene enters on a step, then it is shown.
    stepFirstSceneIn();
    drawAndPresent();
    markFirstFrame();
    // Read after drawing, so the time spent on the first scene is not handed to the second frame
    // as elapsed time.
    last_ = emscripten_get_now();
    started_ = true;
}

void WebLoop::frame() {
    if (!started_) {
        firstFrame();
        return;
    }
    Director* director = Director::getInstance();
    const double now = emscripten_get_now();
    const double elapsed = (now - last_) / 1000.0;
    // Moved on before any return below, so frames that stop early in the background do not pile up
    // elapsed time.
    last_ = now;

    SDL_Event e;
    // The queue is emptied in the background too, so old input does not wait there for the return.
    while (SDL_PollEvent(&e))
        handleEvent(e);
    takeOnScreenKeyboard();
    for (int n = takeBackPresses(); n > 0; --n)
        pressBack();
    // Input or a back press handled just above may have ended the director.
    if (director->hasEnded() || background_)
        return;

    int steps = 0;
    // While the director is not animating no step is taken and the backlog is dropped, so resuming
    // does not rush ahead; the frame is still drawn.
    if (director->isAnimating())
        steps = steps_.advance(elapsed);
    else
        steps_.drop();
    // A step can end the director as well, and then nothing more is drawn.
    if (director->hasEnded())
        return;
    drawAndPresent();
    // `now` was read before the input was handled, so the time covers input, steps and drawing.
    publish(emscripten_get_now() - now, steps);
}

}  // namespace engine::web
