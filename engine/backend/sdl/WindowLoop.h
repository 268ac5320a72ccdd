#pragma once
// The desktop frame loop over a Window. Logic advances in fixed steps of the director's
// animation interval (1/60 s), so a battle runs the same on a 144 Hz monitor as in a test; a
// stall is caught up by at most kMaxCatchUpSteps steps per drawn frame and the rest is dropped,
// so a slow frame never turns into a spiral.
//
// Input: the left mouse button drives touch 0 (window points to design units through the
// canvas's place in the window: a press on the bars is no touch, and a held touch that leaves
// the canvas stays on its edge);
// Escape and the Android back key are the back key; F11 toggles fullscreen; - and + turn the
// master volume (unless a text field takes the typing); the arrow keys, P and Space reach the
// game as keys, and a notch of the mouse wheel as an arrow key (up/down; left/right when tilted);
// typed text, Backspace and Return go to the focused text field. Minimising the window or losing
// focus is "entered background", restoring it, regaining focus or a click or key press in it "will
// enter foreground" (that press goes no further), each once per change; what the background
// shows is drawn at once. In the background the loop waits for events at most kBackgroundWait,
// so nothing it needs hangs on an event the player cannot cause. Closing the window or
// Director::end() ends the loop.
//
// Pacing: 60 logic steps a second; a frame is drawn only when it stepped. Present waits for the
// display's refresh where the renderer has vsync; whatever time is left until the next step is
// slept (waking early for input), so an idle screen never spins a core.
//
// Drawing: the first frame is drawn at once, before any event; afterwards every frame that
// steps is drawn. Whenever the window is exposed (uncovered, mapped, resized) the last frame is
// drawn again, also while the game is paused or in the background, so the window never shows
// stale pixels.

#include <cstdint>
#include <functional>

#include "engine/backend/FixedSteps.h"
#include "engine/backend/SdlInput.h"
#include "engine/core/Types.h"

union SDL_Event;

namespace engine {

class Application;
class MasterVolumeBackend;
class Window;

class WindowLoop {
public:
    static constexpr int kMaxCatchUpSteps = FixedSteps::kMaxCatchUpSteps;

    WindowLoop(Window& window, Application& app);
    // Attaches the window as the drawing view and calls the launch hook.
    bool launch();
    // Runs until the window closes or the director ends; answers the exit code (0). It is the
    // four steps below, which a host that owns the loop itself can call in its own order.
    int run();

    // Steps the first scene in and shows it.
    void drawFirstFrame();
    // Handles every event waiting.
    void pumpEvents();
    // Moves logic on by `elapsed` seconds of real time in fixed steps and draws when a step was
    // taken or the window was exposed; answers the seconds until the next step is due.
    double advance(double elapsed);
    // How long the loop waits for input while the game is in the background.
    static constexpr double kBackgroundWait = 0.1;

    // One input event, as the loop handles it (exposed for tests).
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const { return quit_; }
    bool inBackground() const { return background_; }
    // Frames drawn and shown since the loop started.
    unsigned long framesDrawn() const { return framesDrawn_; }
    // Window point (origin top-left, window coordinates) to view coordinates in design units.
    Vec2 windowToView(int x, int y) const;
    bool onCanvas(int x, int y) const;

    // The master volume the volume keys turn (none: the keys do nothing).
    void setMasterVolume(MasterVolumeBackend* volume) { volume_ = volume; }
    static constexpr float kVolumeStep = 0.1f;
    // Called after the player changed something the program remembers (fullscreen, volume).
    void setOnSettingsChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // Freed memory goes back to the system a few steps after a screen purged the caches (by
    // then the screen that left has let go of its pictures). run() calls it after its steps;
    // a caller that steps the director itself calls it after each step.
    void returnMemoryAfterPurge();

private:
    // windowToView() of the nearest point of the canvas.
    Vec2 heldToView(int x, int y) const;
    void enterBackground();
    void enterForeground();
    // The desktop's own keys (fullscreen, volume), handled before the game sees any key;
    // true when the key was one of them.
    bool handleDesktopKey(int key, bool repeat);
    // Draws the running scene as it stands (drawing changes no game state) and shows it.
    void drawAndPresent();

    Window& window_;
    Application& app_;
    bool quit_ = false;
    bool background_ = false;
    SingleTouch touch_;     // the left mouse button
    bool exposed_ = false;  // the window needs its last frame drawn again
    FixedSteps steps_;
    unsigned long framesDrawn_ = 0;
    unsigned long purgesSeen_ = 0;
    uint64_t trimAtFrame_ = 0;     // 0: no trim due
    uint64_t settledAtFrame_ = 0;  // 0: no trim due
    MasterVolumeBackend* volume_ = nullptr;
    int wakingKey_ = 0;  // the key that brought the game back, until it is released
    std::function<void()> changed_;
};

}  // namespace engine
