// The desktop frame loop, on SDL's dummy video driver (no display needed): mouse to touch in
// design units, the back key, background and foreground once per change, typed text, quitting.

#include "engine/backend/sdl/WindowLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "engine/app/Application.h"
#include "engine/backend/sdl/Window.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/TextField.h"
#include "engine/render/TextureCache.h"

namespace {

// Sets up a scene with one layer at launch and notes the background and foreground calls in order.
// The fixture hangs its listeners on that layer, and tests add their fields to it, so scene and
// layer are null until the launch.
class RecordingApp final : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    std::vector<std::string> events;
};

// Runs a real Window and WindowLoop and feeds SDL events straight into handleEvent(), without the
// queue. What the game would get comes back through listeners that write short texts into seen_,
// so a test compares one list and catches missing, extra and misplaced events alike.
class WindowLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Clears what an earlier test left in the shared director before the new window and scene
        // are attached.
        engine::Director::reset();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        engine::WindowOptions o;
        // Twice the 960 by 640 canvas in both directions, so a pixel is half a design unit.
        o.width = 1920;
        o.height = 1280;
        // No waiting for a display and no need for a graphics device.
        o.vsync = false;
        o.forceSoftware = true;
        window_ = std::make_unique<engine::Window>(o);
        ASSERT_TRUE(window_->isValid());
        loop_ = std::make_unique<engine::WindowLoop>(*window_, app_);
        // The launch has to come before listen(), which needs the layer that
        // applicationDidFinishLaunching() creates.
        ASSERT_TRUE(loop_->launch());
        engine::Director::getInstance()->stepFrame();
        listen();
    }
    // The order matters. The loop refers to the window and goes first. The textures and the
    // pointers to the renderer and view must be gone before the window is destroyed, since SDL
    // textures do not outlive their renderer. SDL's video part is shut down last, when no window
    // needs it.
    void TearDown() override {
        loop_.reset();
        engine::Director::reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::TextureCache::getInstance()->setRenderer(nullptr);
        engine::Director::getInstance()->setView(nullptr);
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ::unsetenv("SDL_VIDEODRIVER");
    }

    void listen() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        auto* touch = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so that its moves and its end are reported as well.
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            note("down", t);
            return true;
        };
        touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) { note("move", t); };
        touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) { note("up", t); };
        // A cancelled touch is noted without a position.
        touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
            seen_.push_back("cancel");
        };
        events->addEventListenerWithSceneGraphPriority(touch, app_.layer);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::KeyCode k, engine::Event*) {
            seen_.push_back("press " + std::to_string(int(k)));
        };
        keys->onKeyReleased = [this](engine::KeyCode k, engine::Event*) {
            seen_.push_back("release " + std::to_string(int(k)));
        };
        events->addEventListenerWithSceneGraphPriority(keys, app_.layer);
    }
    // Written through a stream so that whole coordinates come out as "480"; std::to_string would
    // give "480.000000" and the expected texts would not match.
    void note(const char* what, engine::Touch* t) {
        std::ostringstream s;
        s << what << " " << t->getLocation().x << " " << t->getLocation().y;
        seen_.push_back(s.str());
    }

    // SDL_Event is a union in which motion and button events lay out their fields differently, so
    // the coordinates must go into the member that fits the type. The rest stays zero.
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Sets just the key symbol; the repeat flag stays 0, which makes it a first press.
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    RecordingApp app_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::WindowLoop> loop_;
    std::vector<std::string> seen_;
};

TEST_F(WindowLoopTest, TheMouseDrivesTouchInDesignUnits) {
    // The window is twice the canvas: pixel (960, 640) from the top-left is canvas (480, 320).
    loop_->handleEvent(mouse(SDL_MOUSEMOTION, 10, 10));  // no button held: nothing
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 960, 640));
    // Window y runs down and canvas y runs up, so the bottom-left pixel (0, 1280) is canvas (0,
    // 0), and the top-right pixel below is (960, 640).
    loop_->handleEvent(mouse(SDL_MOUSEMOTION, 0, 1280));
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONUP, 1920, 0));
    EXPECT_EQ(seen_, (std::vector<std::string>{"down 480 320", "move 0 0", "up 960 640"}));
}

TEST_F(WindowLoopTest, ClicksLandThroughTheBarsOfAWindowOfAnotherShape) {
    // 1200x500: the canvas is 750x500 from x = 225, so a window point maps at 960/750.
    SDL_SetWindowSize(window_->getSDLWindow(), 1200, 500);
    // A press on a bar starts no touch, so the release that follows has nothing to end and is not
    // reported either.
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 250));  // on the left bar: no touch
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONUP, 100, 250));
    EXPECT_EQ(seen_, std::vector<std::string>{});
    // (600 - 225) * 960 / 750 = 480, and the 250 pixels up from the bottom give 250 * 1.28 = 320.
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 600, 250));
    loop_->handleEvent(mouse(SDL_MOUSEMOTION, 225, 0));
    // The canvas ends at x = 975. A touch that is already held goes on outside it, with its
    // position held to the edge: 960 here, and (0, 640) for the release above and left of the
    // window.
    loop_->handleEvent(mouse(SDL_MOUSEMOTION, 1190, 250));  // out onto the right bar
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONUP, 10, -20));
    EXPECT_EQ(seen_,
              (std::vector<std::string>{"down 480 320", "move 0 640", "move 960 320", "up 0 640"}));
}

// Both SDL keys must arrive as the same key code, 6, so the game needs to know one back key.
TEST_F(WindowLoopTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        loop_->handleEvent(key(SDL_KEYDOWN, k));
        loop_->handleEvent(key(SDL_KEYUP, k));
    }
    EXPECT_EQ(seen_, (std::vector<std::string>{"press 6", "release 6", "press 6", "release 6"}));
}

TEST_F(WindowLoopTest, ArrowsPAndSpaceReachTheGameAndAWheelNotchIsAnArrow) {
    // Releases are sent without a press before them, and each is still passed on. The expected
    // texts hold the numbers of the key codes, so renumbering the codes breaks this test.
    for (SDL_Keycode k :
         {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_p, SDLK_SPACE, SDLK_RETURN, SDLK_a})
        loop_->handleEvent(key(SDL_KEYUP, k));
    EXPECT_EQ(seen_, (std::vector<std::string>{"release 26", "release 27", "release 28",
                                               "release 29", "release 139", "release 59",
                                               "release 35", "release 1000"}));
    // Starts the wheel part with an empty list.
    seen_.clear();
    // Builds a wheel event. SDL marks a flipped direction but leaves the amounts reversed, so the
    // loop has to turn the sign back.
    auto wheel = [](int x, int y, bool flipped) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = x;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return e;
    };
    loop_->handleEvent(wheel(0, -1, false));  // turned down: the next page
    loop_->handleEvent(wheel(0, 2, false));   // up, two notches in one event: one page
    // -1 with the flipped mark counts as +1, which gives the up arrow, 28, where the same -1
    // without the mark gave 29.
    loop_->handleEvent(wheel(0, -1, true));   // "natural" scrolling, turned back
    loop_->handleEvent(wheel(1, 0, false));   // tilted right
    loop_->handleEvent(wheel(-1, 0, false));
    loop_->handleEvent(wheel(0, 0, false));  // nothing to turn
    // A notch is never held down, so each turn gives a press and its release together. Five turns
    // make ten entries, and the event with no movement adds none.
    EXPECT_EQ(seen_, (std::vector<std::string>{"press 29", "release 29", "press 28", "release 28",
                                               "press 28", "release 28", "press 27", "release 27",
                                               "press 26", "release 26"}));
}

TEST_F(WindowLoopTest, BackgroundAndForegroundOnceForEachChange) {
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // at start: no change
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    // Losing the focus and being minimized are one change to the background, and restoring and
    // regaining the focus are one change back. SDL may send both of a pair, and the application
    // must still be told once.
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(loop_->inBackground());
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(app_.events, (std::vector<std::string>{"background", "foreground"}));
    // The cancel is the last entry, so the touch was ended by the change and nothing followed when
    // the window came back.
    EXPECT_EQ(seen_.back(), "cancel");  // a held touch does not outlive the focus
}

// Counts its drawings.
class DrawCounter final : public engine::Node {
public:
    static DrawCounter* create() { return engine::makeAutoreleased<DrawCounter>(); }
    void draw(engine::Renderer&, const engine::AffineTransform&, uint8_t) override { ++drawings; }
    int drawings = 0;
};

TEST_F(WindowLoopTest, AFocusLossIsDrawnAtOnceAndAClickOrAKeyBringsTheGameBack) {
    engine::Director* director = engine::Director::getInstance();
    DrawCounter* counter = DrawCounter::create();
    app_.layer->addChild(counter);
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    director->stopAnimation();  // as the game does in the background: nothing steps
    // What the background shows is drawn on the loop's next round, with no step; then the loop
    // waits no longer than its background wait, whatever comes.
    const uint64_t frame = director->getFrameCount();
    EXPECT_LE(loop_->advance(0.0), engine::WindowLoop::kBackgroundWait);
    EXPECT_EQ(counter->drawings, 1);
    EXPECT_LE(loop_->advance(0.0), engine::WindowLoop::kBackgroundWait);
    EXPECT_EQ(counter->drawings, 1);
    EXPECT_EQ(director->getFrameCount(), frame);

    // Without a window manager the focus may never come back: a click does it, and is no touch.
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 960, 640));
    EXPECT_FALSE(loop_->inBackground());
    loop_->handleEvent(mouse(SDL_MOUSEBUTTONUP, 960, 640));
    director->startAnimation();
    loop_->advance(0.0);
    EXPECT_EQ(counter->drawings, 2);  // the window shows the foreground at once too
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // it came after all
    // A key does it too; neither its press nor its release reaches the game.
    loop_->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    loop_->handleEvent(key(SDL_KEYDOWN, SDLK_p));
    EXPECT_FALSE(loop_->inBackground());
    loop_->handleEvent(key(SDL_KEYUP, SDLK_p));
    EXPECT_EQ(seen_, std::vector<std::string>{});
    loop_->handleEvent(key(SDL_KEYUP, SDLK_p));  // the next one is the game's again
    EXPECT_EQ(seen_, std::vector<std::string>{"release 139"});
    EXPECT_EQ(app_.events,
              (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

TEST_F(WindowLoopTest, TypedTextGoesToTheFocusedField) {
    engine::TextField* field =
        engine::TextField::create("", "NotoSansKR-Medium.otf", 20.f, {200.f, 40.f});
    app_.layer->addChild(field);
    // The text sits in a fixed array inside the event, so it is copied with a size limit. The same
    // event is sent three times below.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "용사a", sizeof text.text.text);
    loop_->handleEvent(text);  // no focus yet
    EXPECT_EQ(field->getString(), "");
    field->attachWithIME();
    loop_->handleEvent(text);
    // Takes back the "a" and leaves the two syllables before it.
    loop_->handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(field->getString(), "용사");
    // Return runs the field's action and leaves the focus where it was, so typing goes on.
    int returns = 0;
    field->setReturnAction([&returns] { ++returns; });
    loop_->handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    // The Enter key of the number pad counts the same as Return.
    loop_->handleEvent(key(SDL_KEYDOWN, SDLK_KP_ENTER));
    EXPECT_EQ(returns, 2);
    EXPECT_TRUE(field->isFocused());
    loop_->handleEvent(text);
    // The third sending is added after the earlier text instead of replacing it.
    EXPECT_EQ(field->getString(), "용사용사a");
}

// A dialog backend whose box stays open until the test says otherwise.
class OpenBoxBackend final : public engine::DialogBackend {
public:
    explicit OpenBoxBackend(bool* open) : open_(open) {}
    void message(const std::string&, const std::string&) override { *open_ = true; }
    void ask(const std::string&, const std::string&, std::function<void(bool)>) override {
        *open_ = true;
    }
    bool isOpen() const override { return *open_; }

private:
    bool* open_;
};

TEST_F(WindowLoopTest, WhileAMessageBoxIsOpenKeysGoToTheGameAndTypingNowhere) {
    bool open = false;
    engine::setDialogBackend(std::make_unique<OpenBoxBackend>(&open));
    engine::TextField* field =
        engine::TextField::create("", "NotoSansKR-Medium.otf", 20.f, {200.f, 40.f});
    app_.layer->addChild(field);
    field->attachWithIME();
    int returns = 0;
    field->setReturnAction([&returns] { ++returns; });
    engine::showMessageBox("Please input your name", "");
    ASSERT_TRUE(engine::isMessageBoxOpen());
    engine::syncTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "the input method stays on under the box";
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "Kim", sizeof text.text.text);
    loop_->handleEvent(text);
    loop_->handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    loop_->handleEvent(key(SDL_KEYUP, SDLK_RETURN));
    loop_->handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(returns, 0);
    const std::string enter = std::to_string(int(engine::KeyCode::ENTER));
    EXPECT_EQ(seen_,
              (std::vector<std::string>{"press " + enter, "release " + enter,
                                        "press " + std::to_string(int(engine::KeyCode::OTHER))}));
    // Closed, the field has the typing again.
    open = false;
    engine::syncTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
    loop_->handleEvent(text);
    EXPECT_EQ(field->getString(), "Kim");
    engine::setDialogBackend(nullptr);
}

TEST_F(WindowLoopTest, TheVolumeKeysTurnTheMasterVolumeInTenthsUnlessTextIsTyped) {
    // The volume starts between two tenths on purpose. One step down must give 0.5; simply
    // subtracting a tenth would give 0.45 and never reach whole tenths.
    engine::MasterVolumeBackend volume(engine::makeSilentAudioBackend(), 0.55f);
    loop_->setMasterVolume(&volume);
    int changes = 0;
    loop_->setOnSettingsChanged([&changes] { ++changes; });
    // Sends the release as well, so the check on seen_ proves that both halves of a volume key are
    // kept from the game.
    auto press = [this](SDL_Keycode k, int times) {
        for (int i = 0; i < times; ++i) {
            loop_->handleEvent(key(SDL_KEYDOWN, k));
            loop_->handleEvent(key(SDL_KEYUP, k));
        }
    };
    press(SDLK_MINUS, 1);  // whole tenths from where it stood
    EXPECT_FLOAT_EQ(volume.master(), 0.5f);
    press(SDLK_KP_MINUS, 2);
    EXPECT_FLOAT_EQ(volume.master(), 0.3f);
    press(SDLK_EQUALS, 1);
    EXPECT_FLOAT_EQ(volume.master(), 0.4f);
    // From 0.4, six steps reach full volume; the other four of these ten presses must leave it at
    // 1.
    press(SDLK_KP_PLUS, 9);
    press(SDLK_PLUS, 1);
    EXPECT_FLOAT_EQ(volume.master(), 1.f);
    // Ten steps reach silence and the last two stay there.
    press(SDLK_MINUS, 12);
    EXPECT_FLOAT_EQ(volume.master(), 0.f);
    // 1 + 2 + 1 + 9 + 1 + 12 = 26: a press reports a change even when the volume already stands at
    // its end.
    EXPECT_EQ(changes, 26);
    EXPECT_EQ(seen_, std::vector<std::string>{}) << "the game saw a volume key";

    // While a text field takes the typing, "-" is a character like any other.
    engine::TextField* field =
        engine::TextField::create("", "NotoSansKR-Medium.otf", 20.f, {200.f, 40.f});
    app_.layer->addChild(field);
    field->attachWithIME();
    // With the focus in a text field, the volume must stay at 0 and the count at 26.
    press(SDLK_EQUALS, 1);
    EXPECT_FLOAT_EQ(volume.master(), 0.f);
    EXPECT_EQ(changes, 26);
    field->detachWithIME();
}

TEST_F(WindowLoopTest, F11TogglesFullscreenAndTheGameNeverSeesIt) {
    int changes = 0;
    loop_->setOnSettingsChanged([&changes] { ++changes; });
    SDL_Event down = key(SDL_KEYDOWN, SDLK_F11);
    loop_->handleEvent(down);
    // SDL sets repeat on the presses it generates while a key is held. Without the check for it, a
    // held F11 would switch back and forth.
    down.key.repeat = 1;  // a held key toggles once
    loop_->handleEvent(down);
    loop_->handleEvent(key(SDL_KEYUP, SDLK_F11));
    EXPECT_EQ(changes, 1);
    // Neither the press, the repeat nor the release reaches the game.
    EXPECT_EQ(seen_, std::vector<std::string>{});
}

// Counts its drawings; on the second one it sends another exposure and the close together, so
// that they wait in the queue for the loop's next read, however slow the machine.
class CloseOnSecondDrawing final : public engine::Node {
public:
    static CloseOnSecondDrawing* create() {
        return engine::makeAutoreleased<CloseOnSecondDrawing>();
    }
    void draw(engine::Renderer&, const engine::AffineTransform&, uint8_t) override {
        if (++drawings != 2)
            return;
        // Both in one call, which holds the queue's lock: the loop never reads between.
        SDL_Event e[2]{};
        e[0].type = SDL_WINDOWEVENT;
        e[0].window.event = SDL_WINDOWEVENT_EXPOSED;
        e[1].type = SDL_QUIT;
        SDL_PeepEvents(e, 2, SDL_ADDEVENT, 0, 0);
    }
    int drawings = 0;
};

TEST_F(WindowLoopTest, TheFirstFrameComesAtOnceAndAnExposedWindowIsRedrawnInTheBackground) {
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();  // as the game does in the background: nothing steps
    const uint64_t frame = director->getFrameCount();
    CloseOnSecondDrawing* counter = CloseOnSecondDrawing::create();
    app_.layer->addChild(counter);
    // An exposure while in the background; the second comes with the close.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    engine::WindowLoop loop(*window_, app_);
    EXPECT_EQ(loop.run(), 0);
    // The first frame at once, then one for the first exposure; the second came with the
    // close, which goes first.
    EXPECT_EQ(loop.framesDrawn(), 2u);
    EXPECT_EQ(counter->drawings, 2);
    EXPECT_EQ(director->getFrameCount(), frame);  // drawn again, never stepped
    director->startAnimation();
}

TEST_F(WindowLoopTest, WakesForInputButDrawsOnlyFramesThatStepped) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(0.1);  // few steps, so that extra drawings would show
    // Removes events left from setting up the window, which could otherwise wake the loop or ask
    // for extra drawings.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Input every 15 ms wakes the loop; after 40 of them the window closes.
    static int sent;
    sent = 0;
    const SDL_TimerID input = SDL_AddTimer(
        15,
        [](Uint32 interval, void*) -> Uint32 {
            SDL_Event e{};
            // The first 39 events are mouse moves and the 40th asks to quit, about 600 ms after
            // the start. At a step every 100 ms that makes roughly six steps against forty
            // wake-ups.
            e.type = ++sent < 40 ? SDL_MOUSEMOTION : SDL_QUIT;
            SDL_PushEvent(&e);
            // Returning the interval sets the timer again; 0 ends it after the quit event.
            return sent < 40 ? interval : 0;
        },
        nullptr);
    const uint64_t before = director->getFrameCount();
    engine::WindowLoop loop(*window_, app_);
    EXPECT_EQ(loop.run(), 0);
    SDL_RemoveTimer(input);
    const uint64_t steps = director->getFrameCount() - before;
    EXPECT_GE(steps, 1u);
    // The extra one is for the first frame, which is drawn at once. A loop that drew on every
    // wake-up would be far above this.
    EXPECT_LE(loop.framesDrawn(), steps + 1) << "frames drawn without a step between them";
    director->setAnimationInterval(1.0 / 60);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST_F(WindowLoopTest, QuitsOnCloseAndWhenTheDirectorEnds) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    loop_->handleEvent(quit);
    // The event just records the wish to quit; it is run() that acts on it.
    EXPECT_TRUE(loop_->quitRequested());

    // loop_ has already been asked to quit, so the second half needs a loop of its own.
    engine::WindowLoop second(*window_, app_);
    int steps = 0;
    app_.layer->schedule(
        [&steps](float) {
            // Ends the director during the third step. run() must return before a fourth, so the
            // count has to be exactly 3.
            if (++steps == 3)
                engine::Director::getInstance()->end();
        },
        "end");
    EXPECT_EQ(second.run(), 0);
    EXPECT_EQ(steps, 3);
}

}  // namespace
