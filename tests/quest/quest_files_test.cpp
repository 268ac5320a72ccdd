/*
 * Checks the daily and one-time quest lists against real save files in a temporary folder, under a
 * date the tests choose. A test writes the plists in the state it needs, calls the quest code,
 * then reads the files back or compares the returned count. That count is the number of finished,
 * unclaimed quests over both lists. Daily progress is stored in its list and grows with battles,
 * while the one-time quests tested here finish from the soldier and campaign files. Most daily
 * tests call checkQuestFiles() first, because setDaily() edits a list that must already exist.
 */
#include "quest/QuestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/PList.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty save folder and a fixed day, so no list or date carries over from
// another test.
class QuestFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id, random seed and test name together keep test processes that run at the same
        // time out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("vd-quest-" + std::to_string(::getpid()) + "-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::FileUtils::getInstance()->setWritablePath(dir_.string() + "/");
        setDay(2026, 12, 22);
    }
    void TearDown() override {
        // The fixed date is state of the engine, not of this fixture, so it has to be cleared or
        // it would outlive the test.
        engine::setFixedDate(std::nullopt);
        fs::remove_all(dir_);
    }
    static void setDay(int y, int m, int d) { engine::setFixedDate(engine::LocalDate{y, m, d}); }
    // Reads field 0 of a record. The at() calls throw on a missing record or field, so a damaged
    // list fails the test instead of reading past its end.
    static std::string progress(const char* file, size_t record) {
        return LoadPList(file).at(record).items().at(0).asString();
    }
    // Replaces the whole record: progress first, claim flag last. Record numbers of the daily list
    // equal array indexes, since index 0 holds the date.
    static void setDaily(size_t record, const std::string& progress, const std::string& claimed) {
        PArray daily = LoadPList("DAILY.plist");
        daily.at(record) = PValue::array({progress, "0", claimed});
        SavePList("DAILY.plist", daily);
    }
    static PValue soldier(const std::string& heroId, const std::string& level) {
        return PValue::array({heroId, "45", "12", "48", "500", level, "0", "1"});
    }
    // Fills the first five maps, ten levels each, with `threeStarLevels` threes and then at most
    // one `lastLevel`. Maps from the sixth on are saved as empty arrays.
    static void saveComplete(int maps, int threeStarLevels, const std::string& lastLevel) {
        PArray complete;
        int placed = 0;
        for (int m = 0; m < maps; ++m) {
            std::vector<PValue> levels;
            for (int l = 0; l < 10 && m < 5; ++l) {
                if (placed < threeStarLevels) {
                    levels.emplace_back("3");
                    ++placed;
                } else if (placed == threeStarLevels && !lastLevel.empty()) {
                    levels.emplace_back(lastLevel);
                    ++placed;
                }
            }
            complete.push_back(PValue::array(levels));
        }
        SavePList("COMPLETE.plist", complete);
    }

    fs::path dir_;
};

TEST_F(QuestFiles, FirstCheckCreatesBothListsWithZeroProgressAndTodaysDate) {
    EXPECT_EQ(quest::checkQuestFiles(), 0);
    const PArray daily = LoadPList("DAILY.plist");
    ASSERT_EQ(daily.size(), 6u);
    // Month, day and year run together: 22 December 2026 gives "12222026".
    EXPECT_EQ(daily[0].asString(), "12222026");
    for (size_t r = 1; r <= 5; ++r)
        EXPECT_EQ(daily[r], PValue::array({"0", "0", "0"}));
    const PArray once = LoadPList("ONCE.plist");
    // No date entry here, so the five records start at index 0.
    ASSERT_EQ(once.size(), 5u);
    for (const PValue& record : once)
        EXPECT_EQ(record, PValue::array({"0", "0", "0"}));
}

TEST_F(QuestFiles, NewDayEmptiesTheDailyListAndTheSameDayKeepsIt) {
    quest::checkQuestFiles();
    setDaily(5, "3500", "0");
    EXPECT_EQ(quest::checkQuestFiles(), 1);  // same day: finished and claimable
    EXPECT_EQ(progress("DAILY.plist", 5), "3500");

    setDay(2026, 12, 23);
    // The stored date no longer matches, so the finished quest is emptied before counting and its
    // unclaimed reward is gone.
    EXPECT_EQ(quest::checkQuestFiles(), 0);
    EXPECT_EQ(progress("DAILY.plist", 5), "0");
    EXPECT_EQ(LoadPList("DAILY.plist")[0].asString(), "12232026");

    // A clock set back a day also starts over.
    setDaily(2, "40", "0");
    // The list now bears 23 December. Emptying it on the 22nd shows that any different date
    // counts, not just a later one.
    setDay(2026, 12, 22);
    quest::checkQuestFiles();
    EXPECT_EQ(progress("DAILY.plist", 2), "0");
}

// Today's list with one record damaged used to be made afresh whole: the other quests lost
// their progress, and the rewards already taken could be claimed a second time.
TEST_F(QuestFiles, ADamagedRecordOfTodaysListLeavesTheOthersAsTheyWere) {
    quest::checkQuestFiles();
    setDaily(1, "1", "1");    // claimed
    setDaily(2, "100", "0");  // claimable
    setDaily(5, "1200", "0");
    PArray daily = LoadPList("DAILY.plist");
    daily[3] = PValue("x");                   // no record at all
    daily[4] = PValue::array({PValue("1")});  // lost its last two fields
    ASSERT_TRUE(SavePList("DAILY.plist", daily));

    EXPECT_EQ(quest::checkQuestFiles(), 2);  // record 2, and record 4 (finished, flag "0")
    const PArray repaired = LoadPList("DAILY.plist");
    EXPECT_EQ(repaired[1], PValue::array({"1", "0", "1"}));
    EXPECT_EQ(repaired[2], PValue::array({"100", "0", "0"}));
    EXPECT_EQ(repaired[3], PValue::array({"0", "0", "0"}));
    EXPECT_EQ(repaired[4], PValue::array({"1", "0", "0"}));
    EXPECT_EQ(repaired[5], PValue::array({"1200", "0", "0"}));
    EXPECT_EQ(quest::dailyState(quest::todaysDailyList(), 1), quest::QuestState::Claimed);

    // A battle's kills land on the repaired list too.
    daily[3] = PValue::array({PValue("7")});
    // `daily` is still the copy from before the repair, so record 4 is damaged again as well.
    // Record 3 keeps its 7 and gains 3 kills, giving 10; record 5 goes from 1200 to 1210.
    ASSERT_TRUE(SavePList("DAILY.plist", daily));
    quest::addBattleToDailyQuests(2, 3, 10);
    EXPECT_EQ(progress("DAILY.plist", 1), "1");
    EXPECT_EQ(progress("DAILY.plist", 3), "10");
    EXPECT_EQ(progress("DAILY.plist", 5), "1210");
}

TEST_F(QuestFiles, BattleKillsAreCappedPerRecord) {
    quest::checkQuestFiles();
    struct Case {
        int kills1_4, kills1_5, all;
        const char *want2, *want3, *want5;
    };
    // The cases build on each other, as the list is not reset between them. In the last one record
    // 3 goes from 7 to 207 and is cut to 100, and record 5 from 142 to 4142 and is cut to 3500.
    const Case cases[] = {
        {130, 0, 130, "100", "0", "130"},  // 130 kills of "1_4" stop at 100
        {5, 7, 12, "100", "7", "142"},     // the next battle leaves it at 100
        {0, 200, 4000, "100", "100", "3500"},
    };
    for (const Case& c : cases) {
        quest::addBattleToDailyQuests(c.kills1_4, c.kills1_5, c.all);
        EXPECT_EQ(progress("DAILY.plist", 2), c.want2);
        EXPECT_EQ(progress("DAILY.plist", 3), c.want3);
        EXPECT_EQ(progress("DAILY.plist", 5), c.want5);
    }
    // Kills leave records 1 and 4 alone.
    EXPECT_EQ(progress("DAILY.plist", 1), "0");
    EXPECT_EQ(progress("DAILY.plist", 4), "0");
}

TEST_F(QuestFiles, BattleWithoutADailyListStartsOneInsteadOfLosingTheKills) {
    ASSERT_FALSE(hasFile("DAILY.plist"));
    quest::addBattleToDailyQuests(3, 4, 9);
    EXPECT_EQ(progress("DAILY.plist", 2), "3");
    EXPECT_EQ(progress("DAILY.plist", 3), "4");
    EXPECT_EQ(progress("DAILY.plist", 5), "9");
}

TEST_F(QuestFiles, ClaimedOrUnfinishedQuestsAreNotCounted) {
    quest::checkQuestFiles();
    setDaily(2, "100", "1");  // finished, claimed
    setDaily(3, "99", "0");   // unfinished
    setDaily(4, "1", "0");    // finished
    // Only record 4 counts: 2 is already claimed and 3 is one short of 100.
    EXPECT_EQ(quest::checkQuestFiles(), 1);
    // A claim flag that is neither "0" nor "1" (a damaged file) offers no reward.
    setDaily(4, "1", "");
    setDaily(5, "3500", "2");
    EXPECT_EQ(quest::checkQuestFiles(), 0);
}

TEST_F(QuestFiles, DamagedProgressNearTheIntLimitStaysAtTheCap) {
    quest::checkQuestFiles();
    // This is the largest 32-bit int, so adding even one kill before applying the cap would
    // overflow.
    setDaily(2, "2147483647", "0");
    setDaily(5, "2147483647", "0");
    quest::addBattleToDailyQuests(1, 0, 1);
    EXPECT_EQ(progress("DAILY.plist", 2), "100");
    EXPECT_EQ(progress("DAILY.plist", 5), "3500");
}

TEST_F(QuestFiles, SoldierCountsSkipEmptySlots) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> slots;  // heroId, level
        int special, maxed;
    };
    // A slot with hero id "0" is empty and its level is ignored, even a "9". Level 9 counts as
    // maxed and 8 does not; "4_2" can be maxed but is not special.
    const Case cases[] = {
        {{{"1_2", "1"}, {"2_2", "3"}, {"5_2", "9"}}, 3, 1},
        {{{"0", "9"}, {"4_2", "9"}, {"1_1", "8"}}, 0, 1},
        {{{"6_2", "1"}, {"3_2", "1"}, {"0", "0"}}, 2, 0},
    };
    for (const Case& c : cases) {
        PArray soldiers;
        for (const auto& [id, level] : c.slots)
            soldiers.push_back(soldier(id, level));
        while (soldiers.size() < 9)
            soldiers.push_back(soldier("0", "0"));
        SavePList("SOLDIER.plist", soldiers);
        const quest::SoldierCounts got = quest::countSoldiers();
        EXPECT_EQ(got.special, c.special);
        EXPECT_EQ(got.maxed, c.maxed);
    }
}

TEST_F(QuestFiles, StarTotalOfTheFirstFiveMaps) {
    struct Case {
        int maps, threeStars;
        std::string last;
        int want;
    };
    // Fifty levels of three stars make 150. With 49 of them the expected total is 49 * 3 = 147, so
    // the two-star level adds nothing. Fewer than six map arrays give 0, although the five present
    // are full.
    const Case cases[] = {
        {6, 50, "", 150},
        {6, 49, "2", 147},  // one two-star level
        {5, 50, "", 0},     // only five map arrays
        {15, 50, "", 150},
    };
    for (const Case& c : cases) {
        saveComplete(c.maps, c.threeStars, c.last);
        EXPECT_EQ(quest::campaignStarTotal(), c.want) << c.maps << " maps, " << c.threeStars;
    }
}

TEST_F(QuestFiles, OneTimeQuestsFinishFromTheSaveFiles) {
    quest::checkQuestFiles();
    // Three special soldiers finish one-time record 4. No COMPLETE.plist exists yet, so record 3
    // stays unfinished.
    PArray soldiers = {soldier("1_2", "1"), soldier("2_2", "1"), soldier("5_2", "1")};
    while (soldiers.size() < 9)
        soldiers.push_back(soldier("0", "0"));
    SavePList("SOLDIER.plist", soldiers);
    EXPECT_EQ(quest::checkQuestFiles(), 1);  // record 4

    saveComplete(6, 50, "");
    EXPECT_EQ(quest::checkQuestFiles(), 2);  // and record 3

    PArray once = LoadPList("ONCE.plist");
    // Progress stays "0" in both records: the claim flag alone takes them out of the count,
    // although the save files still meet their goals.
    once[3] = PValue::array({"0", "0", "1"});
    once[4] = PValue::array({"0", "0", "1"});
    SavePList("ONCE.plist", once);
    EXPECT_EQ(quest::checkQuestFiles(), 0);  // both claimed: the plain quest animation
}

}  // namespace
