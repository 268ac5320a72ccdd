// Pictures of the screens a player sees most, written into the build folder (screens/) for a
// person to look at, each held to the screen check: the battle at rest and aiming, the four
// panels over it, the name entry with an 18-syllable Korean name, and the title.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "data/TitleLayer.h"
#include "data/Title_Image.h"
#include "data/UserSelect.h"
#include "engine/core/Director.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextField.h"
#include "engine/render/Sprite.h"
#include "support/ScreenCheck.h"

// The battle's state the pictures wait for.
struct GameLayerProbe {
    static bool innOpen(GameLayer& g) { return g.innPanel && g.innPanel->isVisible(); }
    static bool seated(GameLayer& g) { return g.heroSeated; }
    static engine::Vec2 face(GameLayer& g, int slot) {
        return g.innFaces[size_t(slot)]->getPosition();
    }
};

namespace {

namespace fs = std::filesystem;
using P = GameLayerProbe;

const std::string kKoreanName = "가나다라마바사아자차카타파하거너더러";  // 18 syllables

class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outDir());
        driver_ = std::make_unique<engine::Driver>(engine::DriverOptions{});
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) +
                                                        "/assets/stage_data");
    }
    void TearDown() override { driver_.reset(); }

    static std::string outDir() { return std::string(VARDELUNE_BINARY_DIR) + "/screens"; }

    void writePlayer(const std::string& name, int coins, int gems) {
        PArray user = newplayer::user(name, "12_3_4_5");
        user[1] = PValue(std::to_string(coins));
        user[4] = PValue(std::to_string(gems));
        ASSERT_TRUE(SavePList(kUserFile, user));
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        ASSERT_TRUE(SavePList(kItemFile, newplayer::items()));
        ASSERT_TRUE(SavePList(kOptionFile, newplayer::options()));
        ASSERT_TRUE(SavePList(kCompleteFile, newplayer::complete()));
        ASSERT_TRUE(SavePList(kBossFile, newplayer::boss()));
    }

    // Writes the picture and expects the screen check to find nothing on it.
    void shoot(const std::string& name) {
        const auto faults = screencheck::check(*driver_);
        for (const auto& f : faults)
            ADD_FAILURE() << name << ": " << screencheck::describe(f);
        screencheck::Pause checkedAbove;
        ASSERT_TRUE(driver_->screenshot(outDir() + "/" + name + ".png"));
    }

    GameLayer* battle() {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s ? dynamic_cast<GameLayer*>(s->getChildByName("GameLayer")) : battle_;
    }
    // A battle of `stage` with three soldiers, until the first hero sits in the cannon.
    void seatedBattle(const std::string& stage) {
        engine::Director::getInstance()->pushScene(GameLayer::sceneForStage(stage));
        driver_->frames(1);
        battle_ = battle();
        ASSERT_NE(battle_, nullptr);
        for (int i = 0; i < 400 && !P::innOpen(*battle_); ++i)
            driver_->frames(1);
        ASSERT_TRUE(P::innOpen(*battle_));
        shoot(stage == "1_1" ? "battle_inn" : "battle_inn_" + stage);
        for (int slot = 0; slot < 3; ++slot) {
            const engine::Vec2 p = P::face(*battle_, slot) + engine::Vec2(20, 20);
            driver_->down(p.x, p.y);
            driver_->frames(1);
            driver_->move(600, 300);
            driver_->frames(1);
            driver_->up(600, 300);
            driver_->frames(1);
        }
        driver_->tap(850, 110);
        for (int i = 0; i < 400 && !P::seated(*battle_); ++i)
            driver_->frames(1);
        ASSERT_TRUE(P::seated(*battle_));
    }
    GameEnd* pushPanel() {
        engine::Scene* scene = GameEnd::scene();
        engine::Director::getInstance()->pushScene(scene);
        return dynamic_cast<GameEnd*>(scene->getChildByName("GameEnd"));
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    GameLayer* battle_ = nullptr;
};

TEST_F(Gallery, TheBattleAtRestAndAimingWithALongKoreanName) {
    writePlayer(kKoreanName, 1000, 10);
    seatedBattle("1_1");
    shoot("battle_rest");
    // A finger held at three heights: the cannon and the seated hero sweep their whole range.
    const struct {
        float y;
        int frames;
        const char* name;
    } aims[] = {
        {420, 60, "battle_aiming"}, {8, 100, "battle_aiming_low"}, {636, 30, "battle_aiming_high"}};
    for (const auto& aim : aims) {
        driver_->down(400, aim.y);  // clear of every button
        driver_->frames(aim.frames);
        shoot(aim.name);
        driver_->up(400, aim.y);  // fires; then the next hero jumps in
        for (int i = 0; i < 400 && !P::seated(*battle_); ++i)
            driver_->frames(1);
    }
}

TEST_F(Gallery, ThePanelsOverTheBattle) {
    writePlayer("Kim", 123456, 9876);
    seatedBattle("1_10");
    driver_->tap(920, 600);  // the pause button
    driver_->frames(2);
    shoot("panel_pause");
    engine::Director::getInstance()->popScene();
    driver_->frames(2);

    pushPanel()->gameOver_lose(battle_, 4, 3, 2, 10);
    driver_->frames(2);
    shoot("panel_lose");
    engine::Director::getInstance()->popScene();
    driver_->frames(2);

    // A boss level: the boss reward shows beside the totals.
    pushPanel()->gameOver_win({}, 0, 1500, 3, 1, 10, 12, 3, battle_, 5, 5, 5);
    driver_->frames(2);
    shoot("panel_win");
    driver_->seconds(4.5);  // the count-up has credited everything
    shoot("panel_win_counted");
    engine::Director::getInstance()->popScene();
    driver_->frames(2);
}

TEST_F(Gallery, TheChallengePanel) {
    writePlayer("Kim", 123456, 9876);
    seatedBattle("0_1");
    PArray squad{PValue("1_1/45/12/48/500/1/0/1")};
    pushPanel()->challengeEnd(squad, 1234, 0, 3, 0, 1, 16, 2, battle_, 60000, 5, 5, 5);
    driver_->frames(2);
    shoot("panel_challenge");
}

TEST_F(Gallery, TheNameEntryWithAnEighteenSyllableKoreanName) {
    driver_->runScene(TitleLayer::scene());
    for (int i = 0; i < 200 && driver_->stackClasses().back() != "UserSelect"; ++i)
        driver_->frames(1);
    ASSERT_EQ(driver_->stackClasses().back(), "UserSelect");
    driver_->frames(1);
    shoot("name_entry_empty");
    driver_->type(kKoreanName);
    driver_->frames(1);
    ASSERT_EQ(engine::TextField::focused()->getString(), kKoreanName);
    shoot("name_entry_korean");
}

TEST_F(Gallery, TheTitle) {
    writePlayer("Kim", 10, 0);
    driver_->runScene(TitleLayer::scene());
    for (int i = 0; i < 200 && driver_->stackClasses().back() != "Title_Image"; ++i)
        driver_->frames(1);
    driver_->frames(2);
    shoot("title_start");  // nothing of the flying title shows before it flies
    driver_->seconds(4);
    shoot("title");
}

}  // namespace
