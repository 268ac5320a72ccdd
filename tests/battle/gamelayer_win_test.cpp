// The shipped stages can be won: a careful, aiming player (battle_player.h) with the new
// player's three soldiers plays each level of map 1 to the win panel, and holds the first
// challenge (whose waves never stop growing) for minutes before it runs out of lives.

#include "battle_player.h"

namespace {

class WinTest : public BattleTest {
protected:
    // Plays the opened stage with the first three soldiers; answers the end state.
    int playToTheEnd(int limit) {
        toInn();
        for (int i = 0; i < 3; ++i)
            drag(i);
        startAndSeat();
        return fightToTheEnd(*driver_, b(), limit);
    }
};

TEST_F(WinTest, EveryShippedStageCanBeWon) {
    std::vector<std::string> stages;
    for (int level = 1; level <= 10; ++level)
        stages.push_back("1_" + std::to_string(level));
    for (const std::string& stage : stages) {
        SCOPED_TRACE(stage);
        SetUp();
        open(stage);
        const int state = playToTheEnd(20000);
        EXPECT_EQ(state, GameLayer::kWon);
        TearDown();
    }
}

TEST_F(WinTest, ABattleOpenedBeforeAnyPlayerExistsSavesNothing) {
    // As `--stage 1_1` on a fresh install: no name was entered, so there is no player whose
    // items, stars, quests or progress a battle could change.
    struct Case {
        const char* how;  // how the battle ends, then which button leaves the panel
        bool win;
        const char* button;
        const char* top;  // the screen on top afterwards
    };
    const Case cases[] = {
        {"won, main", true, "Main", "Title_Image"},
        {"won, next", true, "Next", "GameLayer"},
        {"won, replay", true, "Replay", "GameLayer"},
        {"lost, main", false, "Main", "Title_Image"},
        {"lost, replay", false, "Replay", "GameLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        ASSERT_TRUE(driver_->files().empty());
        open("1_1");
        if (c.win) {
            ASSERT_EQ(playToTheEnd(20000), GameLayer::kWon);
        } else {
            toInn();
            drag(0);
            startAndSeat();
            for (int i = 0; i < 20000 && P::battleState(b()) == GameLayer::kPlaying; ++i)
                driver_->frames(1);
            ASSERT_EQ(P::battleState(b()), GameLayer::kLost);
        }
        driver_->seconds(5);  // the whole count-up
        EXPECT_EQ(driver_->files(), std::vector<std::string>{});
        press(c.button);
        driver_->frames(2);
        EXPECT_EQ(driver_->stackClasses().back(), c.top);
        EXPECT_EQ(driver_->files(), std::vector<std::string>{});
        TearDown();
    }
}

TEST_F(WinTest, FirstChallengeLastsUntilTheLivesRunOut) {
    open("0_1");
    const int state = playToTheEnd(60 * 60 * 15);
    EXPECT_EQ(state, GameLayer::kLost);
    EXPECT_GE(P::waveClock(b()), 60 * 60 * 2) << "the new player's squad holds two minutes";
}

}  // namespace
