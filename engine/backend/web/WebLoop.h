#pragma once
// The frame loop in a browser. The browser calls frame() once per animation frame (main()
// has returned by then; nothing may block); logic still advances in fixed steps of the
// director's animation interval (1/60 s), at most kMaxCatchUpSteps per frame, so a battle
// runs as it does on the desktop and in the tests.
//
// Input: the mouse's left button and the first finger on the screen are touch 0 (the page
// keeps the canvas at 3:2, so canvas points map straight onto the design canvas); Escape and
// the browser's back button are the back key; typed text, Backspace and Return go to the
// focused text field, from a real keyboard or a phone's on-screen one. The desktop's keys come
// as on the desktop (P, the arrows and a notch of the wheel as an arrow, - and + the master
// volume), except F11, which is the browser's own fullscreen. The tab going hidden is
// "entered background" at once (its frames stop until it is shown again), shown again "will enter
// foreground". The page's sound starts with the first touch or key, as browsers require.
//
// Drawing: the first frame is drawn at once, then every frame.

#include <functional>
#include <string>

#include "engine/backend/FixedSteps.h"
#include "engine/backend/SdlInput.h"

union SDL_Event;

namespace engine {

class Application;
class MasterVolumeBackend;
class Window;

namespace web {

// Calls `frame` once per animation frame of the page from now on; returns at once.
void runEveryFrame(std::function<void()> frame);

class WebLoop {
public:
    static constexpr int kMaxCatchUpSteps = FixedSteps::kMaxCatchUpSteps;

    WebLoop(Window& window, Application& app);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Attaches the window as the drawing view and calls the launch hook.
    bool launch();
    // One animation frame: input, the steps that are due, drawing. The first one only steps
    // the first scene in and draws it.
    void frame();

    void handleEvent(const SDL_Event& event);
    void setHidden(bool hidden);
    bool inBackground() const { return background_; }

    // The master volume the - and + keys turn (none: the keys do nothing), and what to call
    // after they turned it.
    void setMasterVolume(MasterVolumeBackend* volume) { volume_ = volume; }
    void setOnVolumeChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    void firstFrame();
    void enterBackground();
    void enterForeground();
    void touchBegan(float x, float y);
    void touchMoved(float x, float y);
    void touchEnded(float x, float y);
    void pressBack();
    // The volume keys, handled before the game sees any key; true when the key was one.
    bool turnVolume(int key, bool pressed);
    void syncTextInput();
    void takeOnScreenKeyboard();
    void drawAndPresent();
    void publish(double workMs, int steps);

    Window& window_;
    Application& app_;
    bool background_ = false;
    SingleTouch touch_;      // touch 0: the mouse or finger_
    long long finger_ = -1;  // the finger that is touch 0, or -1 for the mouse
    double last_ = 0;        // ms
    FixedSteps steps_;
    bool started_ = false;
    std::string stack_;
    MasterVolumeBackend* volume_ = nullptr;
    std::function<void()> changed_;
};

}  // namespace web
}  // namespace engine
