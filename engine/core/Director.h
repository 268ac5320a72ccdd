#pragma once
// The director owns the scene stack, the scheduler, the action manager and the event
// dispatcher, and advances the game by fixed logic steps of 1/60 s.
//
// Scene stack: run, push and pop change the stack at once; the old top exits (its schedules,
// actions and listeners pause) and the new top enters at the start of the next step, so a
// screen may pop itself from inside its own touch handler.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
public:
    static Director* getInstance();
    // Drops every scene, schedule, action, listener and cache: back to a just-started engine.
    // Tests call it between cases.
    static void reset();

    // ---- scene stack ----
    void runWithScene(Scene* scene);  // first scene; same as push on an empty stack
    void pushScene(Scene* scene);
    void popScene();  // popping the last scene ends the run
    void replaceScene(Scene* scene);
    // The scene currently on top (after the last stack change was applied).
    Scene* getRunningScene() const;
    const std::vector<Scene*>& getSceneStack() const;
    size_t getSceneCount() const;

    // ---- overlay ----
    // A scene of its own above every scene of the stack, kept across stack changes: what the
    // game shows over whatever screen runs (its message box). It is drawn after the running
    // scene, asked first for touches and keys, and steps like any running node. Made on first
    // use; reset() drops it.
    Scene* getOverlay();
    // Whether `node` is the overlay, and whether anything is in it (neither makes it).
    bool isOverlay(const Node* node) const;
    bool hasOverlayNodes() const;

    // ---- time ----
    // One fixed logic step: apply pending stack changes, run the scheduler and the actions
    // (unless paused), then drain the autorelease pool. dt is always the animation interval.
    void stepFrame();
    // Draws the scene on top of the stack, then its nodes with a global z-order (lowest first),
    // then the overlay. Covered scenes are not drawn: a panel scene paints its own background.
    // The caller clears.
    void drawFrame(Renderer& renderer);
    uint64_t getFrameCount() const { return frameCount_; }
    // True inside stepFrame(): what starts now first counts on the next frame.
    bool isStepping() const { return stepping_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void pause();  // engine pause: schedules and actions stop
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }  // the frame loop stops stepping
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }  // asks the frame loop to quit
    bool hasEnded() const { return ended_; }

    // ---- canvas ----
    // The drawing view; may be null (then the application hooks skip pausing).
    View* getView() const { return view_; }
    void setView(View* view) { view_ = view; }
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    void setDesignResolutionSize(float width, float height) { designSize_ = {width, height}; }
    // View coordinates (origin top-left, design units) to canvas coordinates (origin bottom-left).
    Vec2 convertToGL(Vec2 viewPoint) const {
        return {viewPoint.x, designSize_.height - viewPoint.y};
    }

    // The colour every frame starts from, seen wherever a scene draws nothing.
    void setClearColor(Color4B color) { clearColor_ = color; }
    Color4B getClearColor() const { return clearColor_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Drops cached textures and sprite frames that nothing uses, and the measured sizes of
    // outline texts.
    void purgeCachedData();
    // How many times purgeCachedData was called: a view that returns freed memory to the
    // system does it once the screen that purged has gone.
    unsigned long getPurgeCount() const { return purgeCount_; }

private:
    // The running scene and those that show through below it.
    void drawStack(Renderer& renderer);
    // One scene's tree, then its nodes with a global z-order above it.
    void drawScene(Scene* scene, Renderer& renderer);
    Director();
    ~Director();
    void applyPendingSceneChange();

    std::vector<Scene*> stack_;  // retained
    Scene* running_ = nullptr;   // the scene that has entered
    Scene* pendingExit_ = nullptr;
    bool pendingChange_ = false;
    std::vector<Scene*> popped_;  // released after their exit
    Scene* overlay_ = nullptr;    // retained, running
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    View* view_ = nullptr;
    Size designSize_{960.f, 640.f};
    double animationInterval_ = 1.0 / 60.0;
    Color4B clearColor_{0, 0, 0, 255};
    uint64_t frameCount_ = 0;
    unsigned long purgeCount_ = 0;
    bool stepping_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

}  // namespace engine
