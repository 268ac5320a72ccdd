// The lose and pause panels, the back key, the banners and the full-screen advert counters,
// and the challenge panel.

#include "gameend_fixture.h"

namespace {

using P = GameLayerProbe;
using PanelsTest = PanelTest;

// This goes through the battle's own gameEnd and pauseGame instead of the fixture's win, lose and
// pause, so it checks the values the battle itself passes to the panel.
TEST_F(PanelsTest, TheBattleHandsItsEndAndPauseToThePanel) {
    struct Case {
        const char* name;
        int state;  // what the battle's end or pause leaves
        int lives;
        const char* background;
        const char* stars;
        const char* lifeBonus;
    };
    const Case cases[] = {
        {"won with two lives", GameLayer::kWon, 2, "win_bg.png", "star2.png", "10"},
        {"lost", GameLayer::kLost, 0, "lose_bg_ad.png", "<none>", "<none>"},
        {"paused", GameLayer::kPlaying, 3, "pause_bg_no_title.png", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new driver and fresh save files, and SetUp also clears battle_ and
        // panel_ so that no pointer from the torn-down run is used.
        SetUp();
        openBattle("1_1");
        P::lives(*battle_) = c.lives;
        // Lives and state are forced because no fighting takes place; the same state then picks
        // the pause or the end call below.
        P::battleState(*battle_) = c.state;
        if (c.state == GameLayer::kPlaying)
            P::pauseGame(*battle_);
        else
            P::gameEnd(*battle_);
        // The pushed scene needs a frame to become the running one, which is where topPanel looks.
        driver_->frames(1);
        ASSERT_NE(topPanel(), nullptr);
        EXPECT_EQ(picture("background"), c.background);
        EXPECT_EQ(picture("stars"), c.stars);
        EXPECT_EQ(text("rewardLabel2"), c.lifeBonus);
        if (c.state == GameLayer::kWon) {
            EXPECT_EQ(text("rewardLabel1"), "100");  // the reward of stage 1_1
            EXPECT_EQ(load(kCompleteFile)[0].items()[0].asString(), "2");
        }
        press("replayBtn");
        driver_->frames(2);
        EXPECT_EQ(topClass(), "GameLayer");
        // The pointer from before the panel is read again here, so a replay has to restart the
        // same layer in place. A replacement layer would pass the class check above but leave
        // battle_ dangling.
        EXPECT_EQ(P::battleState(*battle_), GameLayer::kPlaying);
    }
}

TEST_F(PanelsTest, TheLosePanelSavesTheItemsAndGivesNoReward) {
    lose();
    driver_->frames(1);
    EXPECT_EQ(picture("background"), "lose_bg_ad.png");
    EXPECT_EQ(node("mainBtn")->getPosition(), engine::Vec2(700, 100));
    EXPECT_EQ(node("replayBtn")->getPosition(), engine::Vec2(700, 10));
    EXPECT_EQ(node("nextBtn"), nullptr);
    EXPECT_EQ(node("resumeBtn"), nullptr);
    // The three counts given to gameOver_lose, 4, 3 and 2, are read back as text and joined, so
    // one comparison also checks their order.
    EXPECT_EQ(field(kItemFile, 0) + field(kItemFile, 1) + field(kItemFile, 2), "432");
    EXPECT_FALSE(panel_->isCountingUp());
    EXPECT_EQ(count("music", "youlost.mp3"), 1u);
    const auto banners = engine::PlatformLog::find("bridge", "show_midbannerView_GameEnd_Failed");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].args, (std::vector<std::string>{"5", "5"}));

    press("mainBtn");
    driver_->frames(2);
    EXPECT_EQ(topClass(), "MenuLayer");
    EXPECT_EQ(coins(), kStartCoins);
    EXPECT_EQ(topStage(), "1_1");
    // One hide matches the one show above, so leaving the panel takes its banner down exactly
    // once.
    EXPECT_EQ(count("bridge", "hide_midbannerView"), 1u);
}

TEST_F(PanelsTest, ThePausePanelResumesTheBattle) {
    openBattle();
    // The fixture's pause pushes the panel directly and does not go through pauseGame, so the
    // paused flag and state are set by hand to give the resume something to undo.
    P::paused(*battle_) = true;
    P::battleState(*battle_) = GameLayer::kPausedByPlayer;
    // Measured before the panel is pushed, so an equal depth after resuming shows that the panel
    // was popped and no extra scene remains.
    const size_t scenes = driver_->stackClasses().size();
    pause();
    driver_->frames(1);
    EXPECT_EQ(picture("background"), "pause_bg_no_title.png");
    EXPECT_EQ(picture("resumeBtn"), "resumeBtn.png");
    EXPECT_EQ(count("bridge", "show_midbannerView_GameEnd_Pause"), 1u);
    press("resumeBtn");
    driver_->frames(2);
    EXPECT_EQ(driver_->stackClasses().size(), scenes);
    EXPECT_EQ(topClass(), "GameLayer");
    EXPECT_FALSE(P::paused(*battle_));
    EXPECT_EQ(P::battleState(*battle_), GameLayer::kPlaying);
}

TEST_F(PanelsTest, TheBackKeyResumesAPauseAndLeavesAResult) {
    struct Case {
        const char* panel;
        const char* top;
    };
    const Case cases[] = {
        {"pause", "GameLayer"},
        {"win", "MenuLayer"},
        {"lose", "MenuLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        SetUp();
        openBattle();
        // Held as a std::string so that the comparisons below compare text, not pointers.
        const std::string kind = c.panel;
        if (kind == "pause")
            pause();
        else if (kind == "win")
            win();
        else
            lose();
        driver_->frames(1);
        driver_->back();
        driver_->frames(2);
        EXPECT_EQ(topClass(), c.top);
        // A count of one in every case also relies on the log starting empty after each SetUp.
        EXPECT_EQ(count("bridge", "hide_midbannerView"), 1u);
    }
}

TEST_F(PanelsTest, ReplaysShowTheFullScreenAdvertEveryFifthOrThirdTime) {
    struct Case {
        const char* stage;
        const char* advert;
        std::vector<int> shownAfter;  // replay numbers that show the advert
    };
    const Case cases[] = {
        {"1_1", "show_fullbannerView_Game", {5, 10}},
        {"0_1", "show_fullbannerView_Challenge", {3, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // SetUp zeroes both advert counters, so the first replay of each case counts as number 1.
        SetUp();
        openBattle(c.stage);
        ASSERT_EQ(battle_->getIsChallenge(), std::string(c.stage) == "0_1");
        std::vector<int> shown;
        for (int replay = 1; replay <= 10; ++replay) {
            // Counted anew for each replay, so an advert from an earlier round is not credited to
            // this one. Ten replays give 5 and 10 on a normal stage, and 3, 6 and 9 in the
            // challenge.
            const size_t before = count("bridge", c.advert);
            // battle_ is already set, so all ten rounds run on the same battle.
            lose();
            driver_->frames(1);
            press("replayBtn");
            driver_->frames(2);
            ASSERT_EQ(topClass(), "GameLayer");
            if (count("bridge", c.advert) > before)
                shown.push_back(replay);
        }
        EXPECT_EQ(shown, c.shownAfter);
    }
}

TEST_F(PanelsTest, TheBannerGoesWhereTheDeviceClassPutsIt) {
    struct Case {
        int deviceType;
        engine::Vec2 position;
    };
    const Case cases[] = {{5, {5, 5}}, {3, {200, 200}}, {1, {5, 5}}, {0, {5, 5}}};
    // The device type is a global that SetUp does not reset, so it is put back afterwards for
    // later tests. The loop uses EXPECT, not ASSERT, so a mismatch still reaches the restore.
    const int saved = g_nIOSDeviceType;
    for (const Case& c : cases) {
        g_nIOSDeviceType = c.deviceType;
        EXPECT_EQ(GameEnd::bannerPosition(), c.position) << c.deviceType;
    }
    g_nIOSDeviceType = saved;
}

TEST_F(PanelsTest, TheChallengePanelScoresCreditsCoinItemsAndKeepsTheStage) {
    openBattle("0_1");
    const PArray squad = {PValue("1_1/45/12/48/500/1/0/1"), PValue("2_1/54/5/34/500/1/0/1")};
    pushPanel()->challengeEnd(squad, 40, 100, 3, 0, 1, 3, 1, battle_, 600, 5, 4, 3);
    EXPECT_TRUE(panel_->isChallenge());
    EXPECT_EQ(text("scoreLabel"), "1240");
    // Three coin items at 20 coins each.
    EXPECT_EQ(text("rewardLabel3"), "60");
    EXPECT_EQ(panel_->submissionText(),
              "12_3_4_5-Kim-1240-1_1/45/12/48/500/1/0/1-2_1/54/5/34/500/1/0/1");
    // The gem is on disk before any frame has run, while the coins wait for the count-up.
    EXPECT_EQ(gems(), 1);
    // Ticks 29 and 30 bracket the step that pays the coin items: nothing is saved before it, and
    // all 60 coins are saved at it.
    untilTick(29);
    EXPECT_EQ(coins(), kStartCoins);
    untilTick(30);
    EXPECT_EQ(coins(), kStartCoins + 60);
    press("mainBtn");
    driver_->frames(2);
    EXPECT_EQ(topStage(), "1_1");
    EXPECT_EQ(topClass(), "MenuLayer");
}

TEST_F(PanelsTest, AChallengeWithoutASquadEndsItsSubmissionWithTheSeparator) {
    openBattle("0_1");
    pushPanel()->challengeEnd({}, 40, 0, 3, 0, 1, 0, 0, battle_, 600, 5, 5, 5);
    // The separator after the score is written even with no squad entry to follow it. The score is
    // the same 1240 as above, although the squad, the 100 and the item counts are gone.
    EXPECT_EQ(panel_->submissionText(), "12_3_4_5-Kim-1240-");
}

}  // namespace
