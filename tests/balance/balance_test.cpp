// The balance tool's own parts: the bot's flight arithmetic against the real battle, the
// bot and the careless bot through whole battles, the shopper's rules on the save files,
// and the report's checks.

#include <gtest/gtest.h>

#include <string>

#include "Arena.h"
#include "Ballistics.h"
#include "BattleProbe.h"
#include "Bot.h"
#include "Report.h"
#include "Shopper.h"
#include "battle/FaceSprite.h"
#include "battle/HeroSprite.h"
#include "data/ItemFile.h"
#include "data/SoldierFile.h"
#include "data/UserFile.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Random.h"

namespace {

using namespace balance;
using P = GameLayerProbe;

const std::string kStages = std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data";

// The gauge as the bot works it out equals the gauge of the battle, for every cannon.
TEST(Ballistics, GaugeSwingsAsTheBattleCountsIt) {
    EXPECT_EQ(powerAfterHold(40, 0), 40);
    EXPECT_EQ(powerAfterHold(100, 0), 100);
    EXPECT_EQ(powerAfterHold(101, 0), 101);  // one past the top before it turns
    EXPECT_EQ(powerAfterHold(102, 0), 100);
    EXPECT_EQ(longestRisingHold(0), 100);
    EXPECT_EQ(longestRisingHold(3), 52);   // 1.9 a frame
    EXPECT_EQ(powerAfterHold(10, 3), 18);  // ten steps of the float 1.9 fall just short of 19
    EXPECT_EQ(fingerHeightFor(45), 273.f);
    EXPECT_EQ(walkFrames(20.f, 50, false), 0);
    EXPECT_EQ(walkFrames(520.f, 50, false), 501);
    EXPECT_EQ(walkFrames(520.f, 50, true), 167);
}

// Fire one hero in a real battle and follow it: every frame of its flight is where the bot's
// arithmetic puts it.
TEST(Ballistics, PredictedFlightIsTheHerosFlight) {
    Arena arena(kStages);
    ASSERT_TRUE(arena.ready());
    arena.load(SaveState::newPlayer());
    engine::Driver& d = arena.driver();
    auto* director = engine::Director::getInstance();
    director->pushScene(GameLayer::sceneForStage("1_2"));
    d.frames(1);
    auto* g = dynamic_cast<GameLayer*>(director->getRunningScene()->getChildByName("GameLayer"));
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 600 && !(P::innPanel(*g) && P::innPanel(*g)->isVisible()); ++i)
        d.frames(1);
    const engine::Vec2 face = P::innFaces(*g)[0]->getPosition() + engine::Vec2(20, 20);
    d.down(face.x, face.y);
    d.frames(1);
    d.move(600, 300);
    d.frames(1);
    d.up(600, 300);
    d.frames(1);
    d.down(850, 110);
    d.up(850, 110);
    d.frames(1);
    for (int i = 0; i < 600 && !P::heroSeated(*g); ++i)
        d.frames(1);
    ASSERT_TRUE(P::heroSeated(*g));

    const struct { int k, hold; } shots[] = {{30, 70}, {60, 45}, {12, 90}};
    for (const auto& s : shots) {
        SCOPED_TRACE(std::to_string(s.k) + "/" + std::to_string(s.hold));
        for (int i = 0; i < 2000 && !P::heroSeated(*g); ++i)
            d.frames(1);
        ASSERT_TRUE(P::heroSeated(*g));
        engine::RefPtr<HeroSprite> hero = P::cannonSeat(*g).front();
        d.down(480, fingerHeightFor(s.k));
        d.frames(s.hold);
        d.up(480, fingerHeightFor(s.k));
        Flight f = launch(s.k, powerAfterHold(s.hold, 0));
        EXPECT_FLOAT_EQ(hero->getPositionX(), f.x);
        EXPECT_FLOAT_EQ(hero->getPositionY(), f.y);
        EXPECT_FLOAT_EQ(hero->getLaunchFactor(), float(powerAfterHold(s.hold, 0)) * 0.01f);
        for (int frame = 0; frame < 400; ++frame) {
            const bool flying = f.step();
            d.frames(1);
            if (!flying) {
                EXPECT_TRUE(hero->isLanded()) << "frame " << frame;
                break;
            }
            ASSERT_FALSE(hero->isLanded()) << "frame " << frame;
            ASSERT_NEAR(hero->getPositionX(), f.x, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(hero->getPositionY(), f.y, 1e-3f) << "frame " << frame;
        }
    }
}

TEST(BalanceBot, WinsTheFirstLevelsAndPaysOut) {
    Arena arena(kStages);
    ASSERT_TRUE(arena.ready());
    for (const char* stage : {"1_1", "1_10"}) {
        SCOPED_TRACE(stage);
        arena.load(SaveState::newPlayer());
        const BattleOutcome o = arena.play(stage, 3, BotKind::Careful);
        EXPECT_TRUE(o.played);
        EXPECT_TRUE(o.won);
        EXPECT_EQ(o.squadSize, 3);
        EXPECT_GT(o.shots, 0);
        // The win panel's reward and life bonus reached the saved coins.
        EXPECT_GE(o.coinsEarned, std::string(stage) == "1_1" ? 100 : 300);
    }
    // The careless bot plays through the same touches; a loss pays nothing.
    arena.load(SaveState::newPlayer());
    const BattleOutcome careless = arena.play("1_2", 1, BotKind::Careless);
    EXPECT_TRUE(careless.played);
    EXPECT_FALSE(careless.timedOut);
    EXPECT_EQ(careless.magic[1] + careless.magic[2] + careless.magic[3], 0);
    if (!careless.won) {
        EXPECT_EQ(careless.coinsEarned, 0);
    }
}

TEST(BalanceBot, RefusedStageIsReported) {
    Arena arena(kStages);
    ASSERT_TRUE(arena.ready());
    arena.load(SaveState::newPlayer());
    EXPECT_TRUE(arena.play("16_1", 1, BotKind::Careful).refused);
    // The game goes on: the next battle plays.
    EXPECT_TRUE(arena.play("1_1", 1, BotKind::Careful).won);
}

class Shopping : public ::testing::Test {
protected:
    void SetUp() override {
        arena_ = std::make_unique<Arena>(kStages);
        ASSERT_TRUE(arena_->ready());
        arena_->load(SaveState::newPlayer());
        engine::setRandomSource(engine::makeSeededRandom(5));
    }
    static void setCoins(int coins) {
        UserFile user = UserFile::load();
        user.setCoins(coins);
        ASSERT_TRUE(user.save());
    }
    static int soldierCount() {
        int n = 0;
        const SoldierFile file = SoldierFile::load();
        for (int i = 0; i < SoldierFile::kSlots; ++i)
            n += !file.slot(i).isEmpty();
        return n;
    }
    std::unique_ptr<Arena> arena_;
};

TEST_F(Shopping, PoorPlayerBuysNothing) {
    setCoins(40);
    EXPECT_TRUE(goShopping().empty());
    EXPECT_EQ(UserFile::load().coins(), 40);
}

TEST_F(Shopping, FillsTheOpenSlotThenUnlocksOneAndFillsIt) {
    // 500: a page-1 soldier for the open slot.
    setCoins(500);
    goShopping();
    EXPECT_EQ(soldierCount(), 4);
    EXPECT_EQ(UserFile::load().coins(), 0);
    // 1500: the fifth slot for 1000 and a page-1 soldier for it, rather than one dearer soldier
    // with nowhere to go.
    setCoins(1500);
    goShopping();
    EXPECT_EQ(soldierCount(), 5);
    const SoldierFile file = SoldierFile::load();
    int open = 0;
    for (int i = 0; i < SoldierFile::kSlots; ++i)
        open += file.slot(i).isUnlocked();
    EXPECT_EQ(open, 5);
    EXPECT_EQ(UserFile::load().coins(), 0);
    // The sold stock slots were drawn again.
    const PArray stock = LoadPList("general_1.plist");
    ASSERT_EQ(stock.size(), 5u);
    for (const PValue& record : stock)
        EXPECT_EQ(record.asString().find("/500/1/0/0"), record.asString().size() - 10);
}

TEST_F(Shopping, KeepsItemsAndTradesUpWhenRich) {
    ItemFile items = ItemFile::load();
    items.setLightCount(0);
    items.setIceCount(0);
    items.setShoeCount(0);
    ASSERT_TRUE(items.save());
    setCoins(200000);
    goShopping();
    EXPECT_EQ(ItemFile::load().cannonOwned(), 0) << "the squad comes before the cannon";
    setCoins(200000);
    goShopping();
    const ItemFile after = ItemFile::load();
    EXPECT_GE(after.lightCount(), 6);
    EXPECT_GE(after.iceCount(), 4);
    EXPECT_GE(after.shoeCount(), 3);
    EXPECT_EQ(after.cannonOwned(), 1) << "one cannon a visit, once the squad is five";
    EXPECT_EQ(after.cannonType(), 1);
    EXPECT_EQ(soldierCount(), 5);
    // The weakest of the new player's soldiers (2_1, power 5) went for a better one.
    const std::vector<std::string> squad = describeSquad();
    ASSERT_EQ(squad.size(), 5u);
    for (const std::string& s : squad)
        EXPECT_EQ(s.rfind("2_1 ", 0), std::string::npos) << s;
    EXPECT_LT(UserFile::load().coins(), 200000 - 30000);
}

TEST(ReportChecks, NoiseAndBossRules) {
    Report r;
    auto stage = [](const std::string& name, double win, double lives, double sd, double d) {
        StageStats s;
        s.stage = name;
        s.seeds = 20;
        s.winRate = win;
        s.lives = lives;
        s.livesSd = sd;
        s.difficulty = d;
        return s;
    };
    for (int level = 1; level <= 9; ++level)
        r.stages.push_back(
            stage("1_" + std::to_string(level), 1.0, 3.0 - 0.05 * level, 0.3, 0.2 * level));
    r.stages.push_back(stage("1_10", 0.95, 2.4, 0.5, 2.5));
    r.careless11.winRate = 0.95;
    r.careless11.seeds = 100;
    r.campaign.finished = true;
    auto met = [&r](const std::string& start) {
        for (const Check& c : r.checks())
            if (c.what.rfind(start, 0) == 0)
                return c.passed;
        ADD_FAILURE() << "no check " << start;
        return false;
    };
    EXPECT_TRUE(met("every campaign stage"));
    EXPECT_TRUE(met("within a map"));
    EXPECT_TRUE(met("each boss level"));
    // A level that gets easier by more than the noise, a boss level easier than a level.
    r.stages[4].lives = 2.0;
    r.stages[9].difficulty = 1.0;
    r.stages[3].winRate = 0.85;
    EXPECT_FALSE(met("within a map"));
    EXPECT_FALSE(met("each boss level"));
    EXPECT_FALSE(met("every campaign stage"));
}

}  // namespace
