#pragma once
// A launched game in the headless driver with one battle pushed over the first scene, and
// short ways to walk it through the opening, the inn and the start.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "battle/HeroSprite.h"
#include "battle/PowerChargeBar.h"
#include "campaign/GameEnd.h"
#include "data/PList.h"
#include "engine/core/Director.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

// The battle's state, read and set by the tests.
struct GameLayerProbe {
#define VD_PROBE(field)                \
    static auto& field(GameLayer& g) { \
        return g.field;                \
    }
    VD_PROBE(backdrop)
    VD_PROBE(scenery)
    VD_PROBE(cannon)
    VD_PROBE(stageLabel)
    VD_PROBE(startButton)
    VD_PROBE(pauseButton)
    VD_PROBE(innPanel)
    VD_PROBE(innFaces)
    VD_PROBE(dragSprite)
    VD_PROBE(squad)
    VD_PROBE(cannonSeat)
    VD_PROBE(heroes)
    VD_PROBE(squadRecords)
    VD_PROBE(hitMarkers)
    VD_PROBE(started)
    VD_PROBE(heroSeated)
    VD_PROBE(enemies)
    VD_PROBE(previewEnemies)
    VD_PROBE(spawnQueue)
    VD_PROBE(remainingEnemies)
    VD_PROBE(waveClock)
    VD_PROBE(lives)
    VD_PROBE(powerGauge)
    VD_PROBE(charging)
    VD_PROBE(touchBlocked)
    VD_PROBE(battleState)
    VD_PROBE(introFrames)
    VD_PROBE(paused)
    VD_PROBE(lightButton)
    VD_PROBE(lightCount)
    VD_PROBE(lightCooldown)
    VD_PROBE(lightCooldownLabel)
    VD_PROBE(iceCount)
    VD_PROBE(iceCooldown)
    VD_PROBE(shoeCount)
    VD_PROBE(speedCooldown)
    VD_PROBE(comboCoins)
    VD_PROBE(coinItems)
    VD_PROBE(comboTotal)
    VD_PROBE(stageRefused)
    VD_PROBE(gaugeBg)
    VD_PROBE(gaugeMask)
    VD_PROBE(livesIcon)
    VD_PROBE(coinIcon)
    VD_PROBE(upgradeIcon)
    VD_PROBE(remainingIcon)
    VD_PROBE(remainingLabel)
    VD_PROBE(iceButton)
    VD_PROBE(speedButton)
    VD_PROBE(hasShot)
    VD_PROBE(aimPoint)
    VD_PROBE(levelNo)
#undef VD_PROBE
};
using P = GameLayerProbe;

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DriverOptions options;
        options.seed = seed_;
        driver_.reset();  // a test that restarts tears the old driver down first
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        // Stage files written by a test are found before the game's own.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vd_battle_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        stageDir_ = pattern;
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(stageDir_, true);
        files->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data");
        files->purgeCachedEntries();
    }
    void TearDown() override {
        driver_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(stageDir_, ignored);
    }

    // Writes "level%d.plist" of `map` with the given records (each [reward, count,
    // previews, waves] in XML).
    void writeStage(const std::string& name, const std::string& records) {
        std::ofstream out(stageDir_ + "/" + name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
            << records << "</array>\n</plist>\n";
        out.close();
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // One record with a single wave at `time` seconds.
    static std::string record(int count, const std::string& preview, int time,
                              const std::string& spec) {
        auto s = [](const std::string& t) { return "<string>" + t + "</string>"; };
        return "<array>" + s("50") + s(std::to_string(count)) + "<array>" + s(preview) +
               "</array><array><array>" + s(std::to_string(time)) + s(spec) +
               "</array></array></array>\n";
    }

    // Pushes the battle of `stage` over the first scene and lets it enter.
    GameLayer* open(const std::string& stage) {
        engine::Director::getInstance()->pushScene(GameLayer::sceneForStage(stage));
        battle_ = static_cast<GameLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
        return battle_;
    }
    GameLayer& b() { return *battle_; }

    // Frames until the inn is open (the opening title and the pan).
    void toInn() {
        for (int i = 0; i < 400 && !innOpen(); ++i)
            driver_->frames(1);
        ASSERT_TRUE(innOpen());
    }
    bool innOpen() { return P::innPanel(b()) && P::innPanel(b())->isVisible(); }

    // Drags the soldier of inn slot `slot` onto the field (to x, y).
    void drag(int slot, float x = 600, float y = 300) {
        FaceSprite* face = P::innFaces(b())[size_t(slot)];
        ASSERT_NE(face, nullptr);
        const engine::Vec2 p = face->getPosition() + engine::Vec2(20, 20);
        driver_->down(p.x, p.y);
        driver_->frames(1);
        driver_->move(x, y);
        driver_->frames(1);
        driver_->up(x, y);
        driver_->frames(1);
    }
    // Presses start and waits until the first hero sits in the cannon.
    void startAndSeat() {
        driver_->tap(850, 110);
        for (int i = 0; i < 400 && !P::heroSeated(b()); ++i)
            driver_->frames(1);
        ASSERT_TRUE(P::heroSeated(b()));
    }
    // From the opening to a seated hero with the first `n` inn soldiers.
    void playUntilSeated(int n = 3) {
        toInn();
        for (int i = 0; i < n; ++i)
            drag(i);
        startAndSeat();
    }
    // The panel pushed over the battle, or null.
    GameEnd* panel() {
        engine::Scene* top = engine::Director::getInstance()->getRunningScene();
        return top ? dynamic_cast<GameEnd*>(top->getChildByName("GameEnd")) : nullptr;
    }
    // Which panel it is, by its background: "win", "lose", "pause", "challenge" or "".
    std::string panelKind() {
        GameEnd* p = panel();
        auto* bg = p ? dynamic_cast<engine::Sprite*>(p->getChildByName("background")) : nullptr;
        if (!bg)
            return "";
        const std::string picture = bg->getPictureName();
        for (const char* kind : {"win", "lose", "pause", "challenge"})
            if (picture.rfind(kind, 0) == 0)
                return kind;
        return picture;
    }
    // A panel button: "Main", "Replay", "Next" or "Resume".
    void press(const std::string& button) {
        GameEnd* p = panel();
        ASSERT_NE(p, nullptr);
        if (button == "Main")
            p->goBackMenu();
        else if (button == "Replay")
            p->replayGame();
        else if (button == "Next")
            p->nextStage();
        else if (button == "Resume")
            p->resumeGame();
    }
    size_t sceneCount() { return engine::Director::getInstance()->getSceneCount(); }

    uint64_t seed_ = 1234;
    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    std::string stageDir_;
    GameLayer* battle_ = nullptr;
};
