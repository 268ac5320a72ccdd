#pragma once
// The headless test driver: a complete engine without a window. It launches the game (or runs
// one screen directly), steps fixed frames, injects touches and keys in design coordinates
// (origin bottom-left), types into the focused text field, and exposes the scene stack, the
// node tree, the player's files and the log of platform calls. The command-line `--headless
// --script` mode runs on the same driver.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PlatformLog.h"

namespace engine {

class Application;
class Node;
class OffscreenView;
class Scene;
enum class KeyCode : int;

struct DriverOptions {
    // Resource root; empty = $VARDELUNE_ASSETS, else the build's asset folder.
    std::string assetRoot;
    // Writable directory; empty = a fresh temporary directory removed with the driver.
    std::string dataDir;
    std::optional<uint64_t> seed;             // none = a fixed default seed in tests
    std::optional<LocalDate> date;            // none = the system date
    int frameWidth = 960, frameHeight = 640;  // the "device" pixel size
    bool answerYes = false;                   // how yes/no prompts are answered
};

class Driver;

// When a watcher of the screens is told about them.
enum class ScreenMoment {
    Changed,     // after the frame on which another scene became the running one
    Screenshot,  // just before a screenshot is written
};
// A watcher of every screen a driver shows: the tests install their screen check here, so
// every screen a headless test visits is checked. Not called for screens it draws itself.
using ScreenObserver = std::function<void(Driver&, ScreenMoment)>;

class Driver {
public:
    // One watcher for all drivers; an empty function removes it.
    static void setScreenObserver(ScreenObserver observer);

    explicit Driver(DriverOptions options = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Calls the application's launch hook (the game sets up search paths and its first scene).
    // Like every stack change, the first scene enters on the next frame.
    bool launch(Application& app);
    // Runs a scene directly (screens tested without launching the game); replaces the running
    // scene when there is one.
    void runScene(Scene* scene);

    void frames(int n);
    void seconds(double s);  // rounded to whole frames
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void tap(float x, float y);  // down and up on the same frame, then one frame
    void back();                 // press and release of the back key
    void key(KeyCode code);      // press and release of a key
    void type(const std::string& utf8);
    void background();  // the application's entered-background hook
    void foreground();  // the application's will-enter-foreground hook
    // Waits in real time until every HTTP request sent so far has its answer or has timed
    // out, and hands the answers to the game now, between frames. No frame passes, so a script
    // against a real service sees its answers on a known frame.
    void await();

    // Draws the current frame offscreen and writes a 960x640 PNG; false on failure.
    bool screenshot(const std::string& pngPath);
    // Draws the current frame offscreen (nothing is drawn between frames otherwise), and reads
    // back the pixel under a canvas point (origin bottom-left) of the last drawn frame.
    void drawFrame();
    Color4B pixelAt(int x, int y) const;
    // The offscreen view the frames are drawn on (for checks that draw parts of a frame).
    OffscreenView& view();
    // {"stack": [...], "nodes": [...]}: see SceneDump.h.
    std::string dumpJson() const;
    std::string logJsonLines() const;

    Scene* runningScene() const;
    // The class of each scene's layer (its first child's className(), else its typeName()),
    // bottom to top.
    std::vector<std::string> stackClasses() const;
    Node* findByName(const std::string& name) const;  // depth first in the running scene
    Node* findByTag(int tag) const;
    std::vector<Node*> findAllByClass(const std::string& className) const;
    std::vector<Node*> findAllByType(const std::string& typeName) const;
    template <class T>
    T* find() const;

    const std::string& dataDir() const { return dataDir_; }
    bool hasFile(const std::string& name) const;
    std::string readFile(const std::string& name) const;
    std::vector<std::string> files() const;  // names in the writable directory
    const std::vector<PlatformCall>& calls() const;
    uint64_t frame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    Application* app_ = nullptr;
    Node* runningSceneNode() const;
    void noticeScreenChange();
    const void* lastScreen_ = nullptr;  // identity only, never dereferenced
    size_t lastDepth_ = 0;
    bool observing_ = false;
    static void collect(Node* n, std::vector<Node*>& out);
};

template <class T>
T* Driver::find() const {
    std::vector<Node*> all;
    collect(runningSceneNode(), all);
    for (Node* n : all)
        if (auto* t = dynamic_cast<T*>(n))
            return t;
    return nullptr;
}

}  // namespace engine
