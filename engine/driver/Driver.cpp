#include "engine/driver/Driver.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/SceneDump.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "engine/platform/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Tests and scripts without --seed still get the same numbers on every run.
constexpr uint64_t kDefaultSeed = 1;

// One observer shared by all drivers, built on first use, so it can be set before a driver exists
// and stays set after one is gone.
ScreenObserver& screenObserver() {
    static ScreenObserver observer;
    return observer;
}

std::string defaultAssetRoot() {
    if (const char* env = std::getenv("VARDELUNE_ASSETS"); env && *env)
        return env;
    return "assets";
}

std::string makeTempDir() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty())
        base = "/tmp";
    std::string pattern = base + "/vardelune-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, which then
    // holds the new path. The constructor reads an empty result as failure.
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace

struct Driver::Impl {
    DriverOptions options;
    std::unique_ptr<OffscreenView> view;
    // What the file lookup looked like before, so a test leaves no trace in the next one.
    std::string savedRoot, savedWritable;
    std::vector<std::string> savedSearchPaths;
};

Driver::Driver(DriverOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    const DriverOptions& o = impl_->options;
    Director::reset();
    PlatformLog::clear();
    PlatformLog::setRecording(true);

    FileUtils* files = FileUtils::getInstance();
    impl_->savedRoot = files->getResourceRoot();
    impl_->savedWritable = files->getWritablePath();
    impl_->savedSearchPaths = files->getSearchPaths();

    if (o.dataDir.empty()) {
        dataDir_ = makeTempDir();
        ownsDataDir_ = !dataDir_.empty();
        if (!ownsDataDir_)
            std::fprintf(stderr, "vardelune: cannot create a temporary directory\n");
    } else {
        dataDir_ = o.dataDir;
    }
    files->setWritablePath(dataDir_);
    dataDir_ = files->getWritablePath();
    files->setResourceRoot(o.assetRoot.empty() ? defaultAssetRoot() : o.assetRoot);
    files->setSearchPaths({});

    impl_->view =
        std::make_unique<OffscreenView>(std::max(o.frameWidth, 1), std::max(o.frameHeight, 1));
    TextureCache::getInstance()->setRenderer(impl_->view->getSDLRenderer());
    // Headless runs draw only for a screenshot: most pictures are never decoded.
    TextureCache::getInstance()->setDecodeOnDraw(true);
    Director::getInstance()->setView(impl_->view.get());

    Audio::getInstance()->setBackend(makeSilentAudioBackend());
    setDialogBackend(makeSilentDialogBackend(o.answerYes));
    setRandomSource(makeSeededRandom(o.seed.value_or(kDefaultSeed)));
    setFixedDate(o.date);
}

Driver::~Driver() {
    // The scenes go first: their textures belong to the renderer destroyed below.
    Director::reset();
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->setRenderer(nullptr);
    TextureCache::getInstance()->setDecodeOnDraw(false);
    Director::getInstance()->setView(nullptr);
    impl_->view.reset();

    Audio::getInstance()->setBackend(makeSilentAudioBackend());
    setDialogBackend(makeSilentDialogBackend());
    setRandomSource(makePlatformRandom());
    setFixedDate(std::nullopt);

    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(impl_->savedRoot);
    files->setSearchPaths(impl_->savedSearchPaths);
    files->setWritablePath(impl_->savedWritable);
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool Driver::launch(Application& app) {
    app_ = &app;
    return app.applicationDidFinishLaunching();
}

void Driver::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getSceneCount() == 0)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
}

void Driver::setScreenObserver(ScreenObserver observer) {
    screenObserver() = std::move(observer);
}

// The state is checked before each step, so a step that ends the run cuts the rest short: if the
// third of frames(10) ends it, three are taken.
void Driver::frames(int n) {
    Director* director = Director::getInstance();
    for (int i = 0; i < n; ++i) {
        // Like the window's loop: a stopped animation (the background) or an ended run
        // advances nothing.
        if (!director->isAnimating() || director->hasEnded())
            return;
        director->stepFrame();
        noticeScreenChange();
    }
}

void Driver::noticeScreenChange() {
    Director* director = Director::getInstance();
    const void* screen = director->getRunningScene();
    const size_t depth = director->getSceneCount();
    if (screen == lastScreen_ && depth == lastDepth_)
        return;
    // Stored before the observer runs, so frames it steps itself are compared with the new screen.
    // While observing_ is set, further changes are recorded here but not reported.
    lastScreen_ = screen;
    lastDepth_ = depth;
    if (screen && screenObserver() && !observing_) {
        observing_ = true;
        screenObserver()(*this, ScreenMoment::Changed);
        observing_ = false;
    }
}

OffscreenView& Driver::view() {
    return *impl_->view;
}

void Driver::seconds(double s) {
    const double interval = Director::getInstance()->getAnimationInterval();
    // Negated comparisons turn away NaN along with zero and negatives.
    if (!(s > 0) || !(interval > 0))
        return;
    // With an interval of 1/60 s, 0.5 s gives 30 frames, 0.02 s is 1.2 intervals and gives one,
    // and 0.005 s gives none.
    frames(static_cast<int>(std::llround(s / interval)));
}

namespace {

// Design coordinates (origin bottom-left) to view coordinates (origin top-left).
Vec2 toView(float x, float y) {
    // Only y flips: on the 640-high canvas a point at y 600 lands 40 below the top.
    return {x, Director::getInstance()->getWinSize().height - y};
}

}  // namespace

void Driver::down(float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(id, toView(x, y));
}

void Driver::move(float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(id, toView(x, y));
}

void Driver::up(float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(id, toView(x, y));
}

// Both touches are dispatched before the frame steps; key() and back() step none, so the caller
// runs the frames that follow.
void Driver::tap(float x, float y) {
    down(x, y);
    up(x, y);
    frames(1);
}

void Driver::back() {
    key(KeyCode::BACK);
}

void Driver::key(KeyCode code) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchKeyPressed(code);
    events->dispatchKeyReleased(code);
}

void Driver::type(const std::string& utf8) {
    // A message box takes no typing, as in the window.
    if (TextField* field = isMessageBoxOpen() ? nullptr : TextField::focused())
        field->insertText(utf8);
}

// Prefers the application given to launch() and falls back to Application::getInstance() when
// scenes were run directly; with neither, nothing happens.
void Driver::background() {
    if (Application* app = app_ ? app_ : Application::getInstance())
        app->applicationDidEnterBackground();
}

void Driver::foreground() {
    if (Application* app = app_ ? app_ : Application::getInstance())
        app->applicationWillEnterForeground();
}

void Driver::await() {
    HttpClient* http = HttpClient::getInstance();
    // A callback may send the next request; that one is awaited too, up to a sane depth.
    for (int round = 0; round < 16; ++round) {
        http->waitUntilIdle();
        http->deliverAnswers();
        // Callbacks just run may have sent more requests: a chain of three dependent ones needs
        // three rounds. After 16 rounds the method returns even if some are still pending.
        if (http->pendingCount() == 0)
            return;
    }
}

void Driver::drawFrame() {
    if (!impl_->view->isValid())
        return;
    Renderer& renderer = impl_->view->renderer();
    renderer.clear(Director::getInstance()->getClearColor());
    Director::getInstance()->drawFrame(renderer);
}

Color4B Driver::pixelAt(int x, int y) const {
    return impl_->view->pixelAt(x, y);
}

bool Driver::screenshot(const std::string& pngPath) {
    if (!impl_->view->isValid())
        return false;
    // The observer goes before the drawing, so the picture shows whatever state it leaves. A
    // screenshot taken from within the observer does not call it again.
    if (screenObserver() && !observing_ && runningScene()) {
        observing_ = true;
        screenObserver()(*this, ScreenMoment::Screenshot);
        observing_ = false;
    }
    drawFrame();
    return impl_->view->savePNG(pngPath);
}

std::string Driver::dumpJson() const {
    return dumpSceneJson();
}

std::string Driver::logJsonLines() const {
    return PlatformLog::toJsonLines();
}

Scene* Driver::runningScene() const {
    return Director::getInstance()->getRunningScene();
}

Node* Driver::runningSceneNode() const {
    return runningScene();
}

// A scene without children is listed under its own type name. Otherwise its first child stands for
// it, and className() must not be null there, as its first character is read to test for empty.
std::vector<std::string> Driver::stackClasses() const {
    std::vector<std::string> out;
    for (Scene* scene : Director::getInstance()->getSceneStack()) {
        const auto& children = scene->getChildren();
        if (children.empty()) {
            out.emplace_back(scene->typeName());
            continue;
        }
        const Node* layer = children.front();
        out.emplace_back(*layer->className() ? layer->className() : layer->typeName());
    }
    return out;
}

// Appends descendants in preorder and leaves out the starting node: a scene holding A (with child
// A1) and B gives A, A1, B. So the lookups below never return the running scene itself, take the
// first match in that order, and find nothing when no scene runs.
void Driver::collect(Node* n, std::vector<Node*>& out) {
    if (!n)
        return;
    for (Node* child : n->getChildren()) {
        out.push_back(child);
        collect(child, out);
    }
}

Node* Driver::findByName(const std::string& name) const {
    std::vector<Node*> all;
    collect(runningSceneNode(), all);
    for (Node* n : all)
        if (n->getName() == name)
            return n;
    return nullptr;
}

Node* Driver::findByTag(int tag) const {
    std::vector<Node*> all;
    collect(runningSceneNode(), all);
    for (Node* n : all)
        if (n->getTag() == tag)
            return n;
    return nullptr;
}

// Matches the exact text of className(), so a derived class that reports another name is missed;
// find<T>() goes by dynamic_cast and takes derived types as well.
std::vector<Node*> Driver::findAllByClass(const std::string& className) const {
    std::vector<Node*> all, out;
    collect(runningSceneNode(), all);
    for (Node* n : all)
        if (className == n->className())
            out.push_back(n);
    return out;
}

std::vector<Node*> Driver::findAllByType(const std::string& typeName) const {
    std::vector<Node*> all, out;
    collect(runningSceneNode(), all);
    for (Node* n : all)
        if (typeName == n->typeName())
            out.push_back(n);
    return out;
}

bool Driver::hasFile(const std::string& name) const {
    return FileUtils::getInstance()->isFileExist(dataDir_ + name);
}

std::string Driver::readFile(const std::string& name) const {
    return FileUtils::getInstance()->getStringFromFile(dataDir_ + name);
}

// Lists the top level only, without subdirectories; a directory that cannot be opened gives an
// empty list. Directory iteration has no defined order, hence the sort.
std::vector<std::string> Driver::files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ec))
        if (entry.is_regular_file(ec))
            out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<PlatformCall>& Driver::calls() const {
    return PlatformLog::calls();
}

uint64_t Driver::frame() const {
    return Director::getInstance()->getFrameCount();
}

}  // namespace engine
