#include "engine/backend/sdl/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/backend/FixedSteps.h"
#include "engine/backend/SdlInput.h"
#include "engine/backend/sdl/Window.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/MemoryTrim.h"
#include "engine/platform/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Keys the window handles itself; the game never sees them. The volume keys count only while
// no text field takes the typing.
bool isDesktopKey(SDL_Keycode key) {
    return key == SDLK_F11 || (volumeDirection(key) != 0 && !TextField::focused());
}

}  // namespace

WindowLoop::WindowLoop(Window& window, Application& app) : window_(window), app_(app) {}

bool WindowLoop::launch() {
    Director* director = Director::getInstance();
    director->setView(&window_);
    TextureCache::getInstance()->setRenderer(window_.getSDLRenderer());
    // Text input stays off until a text field takes focus.
    SDL_StopTextInput();
    return app_.applicationDidFinishLaunching();
}

Vec2 WindowLoop::windowToView(int x, int y) const {
    const CanvasRect canvas = window_.canvasInWindow();
    const Size design = Director::getInstance()->getWinSize();
    return {float(x - canvas.x) * design.width / float(canvas.width),
            float(y - canvas.y) * design.height / float(canvas.height)};
}

bool WindowLoop::onCanvas(int x, int y) const {
    const CanvasRect canvas = window_.canvasInWindow();
    return x >= canvas.x && x < canvas.x + canvas.width && y >= canvas.y &&
           y < canvas.y + canvas.height;
}

Vec2 WindowLoop::heldToView(int x, int y) const {
    const CanvasRect canvas = window_.canvasInWindow();
    return windowToView(std::clamp(x, canvas.x, canvas.x + canvas.width),
                        std::clamp(y, canvas.y, canvas.y + canvas.height));
}

void WindowLoop::enterBackground() {
    if (background_)
        return;
    background_ = true;
    touch_.cancel();
    app_.applicationDidEnterBackground();
    returnFreeMemory();
    // What the game shows for the background (a battle's pause panel) is drawn at once: the
    // loop steps nothing until the foreground, and the window would go on showing the last
    // frame of play.
    exposed_ = true;
}

void WindowLoop::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    app_.applicationWillEnterForeground();
}

void WindowLoop::handleEvent(const SDL_Event& e) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // A click or a key in the window means the player is back, whether or not the focus came
    // with it (without a window manager it may never come); that press only wakes the game.
    if (background_ && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN)) {
        enterForeground();
        exposed_ = true;
        if (e.type == SDL_KEYDOWN)
            wakingKey_ = e.key.keysym.sym;  // its release goes no further either
        return;
    }
    if (e.type == SDL_KEYUP && wakingKey_ != 0 && e.key.keysym.sym == wakingKey_) {
        wakingKey_ = 0;
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    exposed_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (!handleDesktopKey(e.key.keysym.sym, e.key.repeat != 0))
                dispatchKeyDown(e.key, GameKeys::Desktop);
            break;
        case SDL_KEYUP:
            if (!isDesktopKey(e.key.keysym.sym))
                dispatchKeyUp(e.key, GameKeys::Desktop);
            break;
        case SDL_TEXTINPUT:
            dispatchTextInput(e.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press on the bars is no touch: a phone has nothing there to touch.
            if (e.button.button == SDL_BUTTON_LEFT && !touch_.down() &&
                onCanvas(e.button.x, e.button.y))
                touch_.begin(windowToView(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (touch_.down())
                touch_.move(heldToView(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            // A notch of the wheel is an arrow key: screens that turn pages listen to those.
            if (const KeyCode arrow = wheelToArrow(e.wheel); arrow != KeyCode::NONE) {
                events->dispatchKeyPressed(arrow);
                events->dispatchKeyReleased(arrow);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && touch_.down())
                touch_.end(heldToView(e.button.x, e.button.y));
            break;
        default:
            break;
    }
}

bool WindowLoop::handleDesktopKey(int key, bool repeat) {
    if (!isDesktopKey(key))
        return false;
    if (key == SDLK_F11) {
        if (repeat)
            return true;
        window_.toggleFullscreen();
    } else if (volume_) {
        volume_->setMaster(steppedVolume(volume_->master(), volumeDirection(key)));
    }
    if (changed_)
        changed_();
    return true;
}

void WindowLoop::drawAndPresent() {
    syncTextInput();
    Renderer& renderer = window_.beginFrame(Director::getInstance()->getClearColor());
    Director::getInstance()->drawFrame(renderer);
    window_.present();
    exposed_ = false;
    ++framesDrawn_;
}

void WindowLoop::drawFirstFrame() {
    // The first scene enters on a step, then it is shown before any event can send the game to
    // the background.
    stepFirstSceneIn();
    if (!Director::getInstance()->hasEnded())
        drawAndPresent();
}

void WindowLoop::pumpEvents() {
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e))
        handleEvent(e);
}

double WindowLoop::advance(double elapsed) {
    Director* director = Director::getInstance();
    if (!director->isAnimating()) {
        // In the background nothing steps; an uncovered window gets its last frame again.
        steps_.drop();
        if (exposed_)
            drawAndPresent();
        return kBackgroundWait;
    }
    const int steps = steps_.advance(elapsed);
    if (director->hasEnded())
        return 0;
    returnMemoryAfterPurge();
    // Only a frame that moved on is drawn again (a display faster than the logic would
    // otherwise be shown the same frame several times over).
    if (steps > 0 || exposed_)
        drawAndPresent();
    return steps_.untilNextStep();
}

void WindowLoop::returnMemoryAfterPurge() {
    // A step for the scene change and one for the autorelease of what the old screen held;
    // then again once the new screen has settled (its opening frees what it built with).
    constexpr uint64_t kStepsAfterPurge = 3, kStepsToSettle = 60;
    const Director* director = Director::getInstance();
    if (director->getPurgeCount() != purgesSeen_) {
        purgesSeen_ = director->getPurgeCount();
        trimAtFrame_ = director->getFrameCount() + kStepsAfterPurge;
        settledAtFrame_ = director->getFrameCount() + kStepsToSettle;
    }
    if (trimAtFrame_ != 0 && director->getFrameCount() >= trimAtFrame_) {
        trimAtFrame_ = 0;
        // A screen purges while it leaves, when its own pictures are still held; they are
        // let go of now.
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedLoadedTextures();
        returnFreeMemory();
    }
    if (settledAtFrame_ != 0 && director->getFrameCount() >= settledAtFrame_) {
        settledAtFrame_ = 0;
        returnFreeMemory();
    }
}

int WindowLoop::run() {
    Director* director = Director::getInstance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    drawFirstFrame();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_ && !director->hasEnded()) {
        pumpEvents();
        if (quit_)
            break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double untilDue = advance(double(now - last) / frequency);
        last = now;
        // Present waits for the display's refresh where vsync works; the rest of the time until
        // the next step is slept away (waking early for input), so the loop never spins. Rounded
        // up, so that the next round always has a step to take.
        const double left = untilDue - double(SDL_GetPerformanceCounter() - now) / frequency;
        if (left > 0 && !quit_ && !director->hasEnded())
            SDL_WaitEventTimeout(nullptr, int(std::ceil(left * 1000.0)));
    }
    return 0;
}

}  // namespace engine
