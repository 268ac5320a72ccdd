// The battle's counters for the daily quests: every disposed-of enemy counts toward record 5,
// and only campaign kills of types "1_4" and "1_5" toward records 2 and 3.

#include "gamelayer_fixture.h"

namespace {

class QuestCounterTest : public BattleTest {
protected:
    // Lets the four enemies of the stage in, then kills each with one heavy hit and waits
    // until they have fallen and left the battle.
    void killAll() {
        for (int i = 0; i < 2000 && P::enemies(b()).size() < 4; ++i)
            driver_->frames(1);
        ASSERT_EQ(P::enemies(b()).size(), 4u);
        const auto enemies = P::enemies(b());
        for (const auto& enemy : enemies)
            enemy->hit(1000, false);
        for (int i = 0; i < 600 && !P::enemies(b()).empty(); ++i)
            driver_->frames(1);
        ASSERT_TRUE(P::enemies(b()).empty());
    }
};

TEST_F(QuestCounterTest, CampaignAndChallengeKillsCountTowardTheirRecords) {
    const std::string waves = "1_4,2,1,5/1_5,1,1,5/1_1,1,1,5";
    const struct {
        const char* file;
        const char* stage;
        int quest2, quest3, quest5;
    } cases[] = {
        {"level14.plist", "14_1", 2, 1, 4},
        {"level01.plist", "0_1", 0, 0, 4},  // a challenge counts only toward record 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        writeStage(c.file, record(4, "1_1", 1, waves));
        open(c.stage);
        playUntilSeated(1);
        killAll();
        EXPECT_EQ(b().return_dailyQuest_2(), c.quest2);
        EXPECT_EQ(b().return_dailyQuest_3(), c.quest3);
        EXPECT_EQ(b().return_dailyQuest_5(), c.quest5);
        EXPECT_EQ(P::battleState(b()), GameLayer::kWon);
        TearDown();  // a fresh game for the next case
        SetUp();
    }
}

}  // namespace
