// The files a new player starts with, compared value by value.

#include <filesystem>
#include <fstream>

#include "data/SaveFiles.h"
#include "data/UserSelect.h"
#include "fault_ops.h"
#include "records_fixture.h"

namespace {

// The tests make a new player in a fresh save directory and compare the resulting files with
// expected arrays. Scripted random draws make the player id predictable. The later tests start
// from what an earlier player left behind, from a damaged file, or from file operations that fail
// on purpose, and check which files are kept, replaced or put back. The six files are saved as one
// group, so a failure at one of them must leave them all as they were.
class NewPlayerTest : public SaveDirTest {};

// Nine rows of eight strings. The fourth row differs from the empty ones only in its last value,
// so a comparison by row count alone would miss it.
const PArray kSoldiers = {
    row({"1_1", "45", "12", "48", "500", "1", "0", "1"}),
    row({"2_1", "54", "5", "34", "500", "1", "0", "1"}),
    row({"3_1", "22", "10", "64", "500", "1", "0", "1"}),
    row({"0", "0", "0", "0", "0", "0", "0", "1"}),
    row({"0", "0", "0", "0", "0", "0", "0", "0"}),
    row({"0", "0", "0", "0", "0", "0", "0", "0"}),
    row({"0", "0", "0", "0", "0", "0", "0", "0"}),
    row({"0", "0", "0", "0", "0", "0", "0", "0"}),
    row({"0", "0", "0", "0", "0", "0", "0", "0"}),
};
const PArray kBoss = {"500",   "1000",  "1500",  "2000",  "3000",  "5000",  "10000", "15000",
                      "20000", "30000", "30000", "30000", "30000", "30000", "30000"};

TEST_F(NewPlayerTest, CreatesEveryFileWithItsNewPlayerValues) {
    // Each draw is taken modulo 10000: 10417 gives 417 and 4294967295 gives 7295. The last is the
    // largest 32-bit value, which would turn negative if it were handled as a signed number.
    engine::setRandomSource(engine::makeScriptedRandom({10417, 9031, 26, 4294967295u}));
    ASSERT_TRUE(UserSelect::makeNewPlayer("Kim"));

    EXPECT_EQ(read(kUserFile), (PArray{"Kim", "0", "1_1", "417_9031_26_7295", "0", "0"}));
    EXPECT_EQ(read(kSoldierFile), kSoldiers);
    // The file holds one empty inner array, which is not the same as an empty file.
    EXPECT_EQ(read(kCompleteFile), (PArray{PValue::array()}));
    EXPECT_EQ(read(kBossFile), kBoss);
    EXPECT_EQ(read(kItemFile), (PArray{"5", "5", "5", "0", "0"}));
    EXPECT_EQ(read(kOptionFile), (PArray{"on", "on", "on", "touch"}));
    // The quests come with the main menu and the tutorial file with the tutorial's end.
    EXPECT_EQ(files(), (std::vector<std::string>{"BOSS.plist", "COMPLETE.plist", "ITEM.plist",
                                                 "OPTION.plist", "SOLDIER.plist", "USER.plist"}));
}

TEST_F(NewPlayerTest, KeepsTheSettingsAndOverwritesItemsAndBossRewardsOfAnEarlierPlayer) {
    // Every file written here differs from the new player's values, so keeping and overwriting can
    // be told apart. Unlike in the next test, no damaged USER.plist has been set aside.
    write(kOptionFile, {"off", "on", "off", "degrees"});
    write(kItemFile, {"1", "0", "9", "3", "3"});
    write(kBossFile, {"0", "0", "1500"});
    write(kTutorialFile, {"1"});
    ASSERT_TRUE(UserSelect::makeNewPlayer("Lee"));

    EXPECT_EQ(read(kOptionFile), (PArray{"off", "on", "off", "degrees"}));
    EXPECT_EQ(read(kItemFile), (PArray{"5", "5", "5", "0", "0"}));
    EXPECT_EQ(read(kBossFile), kBoss);
    EXPECT_EQ(read(kUserFile)[0], PValue("Lee"));
}

// The name entry also opens when USER.plist could not be read (it is set aside): that player's
// soldiers, stars, boss rewards and items used to be overwritten with a new player's.
TEST_F(NewPlayerTest, APlayerWhoseUserFileCouldNotBeReadKeepsWhatTheOtherFilesHold) {
    PArray soldiers = kSoldiers;
    // One row is changed from the defaults, otherwise kept soldiers would look the same as new
    // ones.
    soldiers[1] = row({"2_2", "150", "5", "65", "50000", "9", "0", "1"});
    // Two maps, the second with three levels played: the furthest stage becomes map 2, level 3 +
    // 1, which is the "2_4" expected below.
    const PArray complete = {PValue::array(std::vector<PValue>(10, PValue("3"))),
                             row({"3", "1", "2"})};
    write(kSoldierFile, soldiers);
    write(kCompleteFile, complete);
    write(kBossFile, {"0", "1000", "1500"});
    write(kItemFile, {"1", "0", "9", "3", "3"});
    {
        std::ofstream damaged(dir_ + kUserFile, std::ios::binary);
        damaged << "<plist><array><string>Kim</string><string>12";
    }
    testing::internal::CaptureStderr();
    // Reading is what moves the damaged file away, so makeNewPlayer then finds no USER.plist but
    // the one set aside.
    EXPECT_TRUE(read(kUserFile).empty());  // set aside as USER.plist.corrupt
    testing::internal::GetCapturedStderr();
    engine::setRandomSource(engine::makeScriptedRandom({1, 2, 3, 4}));
    ASSERT_TRUE(UserSelect::makeNewPlayer("Lee"));

    // A new name and identity, the next level of the last map opened as the furthest stage.
    EXPECT_EQ(read(kUserFile), (PArray{"Lee", "0", "2_4", "1_2_3_4", "0", "0"}));
    EXPECT_EQ(read(kSoldierFile), soldiers);
    EXPECT_EQ(read(kCompleteFile), complete);
    EXPECT_EQ(read(kBossFile), (PArray{"0", "1000", "1500"}));
    EXPECT_EQ(read(kItemFile), (PArray{"1", "0", "9", "3", "3"}));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "USER.plist.corrupt"));

    // Of such a player's files, one that cannot be read either is made new.
    {
        std::ofstream damaged(dir_ + kBossFile, std::ios::binary);
        damaged << "<plist><arr";
    }
    testing::internal::CaptureStderr();
    ASSERT_TRUE(UserSelect::makeNewPlayer("Lee"));
    testing::internal::GetCapturedStderr();
    // Only the unreadable file falls back to the defaults. The soldiers survive this second call
    // too, although USER.plist is readable again by now.
    EXPECT_EQ(read(kBossFile), kBoss);
    EXPECT_EQ(read(kSoldierFile), soldiers);
}

TEST_F(NewPlayerTest, UserIdIsFourNumbersBelowTenThousandWithoutLeadingZeros) {
    struct Case {
        std::vector<uint32_t> draws;
        const char* id;
    };
    // The second case sits on the limit: 9999 stays, 10000 becomes 0 and 10001 becomes 1, not
    // 0001.
    const Case cases[] = {
        {{0, 0, 0, 0}, "0_0_0_0"},
        {{9999, 10000, 10001, 20007}, "9999_0_1_7"},
        {{4294967295u, 123456789, 5, 70}, "7295_6789_5_70"},
    };
    for (const Case& c : cases) {
        // One id uses up four draws, so each case gets a script of its own.
        engine::setRandomSource(engine::makeScriptedRandom(c.draws));
        EXPECT_EQ(newplayer::userId(), c.id);
    }
}

TEST_F(NewPlayerTest, AnEighteenCharacterKoreanNameIsStoredWhole) {
    // These 18 characters take 54 bytes in UTF-8; a limit counted in bytes would cut the name
    // after the sixth.
    const std::string name = "가나다라마바사아자차카타파하가나다라";
    ASSERT_TRUE(UserSelect::makeNewPlayer(name));
    EXPECT_EQ(read(kUserFile)[0], PValue(name));
}

}  // namespace

namespace {

TEST_F(NewPlayerTest, AFailedSaveLeavesNoPlayerBehind) {
    // A directory in the way makes the soldier file impossible to write.
    std::filesystem::create_directories(std::filesystem::path(dir_) / kSoldierFile / "x");
    EXPECT_FALSE(UserSelect::makeNewPlayer("Kim"));
    // USER.plist alone would pass for a player at the next start, one without soldiers.
    EXPECT_FALSE(hasFile(kUserFile));
}

TEST_F(NewPlayerTest, AFailedSaveAtAnyFileLeavesAnEarlierPlayerAsHeWas) {
    // Only two of the six files exist beforehand, so undoing means restoring these two and
    // removing the other four.
    const PArray earlier = {"Lee", "4000", "5_2", "1_2_3_4", "20", "1"};
    write(kUserFile, earlier);
    write(kBossFile, {"0", "0"});
    // The writes of the six files, the intent's, and the renames of the six files.
    const struct {
        Call call;
        // Counted from 1 within the kind of call. Write 7 is the intent's and rename 1 puts the
        // intent in place, so renames 2 to 7 are the six files; when rename 7 fails, five files
        // have already been replaced and must go back.
        int nth;
    } failures[] = {{Call::Write, 1},  {Call::Write, 4},  {Call::Write, 7},
                    {Call::Rename, 2}, {Call::Rename, 5}, {Call::Rename, 7}};
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(callName(f.call)) + " #" + std::to_string(f.nth));
        FaultyOps ops;
        ops.failing = f.call;
        ops.nth = f.nth;
        ops.error = ENOSPC;
        setFileOps(&ops);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(UserSelect::makeNewPlayer("Kim"));
        testing::internal::GetCapturedStderr();
        // The real file operations must be back before the checks read anything, and ops ends with
        // this round of the loop.
        setFileOps(nullptr);
        EXPECT_EQ(read(kUserFile), earlier);
        EXPECT_EQ(read(kBossFile), (PArray{"0", "0"}));
        EXPECT_EQ(files(), (std::vector<std::string>{"BOSS.plist", "USER.plist"}));
    }
}

TEST_F(NewPlayerTest, ANameLongerThanTheFieldTakesIsCut) {
    ASSERT_TRUE(UserSelect::makeNewPlayer("abcdefghijklmnopqrstuvwxyz"));
    // The limit of 18 counts characters: 26 letters lose eight, and the 20 Korean characters below
    // lose two without one being split.
    EXPECT_EQ(read(kUserFile)[0], PValue("abcdefghijklmnopqr"));
    ASSERT_TRUE(UserSelect::makeNewPlayer("가나다라마바사아자차카타파하가나다라마바"));
    EXPECT_EQ(read(kUserFile)[0], PValue("가나다라마바사아자차카타파하가나다라"));
}

}  // namespace
