#pragma once
// A launched game in the headless driver with a returning player's save files, on a fixed day,
// in English, with a screen pushed over the first scene the way the menu pushes it. Screens
// are read through the node names they give their buttons and labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PlatformLog.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"

class PlayerScreenTest : public ::testing::Test {
protected:
    static constexpr engine::LocalDate kToday{2026, 3, 7};
    static constexpr char kTodayText[] = "03072026";
    static constexpr char kYesterdayText[] = "03062026";
    static constexpr int kStartCoins = 1000;
    static constexpr int kStartGems = 20;

    void SetUp() override { start(); }
    void TearDown() override {
        driver_.reset();
        setShell(nullptr);
        setShellLanguage("");
    }

    // A fresh run: a new driver, the splash below, the player's files written.
    void start() {
        driver_.reset();
        setShell(std::make_unique<RecordingShell>());
        setShellLanguage("en");
        engine::DriverOptions options;
        options.seed = 7;
        options.date = kToday;
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        SoundManager::sharedAudioPlayer()->stopAudio();
        writePlayer();
        engine::PlatformLog::clear();  // the calls of the screens only
    }

    static void save(const std::string& file, const PArray& values) {
        ASSERT_TRUE(SavePList(file, values)) << file;
    }
    static PArray load(const std::string& file) { return LoadPList(file); }
    static std::string field(const std::string& file, size_t index, size_t item = SIZE_MAX) {
        const PArray values = LoadPList(file);
        if (index >= values.size())
            return "<missing>";
        if (item == SIZE_MAX)
            return values[index].asString();
        const auto& items = values[index].items();
        return item < items.size() ? items[item].asString() : "<missing>";
    }
    static int coins() { return str2int(field(kUserFile, 1)); }
    static int gems() { return str2int(field(kUserFile, 4)); }

    // A returning player: 1000 coins, 20 gems, the tutorial done, today's quest lists empty.
    static void writePlayer() {
        PArray user = newplayer::user("Kim", "417_9031_26_5550");
        user[1] = PValue(std::to_string(kStartCoins));
        user[4] = PValue(std::to_string(kStartGems));
        save(kUserFile, user);
        save(kSoldierFile, newplayer::soldiers());
        save(kItemFile, newplayer::items());
        save(kOptionFile, newplayer::options());
        save(kCompleteFile, newplayer::complete());
        save(kBossFile, newplayer::boss());
        save(kTutorialFile, {"1"});
        PArray daily{kTodayText};
        PArray once;
        for (int i = 0; i < 5; ++i) {
            daily.push_back(PValue::array({"0", "0", "0"}));
            once.push_back(PValue::array({"0", "0", "0"}));
        }
        save(kDailyFile, daily);
        save(kOnceFile, once);
    }
    static void setRecord(const std::string& file, size_t record, const std::string& progress,
                          const std::string& claimed) {
        PArray values = LoadPList(file);
        values.at(record) = PValue::array({progress, "0", claimed});
        save(file, values);
    }

    // Pushes `scene` over the running scene and lets it enter.
    void open(engine::Scene* scene) {
        engine::Director::getInstance()->pushScene(scene);
        driver_->frames(1);
    }

    std::string top() const {
        const auto stack = driver_->stackClasses();
        return stack.empty() ? std::string() : stack.back();
    }
    // The main menu or the campaign map on top, real or standing in.
    bool atMainMenu() const { return top() == "MenuLayer"; }
    bool atCampaignMap() const { return top() == "Campaign_Map"; }
    engine::Node* node(const std::string& name) const { return driver_->findByName(name); }
    std::string text(const std::string& name) const {
        auto* label = dynamic_cast<engine::Label*>(node(name));
        return label ? label->getString() : "<no label " + name + ">";
    }
    std::string picture(const std::string& name) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(node(name));
        if (!sprite)
            return "<no sprite " + name + ">";
        const std::string path = sprite->getPictureName();
        return path.substr(path.rfind('/') + 1);
    }
    bool shown(const std::string& name) const {
        const engine::Node* n = node(name);
        return n && n->isVisible();
    }
    // Taps the middle of a named node placed with anchor (0, 0).
    void tapNode(const std::string& name) {
        engine::Node* n = node(name);
        ASSERT_NE(n, nullptr) << name;
        const engine::Vec2 p = n->getPosition();
        const engine::Size s = n->getContentSize();
        driver_->tap(p.x + s.width / 2, p.y + s.height / 2);
    }

    size_t count(const std::string& kind, const std::string& name = "") const {
        return size_t(std::count_if(driver_->calls().begin(), driver_->calls().end(),
                                    [&](const engine::PlatformCall& c) {
                                        return c.kind == kind && (name.empty() || c.name == name);
                                    }));
    }
    size_t clicks() const { return count("effect", "btnClick.mp3"); }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};
