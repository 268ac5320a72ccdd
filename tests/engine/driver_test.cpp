// The headless driver: its own writable directory, seeded randomness, a fixed date, the
// application hooks, node lookup and offscreen screenshots.

#include "engine/driver/Driver.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/DrawNode.h"

namespace {

// Counts the calls of each hook. Launching also runs an empty scene, which gives the driver
// something to step and to list in its scene stack.
class CountingApp final : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launched;
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int launched = 0, background = 0, foreground = 0;
};

TEST(Driver, OwnsATemporaryWritableDirectoryAndRemovesIt) {
    // Declared outside the block so that the path is still known once the driver is gone.
    std::string dir;
    {
        engine::Driver driver;
        dir = driver.dataDir();
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(dir.back(), '/');
        // The driver makes its directory the engine's writable path, so code that saves through
        // FileUtils writes there as well.
        EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), dir);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the driver reads it.
        std::ofstream(dir + "USER.plist") << "<plist/>";
        std::ofstream(dir + "ITEM.plist") << "<plist/>";
        EXPECT_TRUE(driver.hasFile("USER.plist"));
        EXPECT_EQ(driver.readFile("USER.plist"), "<plist/>");
        // USER.plist was written first but is listed second: the names are expected in sorted
        // order.
        EXPECT_EQ(driver.files(), (std::vector<std::string>{"ITEM.plist", "USER.plist"}));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Driver, KeepsAGivenDataDirectory) {
    // mkdtemp writes the real name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vd_driver_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
        engine::DriverOptions o;
        o.dataDir = pattern;
        engine::Driver driver(o);
        // The option was given without a trailing slash, and the driver adds it.
        EXPECT_EQ(driver.dataDir(), std::string(pattern) + "/");
    }
    EXPECT_TRUE(std::filesystem::exists(pattern));
    // A directory passed in by the caller outlives the driver, so the test has to delete it
    // itself.
    std::filesystem::remove_all(pattern);
}

TEST(Driver, SeedsRandomnessAndFixesTheDate) {
    std::vector<uint32_t> first, second;
    // Each pass builds a new driver, whose constructor has to seed the generator again. Without
    // that the second pass would carry on the first one's sequence, and the two lists would
    // differ.
    for (auto* out : {&first, &second}) {
        engine::Driver driver;  // default seed
        for (int i = 0; i < 5; ++i)
            out->push_back(engine::random32());
    }
    EXPECT_EQ(first, second);

    engine::DriverOptions o;
    o.seed = 99;
    o.date = engine::LocalDate{2016, 3, 7};
    engine::Driver driver(o);
    EXPECT_NE(engine::random32(), first[0]);
    EXPECT_EQ(engine::localDate(), (engine::LocalDate{2016, 3, 7}));
}

TEST(Driver, CallsTheApplicationHooks) {
    // Declared before the driver and so destroyed after it.
    CountingApp app;
    engine::Driver driver;
    EXPECT_TRUE(driver.launch(app));
    driver.frames(1);
    driver.background();
    driver.background();
    driver.foreground();
    EXPECT_EQ(app.launched, 1);
    EXPECT_EQ(app.background, 2);  // the driver passes every notification on
    EXPECT_EQ(app.foreground, 1);
    EXPECT_EQ(driver.stackClasses(), (std::vector<std::string>{"Scene"}));
}

TEST(Driver, StepsNothingWhileTheAnimationIsStoppedOrTheRunHasEnded) {
    engine::Driver driver;
    driver.runScene(engine::Scene::create());
    driver.frames(3);
    EXPECT_EQ(driver.frame(), 3u);
    engine::Director::getInstance()->stopAnimation();
    // Frames asked for while the animation is stopped are dropped, not saved up for later.
    driver.frames(3);
    EXPECT_EQ(driver.frame(), 3u);
    engine::Director::getInstance()->startAnimation();
    driver.seconds(0.1);
    // A tenth of a second is 6 frames, and 3 + 6 = 9. Had the three dropped frames been made up,
    // this would be 12.
    EXPECT_EQ(driver.frame(), 9u);
    engine::Director::getInstance()->end();
    driver.frames(3);
    EXPECT_EQ(driver.frame(), 9u);
}

class Marker final : public engine::Node {
public:
    static Marker* create() { return engine::makeAutoreleased<Marker>(); }
    // The search by class compares this string, while find<Marker>() goes by the C++ type.
    const char* className() const override { return "Marker"; }
};

TEST(Driver, FindsNodesByNameTagClassAndType) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    Marker* marker = Marker::create();
    marker->setName("GameLayer");
    marker->setTag(7);
    layer->addChild(marker);
    // An unnamed plain node, there for the type search below.
    layer->addChild(engine::Node::create());
    driver.runScene(scene);
    driver.frames(1);

    EXPECT_EQ(driver.findByName("GameLayer"), marker);
    EXPECT_EQ(driver.findByTag(7), marker);
    EXPECT_EQ(driver.findByName("none"), nullptr);
    EXPECT_EQ(driver.find<Marker>(), marker);
    EXPECT_EQ(driver.findAllByClass("Marker").size(), 1u);
    // The scene and the layer derive from Node as well, yet only two of the four nodes count, so
    // the type search does not take in every derived class.
    EXPECT_EQ(driver.findAllByType("Node").size(), 2u);
    // A scene that holds a layer is listed by that layer's class. The empty scene in the hooks
    // test is listed as "Scene".
    EXPECT_EQ(driver.stackClasses(), (std::vector<std::string>{"Layer"}));
}

TEST(Driver, ScreenshotIsA960x640PngOfTheCurrentFrame) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    // Covers only the left half of the 960 wide canvas, so that the pixel at x = 100 is blue and
    // the one at x = 700 shows the opaque black background.
    scene->addChild(engine::LayerColor::create({0, 0, 255, 255}, 480, 640));
    driver.runScene(scene);
    driver.frames(1);
    const std::string path = driver.dataDir() + "shot.png";
    ASSERT_TRUE(driver.screenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 960);
    EXPECT_EQ(png->h, 640);
    // IMG_Load hands the surface over to the caller. The pixel checks below ask the driver and do
    // not need it.
    SDL_FreeSurface(png);
    EXPECT_EQ(driver.pixelAt(100, 100), (engine::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(driver.pixelAt(700, 100), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_FALSE(driver.screenshot("/nonexistent-dir/shot.png"));
}

}  // namespace
