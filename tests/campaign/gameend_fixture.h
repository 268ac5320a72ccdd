#pragma once
// A launched game in the headless driver with a player's save files, a battle pushed over the
// first scene, and the result panel pushed over the battle the way the battle pushes it.

#include <gtest/gtest.h>

#include <string>

#include "app/AppGlobals.h"
#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/GameLayer.h"
#include "bridge/Bridge.h"
#include "campaign/GameEnd.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

// The battle's counters and state, read and set by the tests.
struct GameLayerProbe {
    static int& dailyQuest2(GameLayer& g) { return g.dailyQuest2; }
    static int& dailyQuest3(GameLayer& g) { return g.dailyQuest3; }
    static int& dailyQuest5(GameLayer& g) { return g.dailyQuest5; }
    static bool& paused(GameLayer& g) { return g.paused; }
    static int& battleState(GameLayer& g) { return g.battleState; }
    static int& lives(GameLayer& g) { return g.lives; }
    static void pauseGame(GameLayer& g) { g.pauseGame(0); }
    static void gameEnd(GameLayer& g) { g.gameEnd(); }
};

// What a won battle hands to the win panel, with the defaults most tests use.
struct WinArgs {
    int stageReward = 50;
    int lives = 3;
    int map = 1;
    int level = 1;
    int coinItems = 0;
    int upgradeItems = 0;
    int shoe = 5, light = 5, ice = 5;
};

class PanelTest : public ::testing::Test {
protected:
    static constexpr int kStartCoins = 1000;

    void SetUp() override {
        engine::DriverOptions options;
        options.seed = 99;
        // A case that starts over tears the old run down first.
        battle_ = nullptr;
        panel_ = nullptr;
        driver_.reset();
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) +
                                                        "/assets/stage_data");
        // The advert counters live for the process; every case starts a fresh run.
        g_nCnt_Fullbanner_Game = 0;
        g_nCnt_Fullbanner_Challenge = 0;
        PArray user = newplayer::user("Kim", "12_3_4_5");
        user[1] = PValue(std::to_string(kStartCoins));
        save(kUserFile, user);
        save(kSoldierFile, newplayer::soldiers());
        save(kItemFile, newplayer::items());
        save(kOptionFile, newplayer::options());
        save(kCompleteFile, newplayer::complete());
        save(kBossFile, newplayer::boss());
    }
    void TearDown() override { driver_.reset(); }

    static void save(const std::string& file, const PArray& values) {
        ASSERT_TRUE(SavePList(file, values)) << file;
    }
    static PArray load(const std::string& file) { return LoadPList(file); }
    static std::string field(const std::string& file, size_t index) {
        const PArray values = LoadPList(file);
        return index < values.size() ? values[index].asString() : "<missing>";
    }
    static int coins() { return str2int(field(kUserFile, 1)); }
    static int gems() { return str2int(field(kUserFile, 4)); }
    static std::string topStage() { return field(kUserFile, 2); }
    // COMPLETE.plist with `cleared` arrays of all-three-star maps, then `levels` entries of
    // `stars` in the next one.
    static PArray complete(int finishedMaps, int levels, const std::string& stars = "3") {
        PArray maps;
        for (int m = 0; m < finishedMaps; ++m)
            maps.push_back(PValue::array(std::vector<PValue>(10, PValue("3"))));
        maps.push_back(PValue::array(std::vector<PValue>(size_t(levels), PValue(stars))));
        return maps;
    }

    // Pushes the battle of `stage` over the first scene and lets it enter.
    GameLayer* openBattle(const std::string& stage = "1_1") {
        engine::Director::getInstance()->pushScene(GameLayer::sceneForStage(stage));
        driver_->frames(1);
        battle_ = dynamic_cast<GameLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
        EXPECT_NE(battle_, nullptr);
        return battle_;
    }
    // Pushes a panel scene over the battle, as the battle's end and pause do.
    GameEnd* pushPanel() {
        engine::Scene* scene = GameEnd::scene();
        engine::Director::getInstance()->pushScene(scene);
        panel_ = dynamic_cast<GameEnd*>(scene->getChildByName("GameEnd"));
        EXPECT_NE(panel_, nullptr);
        return panel_;
    }
    GameEnd* win(const WinArgs& a = {}) {
        if (!battle_)
            openBattle();
        pushPanel()->gameOver_win({}, 0, a.stageReward, a.lives, a.map, a.level, a.coinItems,
                                  a.upgradeItems, battle_, a.shoe, a.light, a.ice);
        return panel_;
    }
    GameEnd* lose() {
        if (!battle_)
            openBattle();
        pushPanel()->gameOver_lose(battle_, 4, 3, 2, 1);
        return panel_;
    }
    GameEnd* pause() {
        if (!battle_)
            openBattle();
        pushPanel()->gamePause(battle_, 0, 1);
        return panel_;
    }

    // Frames until the count-up reaches `tick` (a tick of 40 ends it and reads as stopped).
    void untilTick(int tick) {
        for (int i = 0; i < 600; ++i) {
            if (tick == GameEnd::kBossRewardTick ? !panel_->isCountingUp()
                                                 : panel_->getTickCounter() == tick)
                return;
            driver_->frames(1);
        }
        FAIL() << "tick " << tick << " never came";
    }

    // The panel the battle pushed, once it is on top.
    GameEnd* topPanel() {
        engine::Scene* top = engine::Director::getInstance()->getRunningScene();
        panel_ = top ? dynamic_cast<GameEnd*>(top->getChildByName("GameEnd")) : nullptr;
        return panel_;
    }

    template <class T = engine::Node>
    T* node(const std::string& name) {
        return dynamic_cast<T*>(panel_->getChildByName(name));
    }
    std::string picture(const std::string& name) {
        auto* s = node<engine::Sprite>(name);
        return s ? s->getPictureName() : "<none>";
    }
    std::string text(const std::string& name) {
        auto* l = node<engine::Label>(name);
        return l ? l->getString() : "<none>";
    }
    // Presses a panel button by its node name (touch down and up inside it).
    void press(const std::string& button) {
        engine::Node* b = node(button);
        ASSERT_NE(b, nullptr) << button;
        const engine::Vec2 p = b->getPosition() + engine::Vec2(20, 20);
        driver_->tap(p.x, p.y);
    }

    static size_t count(const std::string& kind, const std::string& name) {
        return engine::PlatformLog::find(kind, name).size();
    }
    std::string topClass() {
        const auto classes = driver_->stackClasses();
        return classes.empty() ? "" : classes.back();
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    GameLayer* battle_ = nullptr;
    GameEnd* panel_ = nullptr;
};
