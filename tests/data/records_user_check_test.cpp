// The start-up repair of save files written by older versions.

#include <fstream>
#include <map>

#include "data/SaveFiles.h"
#include "data/UserCheck.h"
#include "fault_ops.h"
#include "records_fixture.h"

namespace {

using Files = std::map<std::string, PArray>;

// Each case is a folder before the start-up check, the folder expected after it and the answer the
// check should give. The parameterized test writes the first, runs checkSaveFiles and compares
// both the contents and the list of names, so a file too many fails as well as a wrong value. The
// tests after the table cover what it cannot express: a second run, damaged files, a rename that
// fails halfway and a repair too big to be saved.
struct RepairCase {
    const char* what;
    Files before;
    Files after;  // every file of the directory afterwards
    bool hasPlayer;
};

// The same five values a new player gets; a missing ITEM.plist is filled with them even when there
// is no player.
const PArray kItems = {"5", "5", "5", "0", "0"};

class UserCheckTest : public SaveDirTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(UserCheckTest, BringsTheFilesUpToDate) {
    const RepairCase& c = GetParam();
    for (const auto& [name, contents] : c.before)
        write(name, contents);

    EXPECT_EQ(checkSaveFiles(), c.hasPlayer);

    // The map hands out its names in sorted order, which is the order files() is compared in.
    std::vector<std::string> expectedNames;
    for (const auto& [name, contents] : c.after) {
        expectedNames.push_back(name);
        EXPECT_EQ(read(name), contents) << name;
    }
    EXPECT_EQ(files(), expectedNames);
}

// The number of values tells the age of a file. Four items get a copy of the fourth appended, so
// 3, 2, 7, 2 becomes 3, 2, 7, 2, 2. A user of four or five fields without TUTORAIL.plist is filled
// up with "0" to six, and ADs.plist and TUTORAIL.plist are created; with that file present, four
// fields only become five. Other lengths are left alone, and even three user fields still count as
// a player.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserCheckTest,
    ::testing::Values(
        RepairCase{"fresh install: only the items appear", {}, {{"ITEM.plist", kItems}}, false},
        RepairCase{"four items: the cannon in use becomes the owned one",
                   {{"ITEM.plist", {"3", "2", "7", "2"}}},
                   {{"ITEM.plist", {"3", "2", "7", "2", "2"}}},
                   false},
        RepairCase{"three items are left alone",
                   {{"ITEM.plist", {"3", "2", "7"}}},
                   {{"ITEM.plist", {"3", "2", "7"}}},
                   false},
        RepairCase{"five items are left alone",
                   {{"ITEM.plist", {"1", "2", "3", "1", "3"}}},
                   {{"ITEM.plist", {"1", "2", "3", "1", "3"}}},
                   false},
        RepairCase{"four user fields, no tutorial: gems and review state, tutorial skipped",
                   {{"USER.plist", {"Kim", "120", "2_3", "1_2_3_4"}}, {"ITEM.plist", kItems}},
                   {{"ADs.plist", {"1"}},
                    {"ITEM.plist", kItems},
                    {"TUTORAIL.plist", {"1"}},
                    {"USER.plist", {"Kim", "120", "2_3", "1_2_3_4", "0", "0"}}},
                   true},
        RepairCase{"four user fields after the tutorial: only the gems",
                   {{"USER.plist", {"Kim", "120", "2_3", "1_2_3_4"}},
                    {"TUTORAIL.plist", {"1"}},
                    {"ITEM.plist", kItems}},
                   {{"ITEM.plist", kItems},
                    {"TUTORAIL.plist", {"1"}},
                    {"USER.plist", {"Kim", "120", "2_3", "1_2_3_4", "0"}}},
                   true},
        RepairCase{"five user fields, no tutorial: review state, tutorial skipped",
                   {{"USER.plist", {"Kim", "5", "1_4", "9_9_9_9", "7"}}},
                   {{"ADs.plist", {"1"}},
                    {"ITEM.plist", kItems},
                    {"TUTORAIL.plist", {"1"}},
                    {"USER.plist", {"Kim", "5", "1_4", "9_9_9_9", "7", "0"}}},
                   true},
        RepairCase{
            "a current player before the tutorial keeps the tutorial ahead",
            {{"USER.plist", {"Kim", "0", "1_1", "1_2_3_4", "0", "0"}}},
            {{"ITEM.plist", kItems}, {"USER.plist", {"Kim", "0", "1_1", "1_2_3_4", "0", "0"}}},
            true},
        RepairCase{"a user file of three fields is not guessed at",
                   {{"USER.plist", {"Kim", "0", "1_1"}}},
                   {{"ITEM.plist", kItems}, {"USER.plist", {"Kim", "0", "1_1"}}},
                   true},
        // It names nobody: a title waiting for a touch would ignore every touch.
        RepairCase{"an empty user file is no player: the name entry makes one",
                   {{"USER.plist", {}}},
                   {{"ITEM.plist", kItems}, {"USER.plist", {}}},
                   false}),
    [](const ::testing::TestParamInfo<RepairCase>& info) {
        // Test names may hold only letters, digits and underscores, so the texts in what, with
        // their spaces and colons, cannot serve; the index does.
        return "case" + std::to_string(info.index);
    });

TEST_F(SaveDirTest, TheRepairRunsOnceAndThenChangesNothing) {
    // Both repairs are due here: the user grows from four to six fields and the items from four to
    // five. Applied again to their own results they would keep adding values.
    write(kUserFile, {"Kim", "120", "2_3", "1_2_3_4"});
    write(kItemFile, {"3", "2", "7", "2"});
    ASSERT_TRUE(checkSaveFiles());
    // Taken after the first run, since only the difference between the two runs matters here.
    const PArray user = read(kUserFile), items = read(kItemFile);
    ASSERT_TRUE(checkSaveFiles());
    EXPECT_EQ(read(kUserFile), user);
    EXPECT_EQ(read(kItemFile), items);
}

TEST_F(SaveDirTest, AnUnreadableItemFileIsSetAsideAndStartsAgainFromTheDefaults) {
    {
        // The inner block closes the stream, so the bytes are on disk before the check reads them.
        std::ofstream garbage(std::filesystem::path(dir_) / kItemFile, std::ios::binary);
        garbage << "<plist><array><string>5</str";
    }
    // False because there is no USER.plist; the damaged items have no part in the answer.
    EXPECT_FALSE(checkSaveFiles());
    EXPECT_EQ(read(kItemFile), kItems);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir_) / "ITEM.plist.corrupt"));
}

TEST_F(SaveDirTest, AnUnreadableUserFileIsSetAsideAndCountsAsNoPlayer) {
    write(kItemFile, kItems);
    {
        std::ofstream garbage(std::filesystem::path(dir_) / kUserFile, std::ios::binary);
        garbage << "<plist><array><string>Kim</str";
    }
    EXPECT_FALSE(checkSaveFiles());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir_) / "USER.plist.corrupt"));
    // The tutorial is marked as done only for an old player, and a file that cannot be read does
    // not prove one.
    EXPECT_FALSE(hasFile(kTutorialFile));
}

TEST_F(SaveDirTest, AnOldPlayersThreeFilesAreRepairedTogetherOrNotAtAll) {
    // The items are complete already, so the user's three files are the only save and the count of
    // renames starts with their intent.
    write(kItemFile, kItems);
    write(kUserFile, {"Kim", "5", "1_4", "9_9_9_9", "7"});
    // The rename of the second of the three files fails: the first is put back.
    FaultyOps ops;
    ops.failing = Call::Rename;
    ops.nth = 3;  // the intent, USER.plist, then ADs.plist
    ops.error = EIO;
    setFileOps(&ops);
    testing::internal::CaptureStderr();
    // The answer says whether there is a player, not whether the repair worked: the five old
    // fields are still readable.
    EXPECT_TRUE(checkSaveFiles());
    testing::internal::GetCapturedStderr();
    setFileOps(nullptr);
    EXPECT_EQ(read(kUserFile), (PArray{"Kim", "5", "1_4", "9_9_9_9", "7"}));
    EXPECT_EQ(files(), (std::vector<std::string>{"ITEM.plist", "USER.plist"}));

    // The next start tries again.
    EXPECT_TRUE(checkSaveFiles());
    // The undone attempt left no TUTORAIL.plist behind, so the player is again taken for one from
    // before the tutorial and gets the whole repair.
    EXPECT_EQ(read(kUserFile), (PArray{"Kim", "5", "1_4", "9_9_9_9", "7", "0"}));
    EXPECT_EQ(files(), (std::vector<std::string>{"ADs.plist", "ITEM.plist", "TUTORAIL.plist",
                                                 "USER.plist"}));
}

TEST_F(SaveDirTest, ARepairThatWouldOutgrowWhatTheLoaderReadsKeepsThePlayerAsHeIs) {
    write(kItemFile, kItems);
    // Four fields, the name 400 KB of bytes that are no UTF-8: written back, each would take
    // three bytes and the file would be past what the loader reads.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" +
        std::string(400 * 1024, '\xFF') +
        "</string><string>120</string><string>2_3</string><string>1_2_3_4</string></array>"
        "</plist>\n";
    // The name is 409600 bytes as it stands, which the loader still accepts, but 1228800 once each
    // byte has become three. Written raw, so that the invalid bytes reach the disk unchanged.
    std::ofstream(std::filesystem::path(dir_) / kUserFile, std::ios::binary) << file;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(checkSaveFiles());
    testing::internal::GetCapturedStderr();
    std::ifstream in(std::filesystem::path(dir_) / kUserFile, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared byte for byte: the file must not have been rewritten at all, not even with equal
    // values.
    EXPECT_EQ(after, file);
    // The two small files would have fitted, but they belong to the same group and must not appear
    // without the user's.
    EXPECT_EQ(files(), (std::vector<std::string>{"ITEM.plist", "USER.plist"}));
}

}  // namespace
