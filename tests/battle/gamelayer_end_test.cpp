// Kills, escapes and lives; the end of the battle; the pause and the way back from the
// background; replay, next stage and the main menu.

#include "data/UserFile.h"
#include "gamelayer_fixture.h"

namespace {

class EndTest : public BattleTest {
protected:
    // Waits until the battle's state leaves "playing" (or the limit runs out).
    void untilEnd(int limit = 3000) {
        for (int i = 0; i < limit && P::battleState(b()) == GameLayer::kPlaying; ++i)
            driver_->frames(1);
    }
    // Waits until `n` enemies are on the field.
    void untilEnemies(size_t n, int limit = 2000) {
        for (int i = 0; i < limit && P::enemies(b()).size() < n; ++i)
            driver_->frames(1);
        ASSERT_EQ(P::enemies(b()).size(), n);
    }
};

TEST_F(EndTest, LastEnemyEscapingWithTwoLivesLeftWins) {
    writeStage("level14.plist", record(1, "1_1", 1, "1_1,1,200,5"));
    open("14_1");
    playUntilSeated(1);
    untilEnd();
    EXPECT_EQ(P::battleState(b()), GameLayer::kWon);
    EXPECT_EQ(P::lives(b()), 2);
    EXPECT_EQ(P::remainingEnemies(b()), 0);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panelKind(), "win");
}

TEST_F(EndTest, BossEscapingWithThreeLivesLosesAtOnce) {
    writeStage("level14.plist", record(3, "2_1", 1, "2_1,1,200,50/1_1,2,20,10"));
    open("14_1");
    playUntilSeated(1);
    untilEnd();
    EXPECT_EQ(P::battleState(b()), GameLayer::kLost);
    EXPECT_EQ(P::lives(b()), 0);
    EXPECT_EQ(P::remainingEnemies(b()), 2);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panelKind(), "lose");
}

TEST_F(EndTest, KillAndEscapeInTheSameFrameAreEachHandledOnce) {
    struct Case {
        bool killFirst;
        int remaining;  // before the frame
        int lives;
        int state;  // after it
        int livesAfter;
    };
    // The first of the two to be reported decides the state. An enemy that escapes leaves
    // its place to the next one, which moves on the following frame.
    const Case cases[] = {
        {true, 1, 3, GameLayer::kWon, 2},   // the kill ends it; the escape still costs a life
        {false, 1, 3, GameLayer::kWon, 2},  // the escape ends it, with a life left
        {false, 2, 1, GameLayer::kLost, 0},
        {true, 2, 1, GameLayer::kLost, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "killFirst " << c.killFirst << " lives " << c.lives);
        SetUp();
        writeStage("level14.plist", record(2, "1_1", 1, "1_1,2,20,10"));
        open("14_1");
        playUntilSeated(1);
        untilEnemies(2);
        auto& enemies = P::enemies(b());
        EnemySprite* dying = enemies[c.killFirst ? 0 : 1].get();
        EnemySprite* escaping = enemies[c.killFirst ? 1 : 0].get();
        dying->hit(1000, false);
        dying->setPositionY(101);  // falls below 100 on this frame
        escaping->setPositionX(0.1f);
        P::remainingEnemies(b()) = c.remaining;
        P::lives(b()) = c.lives;
        const size_t scenes = sceneCount();
        driver_->frames(1);
        EXPECT_EQ(P::battleState(b()), c.state);
        EXPECT_EQ(P::lives(b()), c.livesAfter);
        EXPECT_EQ(sceneCount(), scenes + 1);  // one panel
        // After a kill the escape is handled on the same frame; after an escape the faller
        // moves next, and the panel now holds it.
        EXPECT_EQ(P::enemies(b()).size(), c.killFirst ? 0u : 1u);
        EXPECT_EQ(P::remainingEnemies(b()), c.remaining - (c.killFirst ? 2 : 1));
        driver_->frames(5);
        EXPECT_EQ(P::enemies(b()).size(), c.killFirst ? 0u : 1u);
        EXPECT_EQ(sceneCount(), scenes + 1);
        TearDown();
    }
}

TEST_F(EndTest, TwoBackPressesOpenOnePanel) {
    open("1_1");
    playUntilSeated();
    const size_t scenes = sceneCount();
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(sceneCount(), scenes + 1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panelKind(), "pause");
    EXPECT_TRUE(P::paused(b()));
    EXPECT_EQ(P::battleState(b()), GameLayer::kPausedByPlayer);
    // The panel has the second press (it resumes); the battle hears only the first.
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(engine::PlatformLog::find("effect", "btnClick.mp3").size() +
                  engine::PlatformLog::find("effect", "btnClick").size(),
              1u);
    EXPECT_EQ(sceneCount(), scenes);
    EXPECT_FALSE(P::paused(b()));
}

TEST_F(EndTest, PauseHoldsTheBattleAndResumeGoesOn) {
    open("1_1");
    playUntilSeated();
    driver_->frames(30);
    const int clock = P::waveClock(b());
    driver_->tap(920, 600);
    driver_->frames(50);
    EXPECT_EQ(P::waveClock(b()), clock);
    press("Resume");
    driver_->frames(1);
    EXPECT_FALSE(P::paused(b()));
    EXPECT_EQ(P::battleState(b()), GameLayer::kPlaying);
    driver_->frames(10);
    EXPECT_GT(P::waveClock(b()), clock);
}

TEST_F(EndTest, ReturningFromBackgroundPausesIntroAndPlay) {
    struct Case {
        const char* when;
        bool play;
    };
    for (const Case c : {Case{"intro", false}, Case{"play", true}}) {
        SCOPED_TRACE(c.when);
        SetUp();
        open("1_1");
        if (c.play)
            playUntilSeated();
        else
            driver_->frames(40);
        const size_t scenes = sceneCount();
        driver_->background();
        driver_->foreground();
        driver_->frames(13);
        ASSERT_EQ(sceneCount(), scenes + 1);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panelKind(), "pause");
        EXPECT_TRUE(P::paused(b()));
        const int held = P::introFrames(b());
        driver_->frames(30);
        EXPECT_EQ(P::introFrames(b()), held);  // nothing runs under the panel
        press("Resume");
        driver_->frames(5);
        EXPECT_FALSE(P::paused(b()));
        EXPECT_EQ(sceneCount(), scenes);
        if (!c.play) {
            EXPECT_LT(P::introFrames(b()), held);  // the intro goes on where it stopped
        }
        TearDown();
    }
}

TEST_F(EndTest, ReplayRebuildsTheSameStage) {
    open("1_1");
    playUntilSeated();
    driver_->tap(920, 600);
    press("Replay");
    driver_->frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(P::started(b()));
    EXPECT_TRUE(P::heroes(b()).empty());
    EXPECT_EQ(P::lives(b()), 3);
    EXPECT_EQ(P::backdrop(b())->getPositionX(), -1104.f);
    EXPECT_EQ(P::previewEnemies(b()).size(), 15u);
    toInn();
    drag(0);
    startAndSeat();
    EXPECT_EQ(P::cannonSeat(b()).size(), 1u);
}

TEST_F(EndTest, NextStageRaisesTopStageAndLoadsTheNextRecord) {
    ASSERT_TRUE(SavePList("USER.plist", newplayer::user("Tester", "1_2_3_4")));
    writeStage("level14.plist",
               record(1, "1_1", 1, "1_1,1,200,5") + record(2, "1_2", 1, "1_2,2,200,5"));
    open("14_1");
    playUntilSeated(1);
    untilEnd();
    ASSERT_EQ(P::battleState(b()), GameLayer::kWon);
    press("Next");
    driver_->frames(1);
    EXPECT_EQ(P::levelNo(b()), 2);
    EXPECT_EQ(P::remainingEnemies(b()), 2);
    EXPECT_EQ(UserFile::load().topStage(), (StageKey{14, 2}));
    // The file has no third record: the player is told and goes back to the map.
    toInn();
    drag(0);
    startAndSeat();
    untilEnd();
    press("Next");
    driver_->frames(2);
    EXPECT_EQ(engine::PlatformLog::find("messageBox").size(), 1u);
    EXPECT_EQ(driver_->stackClasses().back(), "Campaign_Map");
}

TEST_F(EndTest, NextAfterLevelTenOpensTheNextMapAndTheCampaignMap) {
    ASSERT_TRUE(SavePList("USER.plist", newplayer::user("Tester", "1_2_3_4")));
    std::string records;
    for (int level = 1; level <= 10; ++level)
        records += record(1, "1_1", 1, "1_1,1,200,5");
    writeStage("level14.plist", records);
    open("14_10");
    const size_t scenes = sceneCount();
    playUntilSeated(1);
    untilEnd();
    ASSERT_EQ(P::battleState(b()), GameLayer::kWon);
    press("Next");
    driver_->frames(2);
    EXPECT_EQ(UserFile::load().topStage(), (StageKey{15, 1}));
    EXPECT_EQ(sceneCount(), scenes);  // the battle gave its place to the map
    EXPECT_EQ(driver_->stackClasses().back(), "Campaign_Map");
    EXPECT_TRUE(engine::PlatformLog::find("messageBox").empty());
}

TEST_F(EndTest, MainMenuLeavesBattleAndPanel) {
    ASSERT_TRUE(SavePList("USER.plist", newplayer::user("Tester", "1_2_3_4")));
    open("1_1");
    playUntilSeated();
    const size_t scenes = sceneCount();
    driver_->tap(920, 600);
    press("Main");
    driver_->frames(2);
    EXPECT_EQ(sceneCount(), scenes);  // battle and panel gone, the menu pushed
    EXPECT_EQ(driver_->stackClasses().back(), "MenuLayer");
    EXPECT_EQ(g_pGameLayer, nullptr);
}

}  // namespace

namespace {

// The end tells the analytics service the stage and the result.
TEST_F(EndTest, EndIsReportedToAnalytics) {
    struct Case {
        const char* stage;
        std::string records;
        const char* event;
        const char* result;
    };
    const Case cases[] = {
        {"14_1", BattleTest::record(1, "1_1", 1, "1_1,1,200,5"), "USER_STAGE_14-1", "SUCCESS"},
        {"14_1", BattleTest::record(1, "2_1", 1, "2_1,1,200,5"), "USER_STAGE_14-1", "FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SetUp();
        writeStage("level14.plist", c.records);
        open(c.stage);
        playUntilSeated(1);
        untilEnd();
        bool found = false;
        for (const auto& call : engine::PlatformLog::find("bridge", "sendFlurryEvent")) {
            std::string all;
            for (const auto& a : call.args)
                all += a + "|";
            found |=
                all.find(c.event) != std::string::npos && all.find(c.result) != std::string::npos;
        }
        EXPECT_TRUE(found);
        TearDown();
    }
}

// The combo-drop odds favour a player still at the start of map 1.
TEST_F(EndTest, BeginnerIsNewToTheFirstMap) {
    struct Case {
        const char* stage;
        int coins;
        int clearedLevels;  // of map 1, the only map opened
        bool secondMap;     // COMPLETE.plist holds two maps
        bool beginner;
    };
    const Case cases[] = {
        {"1_1", 0, 0, false, true},    {"1_5", 499, 4, false, true}, {"1_6", 0, 0, false, false},
        {"1_1", 500, 0, false, false}, {"1_1", 0, 5, false, false},  {"1_1", 0, 10, true, true},
        {"0_1", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " coins " << c.coins << " cleared "
                                        << c.clearedLevels << " second map " << c.secondMap);
        SetUp();
        PArray user = newplayer::user("Tester", "1_2_3_4");
        user[1] = PValue(std::to_string(c.coins));
        ASSERT_TRUE(SavePList("USER.plist", user));
        std::vector<PValue> stars(size_t(c.clearedLevels), PValue("3"));
        PArray complete{PValue::array(stars)};
        if (c.secondMap)
            complete.push_back(PValue::array());
        ASSERT_TRUE(SavePList("COMPLETE.plist", complete));
        open(c.stage);
        EXPECT_EQ(b().isBeginner(), c.beginner);
        TearDown();
    }
}

}  // namespace
