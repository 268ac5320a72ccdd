// The win panel: what it shows, stars that never go down, the next map and the one-time boss
// reward, the furthest stage and the achievements.

#include "gameend_fixture.h"

namespace {

using WinPanelTest = PanelTest;

TEST_F(WinPanelTest, StarsAndLifeBonusFollowTheLivesLeft) {
    struct Case {
        int lives;
        const char* picture;
        const char* lifeBonus;
        const char* recorded;
    };
    const Case cases[] = {
        {3, "star3.png", "15", "3"},
        {2, "star2.png", "10", "2"},
        {1, "star1.png", "5", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        // Fresh saves matter here: recorded stars never go down, so the three stars of the first
        // case would hide the two and one of the later cases.
        SetUp();
        WinArgs a;
        a.lives = c.lives;
        a.stageReward = 120;
        a.coinItems = 5;
        win(a);
        EXPECT_EQ(picture("stars"), c.picture);
        EXPECT_EQ(text("rewardLabel1"), "120");
        // Each life left is worth 5 coins, so three lives give 15.
        EXPECT_EQ(text("rewardLabel2"), c.lifeBonus);
        // Five coin items at 20 coins each.
        EXPECT_EQ(text("rewardLabel3"), "100");
        // No frame has run since the panel was filled, so the total is still the starting balance.
        EXPECT_EQ(text("coinTotalLabel"), "1000");
        EXPECT_TRUE(panel_->isVisible());
        // The stars, unlike the coins, are already saved when gameOver_win returns.
        const PArray stars = load(kCompleteFile);
        ASSERT_EQ(stars.size(), 1u);
        ASSERT_EQ(stars[0].items().size(), 1u);
        EXPECT_EQ(stars[0].items()[0].asString(), c.recorded);
    }
}

TEST_F(WinPanelTest, LevelStripAndMarkerFollowTheLevel) {
    WinArgs a;
    a.level = 7;
    // Six cleared levels make level 7 the next entry of map 1, as it would be in a real run.
    save(kCompleteFile, complete(0, 6));
    win(a);
    EXPECT_EQ(picture("levelStrip"), "step_7.png");
    EXPECT_EQ(picture("currentLevel"), "step_current.png");
    // Level 7 lies six steps from the first: 2 * (29.5 * 6 + 96) = 546.
    EXPECT_FLOAT_EQ(node("currentLevel")->getPositionX(), 2.f * (29.5f * 6.f + 96.f));
    EXPECT_FLOAT_EQ(node("currentLevel")->getPositionY(), 126.f);
}

TEST_F(WinPanelTest, UpgradeItemsAreSavedAsGemsAtOnce) {
    WinArgs a;
    a.upgradeItems = 4;
    // Three different counts show that shoe, light and ice go to entries 0, 1 and 2 in that order,
    // and that a zero is saved too.
    a.shoe = 2, a.light = 0, a.ice = 7;
    win(a);
    EXPECT_EQ(gems(), 4);
    EXPECT_EQ(text("gemLabel"), "4");
    const PArray items = load(kItemFile);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].asString(), "2");
    EXPECT_EQ(items[1].asString(), "0");
    EXPECT_EQ(items[2].asString(), "7");
    EXPECT_EQ(coins(), kStartCoins);  // coins wait for the count-up
}

TEST_F(WinPanelTest, ThreeStarsAreKeptAfterAOneLifeReplay) {
    WinArgs a;
    a.lives = 3;
    win(a);
    driver_->frames(1);
    press("replayBtn");
    driver_->frames(2);
    ASSERT_EQ(topClass(), "GameLayer");
    a.lives = 1;
    // The replay kept battle_, so this second win pushes a new panel over the same battle.
    win(a);
    EXPECT_EQ(picture("stars"), "star1.png");
    // The panel shows the one star just earned, while the file keeps the better earlier result.
    EXPECT_EQ(load(kCompleteFile)[0].items()[0].asString(), "3");
    // And a better result raises it.
    save(kCompleteFile, complete(0, 1, "1"));
    driver_->frames(1);
    press("replayBtn");
    driver_->frames(2);
    a.lives = 2;
    win(a);
    EXPECT_EQ(load(kCompleteFile)[0].items()[0].asString(), "2");
}

TEST_F(WinPanelTest, FinishingAMapOpensTheNextAndPaysItsBossOnce) {
    struct Case {
        const char* name;
        int map;
        PArray before;
        size_t mapsAfter;
        int reward;  // paid at tick 40
        bool pictures;
    };
    const Case cases[] = {
        {"first clear of 3_10", 3, complete(2, 9), 4, 1500, true},
        {"3_10 again", 3, complete(3, 0), 4, 0, false},
        {"first clear of 15_10", 15, complete(14, 9), 15, 30000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The boss file holds the reward still owed for each map, and "0" marks it as paid.
        // Without this the repeat case would pay 1500 again.
        if (c.reward == 0) {
            // Map 3 was finished and its reward paid in an earlier run.
            PArray boss = newplayer::boss();
            boss[2] = PValue("0");
            save(kBossFile, boss);
        }
        save(kCompleteFile, c.before);
        WinArgs a;
        a.map = c.map;
        a.level = 10;
        // With no stage reward and one life, only 5 coins come on top of the boss reward, so the
        // first case ends at 1000 + 5 + 1500 = 2505.
        a.stageReward = 0;
        a.lives = 1;
        win(a);
        const PArray after = load(kCompleteFile);
        // Clearing 3_10 for the first time adds an empty fourth array. The repeat finds that array
        // already there, and clearing map 15 adds no sixteenth.
        ASSERT_EQ(after.size(), c.mapsAfter);
        // Still ten after a repeat: a replayed level updates its own entry and does not append
        // another.
        EXPECT_EQ(after[size_t(c.map - 1)].items().size(), 10u);
        if (c.mapsAfter > size_t(c.map)) {
            EXPECT_TRUE(after.back().isArray() && after.back().items().empty());
        }
        EXPECT_EQ(node("bossPicture") != nullptr, c.pictures);
        if (c.pictures) {
            EXPECT_EQ(picture("bossPicture"), "boss_" + std::to_string(c.map) + "-hd.png");
            EXPECT_EQ(picture("bossBanner"), "getBoss.png");
        }
        untilTick(GameEnd::kBossRewardTick);
        EXPECT_EQ(coins(), kStartCoins + 5 + c.reward);
        EXPECT_EQ(field(kBossFile, size_t(c.map - 1)), "0");
    }
}

TEST_F(WinPanelTest, TheFurthestStageOnlyMovesForwardOnTheWayToTheMenu) {
    struct Case {
        int map, level;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {2, 4, "2_4", "2_5"},
        {2, 10, "2_10", "3_1"},
        {1, 5, "2_1", "2_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SetUp();
        PArray user = load(kUserFile);
        user[2] = PValue(c.before);
        save(kUserFile, user);
        // The levels before the one being won are filled in, so for 2_4 this is one full map and
        // three entries.
        save(kCompleteFile, complete(c.map - 1, c.level - 1));
        WinArgs a;
        a.map = c.map;
        a.level = c.level;
        win(a);
        // The count-up is left to finish so that the coin check below covers every reward,
        // including the boss's.
        untilTick(GameEnd::kBossRewardTick);
        press("mainBtn");
        driver_->frames(2);
        // Winning 2_10 moves on to 3_1, while winning 1_5 with 2_1 already reached changes
        // nothing.
        EXPECT_EQ(topStage(), c.after);
        EXPECT_EQ(topClass(), "MenuLayer");
        // The level 10 case also pays the map 2 boss, for 1000 + 50 + 15 + 1000 = 2065.
        EXPECT_EQ(coins(), kStartCoins + 50 + 15 + (c.level == 10 ? 1000 : 0));
    }
}

TEST_F(WinPanelTest, AchievementsNameTheMapsFinishedWithThreeStarsEverywhere) {
    struct Case {
        const char* name;
        PArray complete;
        std::vector<int> indices;
    };
    // Zero levels still adds an empty third array, and that open next map is what makes map 2
    // count as finished.
    PArray oneTwoStar = complete(2, 0);
    oneTwoStar[1].items()[4] = PValue("2");
    // Indices are the map number less one and stop at 4, so a sixth finished map adds nothing. A
    // map needs ten three-star levels and an array after it to count.
    const Case cases[] = {
        {"maps 1 and 2 finished", complete(2, 0), {0, 1}},
        {"a two-star level on map 2", oneTwoStar, {0}},
        {"map 1 full but map 2 not open", PArray{complete(1, 0)[0]}, {}},
        {"six maps finished", complete(6, 0), {0, 1, 2, 3, 4}},
        {"a short map array", PArray{PValue::array({"3", "3"}), PValue::array()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameEnd::finishedAchievements(c.complete), c.indices);
    }
}

TEST_F(WinPanelTest, AWinWithoutAPlayerSavesNothing) {
    // A battle opened straight from the command line before any name was entered: there is no
    // player whose files it could change, and the title asks for a name on the way out.
    ASSERT_EQ(FileRemove(kUserFile), 0);
    // Copies taken before the win, to compare with the files after leaving.
    const PArray items = load(kItemFile), complete = load(kCompleteFile);
    WinArgs a;
    a.upgradeItems = 2;
    a.shoe = 1;
    // Together these arguments would change the gems, the items and the map list if a player
    // existed.
    a.level = 10;
    win(a);
    untilTick(GameEnd::kBossRewardTick);
    press("mainBtn");
    driver_->frames(2);
    EXPECT_EQ(topClass(), "Title_Image");
    EXPECT_FALSE(hasFile(kUserFile));
    EXPECT_FALSE(hasFile(kDailyFile));
    EXPECT_EQ(load(kItemFile), items);
    EXPECT_EQ(load(kCompleteFile), complete);
    // Level 10 would otherwise pay the map 1 boss, so an untouched boss file shows that the reward
    // was not marked as paid either.
    EXPECT_EQ(load(kBossFile), newplayer::boss());
}

}  // namespace
