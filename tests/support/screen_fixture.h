#pragma once
// A launched game in the headless driver on a fresh data folder, with the save files of a
// player written by the test, one screen pushed over the first scene, and short ways to touch
// a node, read the platform log and write a screenshot into the build folder. Used by the
// tests of the menu, the campaign map, the tutorial and the whole campaign loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "bridge/Bridge.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override {
        driver_.reset();
        setShellLanguage("");
    }

    // A new run: a fresh driver on a fresh data folder, launched, the first scene entered.
    void restart(engine::DriverOptions options = {}) {
        driver_.reset();
        if (!options.seed)
            options.seed = 7;
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) +
                                                        "/assets/stage_data");
        // What lives for the process starts over with every run.
        g_nCnt_Fullbanner_Game = 0;
        g_nCnt_Fullbanner_Challenge = 0;
        SoundManager::sharedAudioPlayer()->stopAudio();
        engine::PlatformLog::clear();
    }

    // The files of a player who entered `name` and finished the tutorial.
    static void writePlayer(const std::string& name = "Kim", int coins = 0) {
        PArray user = newplayer::user(name, "12_3_4_5");
        user[1] = PValue(std::to_string(coins));
        save(kUserFile, user);
        save(kSoldierFile, newplayer::soldiers());
        save(kItemFile, newplayer::items());
        save(kOptionFile, newplayer::options());
        save(kCompleteFile, newplayer::complete());
        save(kBossFile, newplayer::boss());
        save(kTutorialFile, {"1"});
    }
    static void save(const std::string& file, const PArray& values) {
        ASSERT_TRUE(SavePList(file, values)) << file;
    }
    static PArray load(const std::string& file) { return LoadPList(file); }
    // COMPLETE.plist of `maps` arrays: full ones of "3", then the last with `lastLevels`.
    static PArray progress(int maps, int lastLevels, const std::string& stars = "3") {
        PArray all;
        for (int m = 1; m < maps; ++m)
            all.push_back(PValue::array(std::vector<PValue>(10, PValue(stars))));
        all.push_back(PValue::array(std::vector<PValue>(size_t(lastLevels), PValue(stars))));
        return all;
    }

    // Pushes `scene` over the first scene and lets it enter.
    void open(engine::Scene* scene) {
        engine::Director::getInstance()->pushScene(scene);
        driver_->frames(1);
    }

    std::string top() const {
        const auto stack = driver_->stackClasses();
        return stack.empty() ? std::string() : stack.back();
    }
    std::vector<std::string> stack() const { return driver_->stackClasses(); }
    template <class T>
    T* screen() const {
        return driver_->find<T>();
    }

    // Touches the middle of a node (down and up on the same frame, then one frame).
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
        driver_->tap(centre.x, centre.y);
    }

    static size_t count(const std::string& kind, const std::string& name = "") {
        const auto& calls = engine::PlatformLog::calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const engine::PlatformCall& c) {
            return c.kind == kind && (name.empty() || c.name == name);
        }));
    }
    static std::vector<engine::PlatformCall> calls(const std::string& kind) {
        return engine::PlatformLog::find(kind);
    }

    // Writes the frame as build/dev/screens/<name>.png and answers the path.
    std::string screenshot(const std::string& name) {
        const std::string dir = std::string(VARDELUNE_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        EXPECT_TRUE(driver_->screenshot(path)) << path;
        return path;
    }

    static std::string pictureOf(const engine::Node* node) {
        auto* s = dynamic_cast<const engine::Sprite*>(node);
        return s ? s->getPictureName() : "<none>";
    }
    static std::string textOf(const engine::Node* node) {
        auto* l = dynamic_cast<const engine::Label*>(node);
        return l ? l->getString() : "<none>";
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};
