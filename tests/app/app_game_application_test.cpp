// Launch, device class, search list, and the background and foreground hooks.

#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/AppHooks.h"
#include "app/Util2.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"

namespace {

// What the tests hand the application as its first scene (the program hands it the splash).
class FirstScreen final : public engine::Layer {
public:
    // The launch case looks for this name in the driver's list of stacked scenes.
    const char* className() const override { return "FirstScreen"; }
};

// Builds a scene with one FirstScreen in it. The tests pass the function itself, not a finished
// scene, so the application decides when to call it.
engine::Scene* firstScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::makeAutoreleased<FirstScreen>());
    return scene;
}

TEST(DeviceClass, FollowsTheWidthThresholdsFromTheTop) {
    // The class numbers do not rise with the width: 1024 to 1135 give 3, but 1136 to 2047 give 2.
    // The rows take each threshold and the width just below it. The comparison has to start at the
    // widest, because 2208 also passes the lower thresholds.
    const struct {
        int width, expected;
    } cases[] = {
        {0, 0},    {959, 0},  {960, 1},  {1023, 1}, {1024, 3}, {1100, 3}, {1135, 3},
        {1136, 2}, {2047, 2}, {2048, 4}, {2207, 4}, {2208, 5}, {4096, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameApplication::deviceClassForWidth(c.width), c.expected) << c.width;
}

// Puts two globals into a known state before each case. They outlive the driver and the
// application, so without this one case could change the outcome of the next.
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        g_bEnterBackground = false;
        g_nIOSDeviceType = 1;
    }
    void TearDown() override { g_bEnterBackground = false; }
};

TEST_F(Launch, SetsTheDeviceClassFromTheFrameWidthOnly) {
    // The row 1100 by 2000 shows that height does not count: the width gives 3, whereas 2000 would
    // have given 2.
    const struct {
        int w, h, expected;
    } cases[] = {{1136, 640, 2}, {1100, 2000, 3}, {959, 640, 0}, {960, 640, 1}};
    for (const auto& c : cases) {
        engine::DriverOptions o;
        o.frameWidth = c.w;
        o.frameHeight = c.h;
        // Built anew for each row, so that every launch has its own frame size. It is declared
        // before the application and therefore destroyed after it.
        engine::Driver driver(o);
        GameApplication app(firstScene);
        // Constructing the application must not touch the device class; the change belongs to
        // launch.
        EXPECT_EQ(g_nIOSDeviceType, 1);
        ASSERT_TRUE(driver.launch(app));
        EXPECT_EQ(g_nIOSDeviceType, c.expected) << c.w;
        EXPECT_EQ(Util2::frameWidth(), c.w);
        EXPECT_EQ(Util2::frameHeight(), c.h);
        // Back to the starting value, or the check before the next launch would see this row's
        // result.
        g_nIOSDeviceType = 1;
    }
}

TEST_F(Launch, SetsCanvasFrameIntervalMarginsAndTheFirstScene) {
    engine::Driver driver;
    GameApplication app(firstScene);
    // A value other than 0 proves that launch clears the margin and does not merely find it clear.
    g_nMargin_x = 5;
    ASSERT_TRUE(driver.launch(app));
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize(), (engine::Size{960.f, 640.f}));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(g_nMargin_x, 0);
    EXPECT_EQ(g_nMargin_y, 0);
    // Touch points are multiplied by these factors, so 1 leaves them as they are.
    EXPECT_FLOAT_EQ(Util2::scaleX_reverse, 1.f);
    EXPECT_FLOAT_EQ(Util2::scaleY_reverse, 1.f);
    driver.frames(1);
    EXPECT_EQ(driver.stackClasses(), (std::vector<std::string>{"FirstScreen"}));
}

TEST_F(Launch, ReplacesTheSearchListWithThe36DirectoriesInOrder) {
    engine::Driver driver;
    // This entry must be gone after launch, which shows that the list is replaced and not
    // extended.
    engine::FileUtils::getInstance()->setSearchPaths({"old"});
    GameApplication app(firstScene);
    driver.launch(app);
    // The comparison covers order and length, so a folder that is added, moved or dropped has to
    // change here at the same place.
    const std::vector<std::string> expected = {
        "assets",
        "assets/6th_update",
        "assets/6th_update/challenge_bg_add",
        "assets/6th_update/challenge_modeselect",
        "assets/advertising",
        "assets/campaign",
        "assets/challenge",
        "assets/character_add",
        "assets/coinShop",
        "assets/coinShop/gemShop",
        "assets/effect_sound",
        "assets/enemy",
        "assets/flag",
        "assets/font",
        "assets/fonts",
        "assets/game_",
        "assets/game_/hd",
        "assets/game_/soldier_level_effect",
        "assets/game_/soldier_level_effect/hd",
        "assets/game_/UI",
        "assets/gameEnd",
        "assets/guide",
        "assets/hero",
        "assets/info",
        "assets/option",
        "assets/particle",
        "assets/quest",
        "assets/shop",
        "assets/shop/itemshop",
        "assets/shop/selectShop",
        "assets/shop/upgradeShop",
        "assets/stage_data",
        "assets/title_Img",
        "assets/tutorial_IMG",
        "assets/village",
        "assets/village/comment",
    };
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expected);
}

// Counts what the hooks do to the audio player.
struct AudioCounts {
    int pauseMusic = 0, resumeMusic = 0, pauseEffects = 0, resumeEffects = 0;
};

// A silent player that counts pauses and resumes of music and effects and ignores the other calls.
// playEffect returns a fixed 1 as the id of the effect.
class CountingAudio final : public engine::AudioBackend {
public:
    explicit CountingAudio(AudioCounts& c) : c_(c) {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override { ++c_.pauseMusic; }
    void resumeMusic() override { ++c_.resumeMusic; }
    void setMusicVolume(float) override {}
    int playEffect(const std::string&, bool) override { return 1; }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override { ++c_.pauseEffects; }
    void resumeAllEffects() override { ++c_.resumeEffects; }
    void setEffectsVolume(float) override {}
    void preloadEffect(const std::string&) override {}

private:
    // A reference, because the audio player takes over the backend while the test goes on reading
    // the numbers.
    AudioCounts& c_;
};

// A stand-in for the battle screen: a layer named "GameLayer" that may or may not be the one
// the battle global holds.
class FakeBattle final : public engine::Layer, public ResumableBattle {
public:
    static FakeBattle* create() { return engine::makeAutoreleased<FakeBattle>(); }
    bool isHeldAsCurrentBattle() const override { return held; }
    void resumeGame(int mode) override { resumed.push_back(mode); }
    void pauseAtOnce() override {
        // Still running when asked: the director pauses after the panel is open.
        pausedAtOnce.push_back(engine::Director::getInstance()->isPaused() ? "late" : "first");
    }
    bool held = true;
    std::vector<int> resumed;
    std::vector<std::string> pausedAtOnce;
};

class Lifecycle : public Launch {
protected:
    // The base part resets the globals before the launch. The counting backend goes in before the
    // music starts, so the play request already reaches the silent player.
    void SetUp() override {
        Launch::SetUp();
        ASSERT_TRUE(driver_.launch(app_));
        driver_.frames(1);
        engine::Audio::getInstance()->setBackend(std::make_unique<CountingAudio>(counts_));
        engine::Audio::getInstance()->playBackgroundMusic("main.mp3");
    }
    // Pushes a scene whose layer is named GameLayer, then runs one frame so that the pushed scene
    // takes over. The returned pointer belongs to that scene.
    FakeBattle* runBattle() {
        engine::Scene* scene = engine::Scene::create();
        FakeBattle* battle = FakeBattle::create();
        scene->addChild(battle, 0, "GameLayer");
        engine::Director::getInstance()->pushScene(scene);
        driver_.frames(1);
        return battle;
    }

    engine::Driver driver_;
    GameApplication app_{firstScene};
    AudioCounts counts_;
};

// The second notification must find the work already done. If it paused again, the counts below
// would be 2.
TEST_F(Lifecycle, TwoBackgroundNotificationsPauseOnceAndTheForegroundResumesOnce) {
    auto* director = engine::Director::getInstance();
    driver_.background();
    driver_.background();
    EXPECT_TRUE(g_bEnterBackground);
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(counts_.pauseMusic, 1);
    EXPECT_EQ(counts_.pauseEffects, 1);
    const uint64_t frame = driver_.frame();
    // With the loop stopped these five frames are not counted. After the foreground call the
    // counter moves by exactly five, so the lost frames are not made up.
    driver_.frames(5);  // the frame loop is stopped
    EXPECT_EQ(driver_.frame(), frame);

    driver_.foreground();
    EXPECT_FALSE(g_bEnterBackground);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(counts_.resumeMusic, 1);
    EXPECT_EQ(counts_.resumeEffects, 1);
    driver_.frames(5);
    EXPECT_EQ(driver_.frame(), frame + 5);
}

TEST_F(Lifecycle, WithoutAViewOnlyTheFlagChanges) {
    auto* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    // The view is saved above and put back at the end, so the fixture is torn down with the
    // director as it was.
    director->setView(nullptr);
    driver_.background();
    EXPECT_TRUE(g_bEnterBackground);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(counts_.pauseMusic, 0);
    driver_.foreground();
    EXPECT_FALSE(g_bEnterBackground);
    EXPECT_EQ(counts_.resumeMusic, 0);
    director->setView(view);
}

TEST_F(Lifecycle, ForegroundPausesTheRunningBattle) {
    FakeBattle* battle = runBattle();
    driver_.background();
    driver_.foreground();
    // One entry with the value 1 means that resumeGame was called once, with mode 1.
    EXPECT_EQ(battle->resumed, (std::vector<int>{1}));
}

TEST_F(Lifecycle, ForegroundLeavesACoveredBattleAlone) {
    FakeBattle* battle = runBattle();
    // The battle stays on the stack under this panel but is no longer the top scene, so the
    // foreground hook must not call it.
    engine::Scene* panel = engine::Scene::create();
    panel->addChild(engine::Layer::create());
    engine::Director::getInstance()->pushScene(panel);
    driver_.frames(1);
    driver_.background();
    driver_.foreground();
    EXPECT_TRUE(battle->resumed.empty());
}

TEST_F(Lifecycle, ForegroundIgnoresALayerThatIsNotTheCurrentBattle) {
    FakeBattle* battle = runBattle();
    // The layer still has the right name and is still on top. Only this answer differs, so the
    // name alone must not be enough.
    battle->held = false;
    driver_.background();
    driver_.foreground();
    EXPECT_TRUE(battle->resumed.empty());
}

TEST_F(Lifecycle, OnTheDesktopTheBackgroundPausesTheRunningBattleAtOnce) {
    FakeBattle* battle = runBattle();
    driver_.background();  // the phone's way: the panel waits for the way back
    driver_.foreground();
    EXPECT_TRUE(battle->pausedAtOnce.empty());
    app_.setPauseBattleAtOnce(true);
    driver_.background();
    driver_.background();
    EXPECT_EQ(battle->pausedAtOnce, std::vector<std::string>{"first"});
    driver_.foreground();
    EXPECT_EQ(battle->resumed, (std::vector<int>{1, 1}));
    battle->held = false;  // a layer that is not the current battle is left alone
    driver_.background();
    driver_.foreground();
    EXPECT_EQ(battle->pausedAtOnce.size(), 1u);
    app_.setPauseBattleAtOnce(false);
}

TEST(ShellSettings, AreKeptForTheGame) {
    // The brace list fills language, stage and analyticsLog in that order. The settings can be
    // read without a launch.
    GameApplication app(firstScene, {"ko", "3_7", "/tmp/a.log"});
    EXPECT_EQ(app.shellSettings().language, "ko");
    EXPECT_EQ(app.shellSettings().stage, "3_7");
    EXPECT_EQ(app.shellSettings().analyticsLog, "/tmp/a.log");
}

}  // namespace
