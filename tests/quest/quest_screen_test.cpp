// The quest screen: each row's state and progress, claims that pay exactly once (also across a
// kill between the claim flag and the balance, a full disk and a reopened screen), the day
// rule, the two tabs and their Korean pictures.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "data/SaveGroup.h"
#include "data/SaveNotice.h"
#include "data/fault_ops.h"
#include "engine/platform/PlatformLog.h"
#include "quest/QuestLayer.h"
#include "support/player_screen_fixture.h"

namespace {

// Plays the quest screen as a player would and checks what it shows against what it saves. A test
// writes the save files first, opens the screen, taps a row, then compares the pictures, labels,
// sounds and clicks with the balance and the claimed flag on disk. Tests that loop over cases call
// start() before writing files, because the expected balances count from the starting ones.
// Failures are staged through the global file-operations hook, which has to be cleared again
// before normal saves can follow.
class QuestScreenTest : public PlayerScreenTest {
protected:
    void TearDown() override {
        // The hook may still point at an object local to the test body, so it is cleared before
        // the base class tears down.
        setFileOps(nullptr);
        PlayerScreenTest::TearDown();
    }
    void openQuests() {
        open(nav::questScreen());
        // A failed ASSERT in a helper returns from the helper alone; the calling test runs on.
        ASSERT_EQ(top(), "QuestLayer");
    }
    // An empty string means that the row has no button node, so tests can compare a row under way
    // with "" and never ask for the picture of a missing node.
    std::string rowPicture(int row) const {
        return node("rowBtn" + std::to_string(row)) ? picture("rowBtn" + std::to_string(row)) : "";
    }
    std::string progress(int row) const { return text("progress" + std::to_string(row)); }
    // Finds the button by name, so it suits rows that show one. For a row that may have none, use
    // tapRow.
    void claim(int row) { tapNode("rowBtn" + std::to_string(row)); }
    // Taps where row `row`'s button is, whatever the row shows.
    void tapRow(int row) {
        // Index 0 is a filler, so row must be 1 to 5. Row 5 is tapped at (806 + 65, 30 + 35) =
        // (871, 65).
        static const float y[] = {0, 408, 314, 218, 124, 30};
        driver_->tap(806 + 65, y[row] + 35);
    }
    void showOnceTab() {
        tapNode("onceTabBtn");
        ASSERT_EQ(picture("tabBackground"), "Quest_once-hd.png");
    }
    static size_t notices() {
        size_t n = 0;
        for (const auto& call : engine::PlatformLog::find("messageBox", kProgressNotSaved))
            n += call.kind == "messageBox";
        return n;
    }
    // Fills the other fields with fixed values; the hero id goes in item 0 and the level in item
    // 5.
    static PValue soldier(const std::string& heroId, const std::string& level) {
        return PValue::array({heroId, "45", "12", "48", "500", level, "0", "1"});
    }
};

TEST_F(QuestScreenTest, DailyRowsShowTheirProgressAndWhetherTheyCanBeClaimed) {
    setRecord(kDailyFile, 2, "100", "0");   // finished
    setRecord(kDailyFile, 3, "42", "0");    // under way
    setRecord(kDailyFile, 4, "1", "1");     // claimed
    setRecord(kDailyFile, 5, "3500", "0");  // finished
    openQuests();
    EXPECT_EQ(picture("tabBackground"), "Quest_daily-hd_7.png");
    const struct {
        int row;
        const char* picture;
        const char* progress;
    } rows[] = {
        {2, "Quest_clearBtn-hd.png", "100/100"},
        {3, "", "42/100"},
        {4, "Quest_complete-hd.png", "Completed"},
        {5, "Quest_clearBtn-hd.png", "3500/3500"},
    };
    static const float buttonY[] = {0, 408, 314, 218, 124, 30};
    // Rows 0 and 1 hold 0 because no progress label is expected there.
    static const float labelY[] = {0, 0, 366, 270, 176, 82};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(rowPicture(r.row), r.picture);
        EXPECT_EQ(progress(r.row), r.progress);
        EXPECT_EQ(node("progress" + std::to_string(r.row))->getPosition(),
                  engine::Vec2(724, labelY[r.row]));
        // An empty expected picture means no button node, so there is no position to read; row 3
        // skips this check.
        if (*r.picture) {
            EXPECT_EQ(node("rowBtn" + std::to_string(r.row))->getPosition(),
                      engine::Vec2(806, buttonY[r.row]));
        }
    }
    EXPECT_EQ(node("rowBtn1"), nullptr);
    EXPECT_EQ(node("progress1"), nullptr);
    EXPECT_EQ(text("coinLabel"), "1000");
    EXPECT_EQ(text("gemLabel"), "20");
}

TEST_F(QuestScreenTest, EveryRowOfBothTabsPaysItsRewardOnce) {
    const struct {
        const char* what;
        bool once;
        int row;
        // Run inside the loop after start(), so that each case writes its files over a fresh
        // player rather than while the table is built.
        std::function<void()> finish;
        int coins, gems;
    } cases[] = {
        {"daily 2", false, 2, [] { setRecord(kDailyFile, 2, "100", "0"); }, 500, 0},
        {"daily 3", false, 3, [] { setRecord(kDailyFile, 3, "100", "0"); }, 500, 0},
        {"daily 4", false, 4, [] { setRecord(kDailyFile, 4, "1", "0"); }, 0, 10},
        {"daily 5", false, 5, [] { setRecord(kDailyFile, 5, "3500", "0"); }, 500, 10},
        {"one-time 2, a soldier at level 9", true, 2,
         [] {
             PArray soldiers = newplayer::soldiers();
             soldiers[1] = soldier("2_1", "9");
             save(kSoldierFile, soldiers);
         },
         3000, 0},
        {"one-time 3, ranked", true, 3, [] { setRecord(kOnceFile, 2, "1", "0"); }, 0, 50},
        {"one-time 4, 150 stars", true, 4,
         [] {
             // 5 maps of 10 levels with 3 stars each make 150 stars; the empty sixth map adds
             // none.
             PArray maps(5, PValue::array(std::vector<PValue>(10, PValue("3"))));
             maps.push_back(PValue::array());
             save(kCompleteFile, maps);
         },
         3000, 0},
        {"one-time 5, three grade-2 heroes", true, 5,
         [] {
             PArray soldiers = newplayer::soldiers();
             // The "_2" at the end of the hero id is what makes these three count; the levels stay
             // at 1.
             soldiers[0] = soldier("1_2", "1");
             soldiers[1] = soldier("2_2", "1");
             soldiers[4] = soldier("5_2", "1");
             save(kSoldierFile, soldiers);
         },
         0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.finish();
        openQuests();
        if (c.once)
            showOnceTab();
        ASSERT_EQ(rowPicture(c.row), "Quest_clearBtn-hd.png");
        claim(c.row);
        EXPECT_EQ(coins(), kStartCoins + c.coins);
        EXPECT_EQ(gems(), kStartGems + c.gems);
        EXPECT_EQ(text("coinLabel"), std::to_string(kStartCoins + c.coins));
        EXPECT_EQ(text("gemLabel"), std::to_string(kStartGems + c.gems));
        EXPECT_EQ(rowPicture(c.row), "Quest_complete-hd.png");
        if (!c.once) {
            EXPECT_EQ(progress(c.row), "Completed");
        }
        // Daily row N is record N, since index 0 of that file holds the date. One-time row N is
        // record N - 1, so row 4 is read from index 3. Item 2 is the claimed flag.
        EXPECT_EQ(field(c.once ? kOnceFile : kDailyFile, size_t(c.once ? c.row - 1 : c.row), 2),
                  "1");
        EXPECT_EQ(count("effect", "coinSound.mp3"), 1u);
        EXPECT_EQ(clicks(), 1u + (c.once ? 1u : 0u));  // the claim, and the tab

        // A second touch on the finished row pays nothing.
        tapRow(c.row);
        EXPECT_EQ(coins(), kStartCoins + c.coins);
        EXPECT_EQ(gems(), kStartGems + c.gems);
    }
}

TEST_F(QuestScreenTest, AClaimPaysExactlyOnceAfterTheScreenIsReopened) {
    setRecord(kDailyFile, 2, "100", "0");
    PArray maps(5, PValue::array(std::vector<PValue>(10, PValue("3"))));
    maps.push_back(PValue::array());
    save(kCompleteFile, maps);
    openQuests();
    claim(2);
    showOnceTab();
    claim(4);
    EXPECT_EQ(coins(), kStartCoins + 500 + 3000);

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        driver_->back();
        // Lets the old screen leave, so that the next open() builds its rows from the files again.
        driver_->frames(2);
        ASSERT_NE(top(), "QuestLayer");
        open(nav::questScreen());
        EXPECT_EQ(rowPicture(2), "Quest_complete-hd.png");
        EXPECT_EQ(progress(2), "Completed");
        tapRow(2);
        showOnceTab();
        // Claimed: the finished picture, whatever the star total is now.
        EXPECT_EQ(rowPicture(4), "Quest_complete-hd.png");
        tapRow(4);
        EXPECT_EQ(coins(), kStartCoins + 500 + 3000);
        // Takes the stars away after the first visit, so the second one meets a claimed row whose
        // condition no longer holds.
        save(kCompleteFile, newplayer::complete());
    }
}

TEST_F(QuestScreenTest, ADailyQuestOfYesterdayIsNotClaimableToday) {
    // The list of an earlier day shows as today's, empty, until the main menu starts it over.
    PArray daily = load(kDailyFile);
    // Item 0 is the day the list belongs to; the finished record below it must not count under an
    // older date.
    daily[0] = PValue(kYesterdayText);
    daily[2] = PValue::array({"100", "0", "0"});
    save(kDailyFile, daily);
    openQuests();
    EXPECT_EQ(rowPicture(2), "");
    EXPECT_EQ(progress(2), "0/100");
    tapRow(2);
    EXPECT_EQ(coins(), kStartCoins);

    // A screen opened before midnight: the claim after midnight is refused and the rows show
    // the new day.
    start();
    setRecord(kDailyFile, 2, "100", "0");
    openQuests();
    ASSERT_EQ(rowPicture(2), "Quest_clearBtn-hd.png");
    // The day changes while the screen is open, so the row still shows a claim button for a list
    // that is now out of date.
    engine::setFixedDate(engine::LocalDate{2026, 3, 8});
    claim(2);
    EXPECT_EQ(coins(), kStartCoins);
    EXPECT_EQ(field(kDailyFile, 2, 2), "0");
    EXPECT_EQ(rowPicture(2), "");
    EXPECT_EQ(progress(2), "0/100");
    EXPECT_EQ(count("effect", "coinSound.mp3"), 0u);
}

TEST_F(QuestScreenTest, AClaimKilledBetweenItsFilesIsPaidExactlyOnce) {
    // Killed before the rename of the quest file or of the balance: the claim's group was made
    // and the next start finishes it. Killed before its intent: nothing was claimed.
    const struct {
        std::string killBefore;
        bool made;
    } cases[] = {
        {" DAILY.plist", true},
        {" USER.plist", true},
        {std::string(" ") + kSaveGroupIntent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killBefore);
        start();
        setRecord(kDailyFile, 5, "3500", "0");
        // The kill condition is a lambda without captures, so it can reach the name only through
        // static storage.
        static std::string stopAt;
        stopAt = c.killBefore;
        // The claim runs and dies in a child process. The parent keeps its own memory and hook,
        // and sees the outcome only through the files.
        ASSERT_TRUE(killedInChild([&] {
            openQuests();
            SteppedOps ops;
            ops.killWhen = [](const SteppedOps::Step& s) {
                // The step text ends with the rename's target after a space, so " USER.plist"
                // matches a rename onto exactly that file.
                return s.call == Call::Rename && s.what.ends_with(stopAt);
            };
            // Installed after the screen is open, so that the kill falls within the claim.
            setFileOps(&ops);
            claim(5);
        }));
        testing::internal::CaptureStderr();
        // Stands in for the next start: it finishes or drops the interrupted group, so it must run
        // before the files are read. Its messages are captured to keep them out of the test
        // output.
        CleanStaleSaveFiles();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(field(kDailyFile, 5, 2), c.made ? "1" : "0");
        EXPECT_EQ(coins(), kStartCoins + (c.made ? 500 : 0));
        EXPECT_EQ(gems(), kStartGems + (c.made ? 10 : 0));

        // The reopened screen pays what is still to pay, once.
        openQuests();
        EXPECT_EQ(rowPicture(5), c.made ? "Quest_complete-hd.png" : "Quest_clearBtn-hd.png");
        // If the claim was not made, the first tap pays and the second must not; if it was made,
        // neither may pay. Both ways end at 500 coins and 10 gems over the start.
        tapRow(5);
        tapRow(5);
        EXPECT_EQ(coins(), kStartCoins + 500);
        EXPECT_EQ(gems(), kStartGems + 10);
        EXPECT_EQ(field(kDailyFile, 5, 2), "1");
    }
}

TEST_F(QuestScreenTest, AClaimThatCannotBeSavedIsToldOnceAndStaysClaimable) {
    setRecord(kDailyFile, 2, "100", "0");
    setRecord(kDailyFile, 3, "100", "0");
    openQuests();
    FullDisk full;
    setFileOps(&full);
    testing::internal::CaptureStderr();
    claim(2);
    // A second failure on another row must not raise a second notice.
    claim(3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(rowPicture(2), "Quest_clearBtn-hd.png");
    EXPECT_EQ(progress(2), "100/100");
    EXPECT_EQ(text("coinLabel"), "1000");
    EXPECT_EQ(count("effect", "coinSound.mp3"), 0u);

    // Room again: the same rows pay, once each.
    setFileOps(nullptr);
    claim(2);
    claim(3);
    tapRow(2);
    EXPECT_EQ(coins(), kStartCoins + 1000);
    EXPECT_EQ(text("coinLabel"), "2000");
    EXPECT_EQ(notices(), 1u);
}

TEST_F(QuestScreenTest, TabsSwitchBothWaysAndTheShownTabIgnoresItsButton) {
    setRecord(kDailyFile, 2, "100", "0");
    // Record 2 of the one-time file appears as row 3 of its tab.
    setRecord(kOnceFile, 2, "1", "1");
    openQuests();
    tapNode("dailyTabBtn");
    EXPECT_EQ(clicks(), 0u);
    showOnceTab();
    // The one-time tab has no progress texts, so the daily ones must be gone after the switch.
    EXPECT_EQ(node("progress2"), nullptr);
    EXPECT_EQ(rowPicture(2), "");
    EXPECT_EQ(rowPicture(3), "Quest_complete-hd.png");
    tapNode("onceTabBtn");
    // Still the one click from showOnceTab(): touching the button of the shown tab makes no sound.
    EXPECT_EQ(clicks(), 1u);
    tapNode("dailyTabBtn");
    EXPECT_EQ(picture("tabBackground"), "Quest_daily-hd_7.png");
    EXPECT_EQ(rowPicture(2), "Quest_clearBtn-hd.png");
    EXPECT_EQ(rowPicture(3), "");
    EXPECT_EQ(progress(2), "100/100");
    EXPECT_EQ(clicks(), 2u);
    // The tab buttons are touch areas only.
    EXPECT_FALSE(shown("dailyTabBtn"));
    EXPECT_FALSE(shown("onceTabBtn"));
}

TEST_F(QuestScreenTest, KoreanShowsTheKoreanTabPictures) {
    const struct {
        const char* code;
        const char* daily;
        const char* once;
    } cases[] = {
        {"kr", "Quest_daily-hd_kr_7.png", "Quest_once-hd_kr.png"},
        {"ko", "Quest_daily-hd_kr_7.png", "Quest_once-hd_kr.png"},
        {"", "Quest_daily-hd_7.png", "Quest_once-hd.png"},
        {"ko_KR", "Quest_daily-hd_7.png", "Quest_once-hd.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        start();
        sendParam1(c.code);
        openQuests();
        EXPECT_EQ(picture("tabBackground"), c.daily);
        // Tapped directly because showOnceTab() insists on the default picture. Only the exact
        // codes "kr" and "ko" select the Korean ones; "ko_KR" does not.
        tapNode("onceTabBtn");
        EXPECT_EQ(picture("tabBackground"), c.once);
    }
}

TEST_F(QuestScreenTest, TheBackButtonAndTheBackKeyOpenANewMainMenu) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        start();
        openQuests();
        // Counts the screens under the quest screen. An equal depth afterwards could also mean
        // that nothing happened, so the top screen is checked too.
        const size_t below = driver_->stackClasses().size() - 1;
        if (key)
            driver_->back();
        else
            tapNode("backBtn");
        driver_->frames(1);
        EXPECT_EQ(driver_->stackClasses().size(), below + 1);  // popped, then pushed
        EXPECT_NE(top(), "QuestLayer");
        // The back key is expected to click once, just like the button.
        EXPECT_EQ(clicks(), 1u);
    }
}

}  // namespace
