// The panels' saves under a full disk and a killed process: the boss reward is paid exactly
// once, a failed save is told once, and the balance shown is the one on disk.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/SaveGroup.h"
#include "data/SaveNotice.h"
#include "data/fault_ops.h"
#include "gameend_fixture.h"

namespace {

class PanelSavesTest : public PanelTest {
protected:
    void TearDown() override {
        setFileOps(nullptr);
        PanelTest::TearDown();
    }
    // The first clear of 3_10: stage reward 50, three lives (15), five coin items (100) and
    // the map-3 boss reward (1500).
    void winBossLevel() {
        save(kCompleteFile, complete(2, 9));
        WinArgs a;
        a.map = 3;
        a.level = 10;
        a.coinItems = 5;
        win(a);
    }
    static constexpr int kAll = kStartCoins + 50 + 15 + 100 + 1500;
    static size_t notices() { return count("messageBox", kProgressNotSaved); }
};

TEST_F(PanelSavesTest, ABossRewardKilledBetweenItsFilesIsPaidExactlyOnceOverTheNextTwoWins) {
    // Killed just before the rename of the one file or the other of the boss reward's group.
    for (const char* file : {" USER.plist", " BOSS.plist"}) {
        SCOPED_TRACE(file);
        SetUp();
        static std::string stopAt;
        stopAt = file;
        ASSERT_TRUE(killedInChild([&] {
            winBossLevel();
            untilTick(GameEnd::kBossRewardTick - 1);
            SteppedOps ops;
            ops.killWhen = [](const SteppedOps::Step& s) {
                return s.call == Call::Rename && s.what.ends_with(stopAt);
            };
            setFileOps(&ops);
            driver_->frames(12);
        }));
        // The next start finishes the group: the reward is in the balance and marked paid.
        testing::internal::CaptureStderr();
        CleanStaleSaveFiles();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(coins(), kAll);
        EXPECT_EQ(field(kBossFile, 2), "0");

        // Two more wins of the boss level pay their stage rewards and no boss reward.
        for (int round = 0; round < 2; ++round) {
            WinArgs a;
            a.map = 3;
            a.level = 10;
            win(a);
            EXPECT_EQ(node("bossPicture"), nullptr);
            untilTick(GameEnd::kBossRewardTick);
            press("replayBtn");
            driver_->frames(2);
        }
        EXPECT_EQ(coins(), kAll + 2 * (50 + 15));
        EXPECT_EQ(field(kBossFile, 2), "0");
    }
}

TEST_F(PanelSavesTest, AWinOnAFullDiskTellsThePlayerOnceAndShowsWhatIsOnDisk) {
    FullDisk full;
    setFileOps(&full);
    testing::internal::CaptureStderr();
    WinArgs a;
    a.upgradeItems = 3;
    a.coinItems = 5;
    a.shoe = 1;
    win(a);
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(text("gemLabel"), "0");  // what the disk holds, not 3
    untilTick(GameEnd::kBossRewardTick);
    // Nothing was credited on screen that the disk does not hold, and no coin sound claimed it.
    EXPECT_EQ(text("coinTotalLabel"), "1000");
    EXPECT_EQ(text("rewardLabel1"), "50");
    EXPECT_EQ(count("effect", "coinSound.mp3"), 0u);
    press("mainBtn");
    driver_->frames(2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(notices(), 1u);  // once for the panel, however many saves failed
    EXPECT_EQ(topClass(), "MenuLayer");
    setFileOps(nullptr);
    EXPECT_EQ(coins(), kStartCoins);
    EXPECT_EQ(gems(), 0);
    EXPECT_EQ(field(kItemFile, 0), "5");
    EXPECT_EQ(load(kCompleteFile), newplayer::complete());
    EXPECT_EQ(topStage(), "1_1");
}

TEST_F(PanelSavesTest, CoinsThatCouldNotBeSavedAreSavedOnTheWayOutWhenTheDiskHasRoomAgain) {
    winBossLevel();
    FullDisk full;
    setFileOps(&full);
    testing::internal::CaptureStderr();
    untilTick(GameEnd::kStageRewardTick);
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(text("coinTotalLabel"), "1000");
    EXPECT_EQ(coins(), kStartCoins);

    // Room again: the next steps are saved, the stage reward stays pending until the exit.
    setFileOps(nullptr);
    untilTick(GameEnd::kLifeBonusTick);
    EXPECT_EQ(coins(), kStartCoins + 15);
    EXPECT_EQ(text("coinTotalLabel"), std::to_string(kStartCoins + 15));
    untilTick(GameEnd::kBossRewardTick);
    EXPECT_EQ(coins(), kAll - 50);
    EXPECT_EQ(field(kBossFile, 2), "0");
    press("mainBtn");
    driver_->frames(2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(coins(), kAll);
    EXPECT_EQ(notices(), 1u);
}

TEST_F(PanelSavesTest, ABossRewardThatCannotBeSavedStaysUnpaidForTheNextWin) {
    winBossLevel();
    untilTick(GameEnd::kCoinItemTick);
    // The boss reward's group fails at its second rename: USER.plist is put back.
    FaultyOps ops;
    ops.failing = Call::Rename;
    ops.nth = 3;  // the intent, USER.plist, BOSS.plist
    setFileOps(&ops);
    testing::internal::CaptureStderr();
    untilTick(GameEnd::kBossRewardTick);
    setFileOps(nullptr);
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(coins(), kAll - 1500);
    EXPECT_EQ(field(kBossFile, 2), "1500");
    EXPECT_EQ(text("coinTotalLabel"), std::to_string(kAll - 1500));

    // Leaving saves what is still pending, the reward with its paid mark.
    press("replayBtn");
    driver_->frames(2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(coins(), kAll);
    EXPECT_EQ(field(kBossFile, 2), "0");
}

}  // namespace
