// Reading and changing single fields; short or damaged files read their new-player values.

#include "data/BossFile.h"
#include "data/CompleteFile.h"
#include "data/ItemFile.h"
#include "data/OptionFile.h"
#include "data/SoldierFile.h"
#include "data/UserFile.h"
#include "records_fixture.h"

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class FieldsTest : public SaveDirTest {};

TEST_F(FieldsTest, ShortUserFilesReadTheMissingFieldsAsANewPlayer) {
    // Holds the raw array to store and what each getter should then return. Coins sit at index 1,
    // the top stage at 2, gems at 4 and the rated flag at 5, so a file of five elements has gems
    // but reads as not rated.
    struct Case {
        PArray file;
        int coins;
        StageKey top;
        int gems;
        bool rated;
    };
    const Case cases[] = {
        {{}, 0, {1, 1}, 0, false},
        {{"Kim"}, 0, {1, 1}, 0, false},
        {{"Kim", "250", "3_7"}, 250, {3, 7}, 0, false},
        {{"Kim", "250", "3_7", "1_2_3_4", "12"}, 250, {3, 7}, 12, false},
        {{"Kim", "250", "3_7", "1_2_3_4", "12", "1"}, 250, {3, 7}, 12, true},
        // An array where a string belongs counts as missing.
        {{"Kim", PValue::array({"9"}), "2_2"}, 0, {2, 2}, 0, false},
        // A stage without two parts reads as the first stage.
        {{"Kim", "1", "7"}, 1, {1, 1}, 0, false},
    };
    for (const Case& c : cases) {
        write(kUserFile, c.file);
        const UserFile user = UserFile::load();
        SCOPED_TRACE(c.file.size());
        EXPECT_EQ(user.coins(), c.coins);
        EXPECT_EQ(user.topStage(), c.top);
        EXPECT_EQ(user.gems(), c.gems);
        EXPECT_EQ(user.isRated(), c.rated);
    }
}

TEST_F(FieldsTest, WritingPastTheEndFillsTheGapWithNewPlayerValues) {
    write(kUserFile, {"Kim", "10"});
    UserFile user = UserFile::load();
    // Gems are at index 4 and the file ends at index 1, so the gap at 2 and 3 is filled with 1_1
    // and an empty string. Without the filling, 7 would land in another field's position.
    user.setGems(7);
    ASSERT_TRUE(user.save());
    EXPECT_EQ(read(kUserFile), (PArray{"Kim", "10", "1_1", "", "7"}));

    write(kItemFile, {"2"});
    ItemFile items = ItemFile::load();
    // The same rule with other defaults: the value goes to index 4, and indexes 1 to 3 become 5, 5
    // and 0.
    items.setCannonOwned(2);
    ASSERT_TRUE(items.save());
    EXPECT_EQ(read(kItemFile), (PArray{"2", "5", "5", "0", "2"}));
}

TEST_F(FieldsTest, ChangesOnlyTheFieldsAsked) {
    write(kUserFile, {"Kim", "10", "2_5", "1_2_3_4", "3", "0"});
    UserFile user = UserFile::load();
    // A large number shows that coins are written as plain digits, with no separators or exponent.
    user.setCoins(1234567);
    ASSERT_TRUE(user.save());
    EXPECT_EQ(read(kUserFile), (PArray{"Kim", "1234567", "2_5", "1_2_3_4", "3", "0"}));
}

TEST_F(FieldsTest, TheTopStageOnlyMovesForward) {
    struct Case {
        const char* stored;
        StageKey offered;
        const char* after;
    };
    // The map is compared before the level, so 1_10 does not beat 2_5. Both parts compare as
    // numbers: as text, 10_1 would sort before 9_10 and a player could never move on to map 10.
    const Case cases[] = {
        {"2_5", {2, 6}, "2_6"},    {"2_5", {3, 1}, "3_1"},  {"2_5", {2, 5}, "2_5"},
        {"2_5", {2, 4}, "2_5"},    {"2_5", {1, 10}, "2_5"}, {"9_10", {10, 1}, "10_1"},
        {"10_1", {9, 10}, "10_1"},
    };
    for (const Case& c : cases) {
        write(kUserFile, {"Kim", "0", c.stored, "1_2_3_4", "0", "0"});
        UserFile user = UserFile::load();
        user.raiseTopStage(c.offered);
        ASSERT_TRUE(user.save());
        EXPECT_EQ(read(kUserFile)[2], PValue(c.after))
            << c.stored << " + " << c.offered.map << "_" << c.offered.level;
    }
}

TEST_F(FieldsTest, ItemsAndOptionsReadTheirNewPlayerValuesWhenMissing) {
    // Nothing has been written yet, so every value comes from the new player's defaults, and
    // existed() tells this apart from a stored file.
    const ItemFile items = ItemFile::load();
    EXPECT_FALSE(items.existed());
    EXPECT_EQ(items.shoeCount(), 5);
    EXPECT_EQ(items.lightCount(), 5);
    EXPECT_EQ(items.iceCount(), 5);
    EXPECT_EQ(items.cannonType(), 0);
    EXPECT_EQ(items.cannonOwned(), 0);

    // Only the first field is stored; the other three must fall back one by one, not as a whole.
    write(kOptionFile, {"off"});
    const OptionFile options = OptionFile::load();
    EXPECT_FALSE(options.music());
    EXPECT_TRUE(options.sound());
    EXPECT_TRUE(options.vibration());
    EXPECT_EQ(options.control(), "touch");
}

TEST_F(FieldsTest, AFlagIsOnOnlyWhenItIsExactlyOn) {
    // Case and a trailing space both matter. The empty third string is present, so it reads as
    // off, whereas a missing flag reads as on. The control field is no flag and is returned as
    // stored.
    write(kOptionFile, {"On", "on ", "", "degrees"});
    const OptionFile options = OptionFile::load();
    EXPECT_FALSE(options.music());
    EXPECT_FALSE(options.sound());
    EXPECT_FALSE(options.vibration());
    EXPECT_EQ(options.control(), "degrees");
}

TEST_F(FieldsTest, SoldierSlotsFallBackToTheNewPlayersSlot) {
    // A complete row, a row with two of its eight fields, and a string where a row belongs; the
    // later slots are missing altogether.
    write(kSoldierFile, {row({"7_2", "80", "10", "90", "3000", "4", "0", "1"}), row({"5_1", "60"}),
                         "not a record"});
    const SoldierFile soldiers = SoldierFile::load();
    EXPECT_EQ(soldiers.slot(0).toSoldierString(), "7_2/80/10/90/3000/4/0/1");
    EXPECT_EQ(soldiers.slot(0).heroType(), 7);
    EXPECT_EQ(soldiers.slot(0).heroGrade(), 2);
    // The first two fields come from the file and the other six from the new player's slot 1.
    EXPECT_EQ(soldiers.slot(1).toSoldierString(), "5_1/60/5/34/500/1/0/1");
    // A string cannot supply any field, so the whole of slot 2 is the new player's.
    EXPECT_EQ(soldiers.slot(2).toSoldierString(), "3_1/22/10/64/500/1/0/1");
    EXPECT_TRUE(soldiers.slot(3).isEmpty());
    EXPECT_TRUE(soldiers.slot(3).isUnlocked());
    EXPECT_FALSE(soldiers.slot(8).isUnlocked());
    EXPECT_TRUE(soldiers.slot(9).isEmpty());  // there is no tenth slot
}

TEST_F(FieldsTest, SoldierStringsRoundTrip) {
    const SoldierRecord hired = SoldierRecord::fromSoldierString("12_1/70/8/66/2500/1/0/1");
    EXPECT_EQ(hired.heroId, "12_1");
    EXPECT_EQ(hired.power, "8");
    EXPECT_EQ(hired.toSoldierString(), "12_1/70/8/66/2500/1/0/1");
    // A lone string has no slot to borrow defaults from, so its missing fields become 0, unlike
    // those of a short row read through slot().
    EXPECT_EQ(SoldierRecord::fromSoldierString("4_1/50").toSoldierString(), "4_1/50/0/0/0/0/0/0");

    SoldierFile soldiers = SoldierFile::load();
    soldiers.setSlot(5, hired);
    ASSERT_TRUE(soldiers.save());
    const PArray file = read(kSoldierFile);
    ASSERT_EQ(file.size(), 6u);  // slots 0..4 filled in as the new player's
    // The filler for slot 3 is not all zeros: it keeps the last field at 1, as an empty slot that
    // is unlocked.
    EXPECT_EQ(file[3], row({"0", "0", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(file[5], row({"12_1", "70", "8", "66", "2500", "1", "0", "1"}));
}

TEST_F(FieldsTest, CampaignWinsAppendRaiseAndOpenTheNextMap) {
    using Win = CompleteFile::Win;
    write(kCompleteFile, {row({"3", "1"})});
    CompleteFile complete = CompleteFile::load();
    // Map and level count from 1 and the stars come last. Two levels are stored, so level 3 is the
    // next one and is appended.
    EXPECT_EQ(complete.recordWin(1, 3, 2), Win::Appended);
    EXPECT_EQ(complete.recordWin(1, 2, 3), Win::Raised);
    EXPECT_EQ(complete.recordWin(1, 1, 2), Win::Unchanged);  // fewer stars than before
    EXPECT_EQ(complete.stars(1, 2), 3);
    EXPECT_EQ(complete.stars(1, 4), 0);
    for (int level = 4; level <= 9; ++level)
        EXPECT_EQ(complete.recordWin(1, level, 1), Win::Appended);
    EXPECT_EQ(complete.mapCount(), 1);
    // The tenth level completes the map: the result is MapFinished instead of Appended, and an
    // empty array is added for map 2.
    EXPECT_EQ(complete.recordWin(1, 10, 1), Win::MapFinished);
    EXPECT_EQ(complete.mapCount(), 2);
    EXPECT_EQ(complete.recordWin(1, 10, 3), Win::Raised);  // a replay opens nothing more
    EXPECT_EQ(complete.mapCount(), 2);
    ASSERT_TRUE(complete.save());
    // Level 2 rose from 1 to 3 and level 10 from 1 to 3, while level 1 kept its 3 against the
    // weaker win.
    EXPECT_EQ(read(kCompleteFile),
              (PArray{row({"3", "3", "2", "1", "1", "1", "1", "1", "1", "3"}), PValue::array()}));
}

TEST_F(FieldsTest, TheLastMapOpensNoSixteenth) {
    // Fourteen finished maps and a fifteenth that lacks only its tenth level, so a single win ends
    // the campaign.
    PArray maps(14, row({"3", "3", "3", "3", "3", "3", "3", "3", "3", "3"}));
    maps.push_back(row({"1", "1", "1", "1", "1", "1", "1", "1", "1"}));
    write(kCompleteFile, maps);
    CompleteFile complete = CompleteFile::load();
    // The win is still reported as finishing the map, though no further one is opened; a win on
    // map 16 changes nothing.
    EXPECT_EQ(complete.recordWin(15, 10, 2), CompleteFile::Win::MapFinished);
    EXPECT_EQ(complete.mapCount(), 15);
    EXPECT_EQ(complete.recordWin(16, 1, 3), CompleteFile::Win::Unchanged);
}

TEST_F(FieldsTest, ABossRewardIsPaidOnce) {
    write(kBossFile, {"500", "1000"});
    BossFile boss = BossFile::load();
    // Bosses count from 1, so boss 1 reads the first element. A number beyond the last boss gives
    // 0 instead of a default.
    EXPECT_EQ(boss.reward(1), 500);
    EXPECT_EQ(boss.reward(10), 30000);  // missing: the new player's reward
    EXPECT_EQ(boss.reward(16), 0);
    // Taking a reward returns it and leaves 0 in its place. The save and the fresh load show that
    // this holds across launches, not just in memory.
    EXPECT_EQ(boss.takeReward(1), 500);
    ASSERT_TRUE(boss.save());
    BossFile again = BossFile::load();
    EXPECT_EQ(again.takeReward(1), 0);
    // Reading the missing reward of boss 10 did not lengthen the file: it still has two elements.
    EXPECT_EQ(read(kBossFile), (PArray{"0", "1000"}));
}

}  // namespace
