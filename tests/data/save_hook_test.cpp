// The after-save hook, from which the browser build copies its save folder into IndexedDB: it
// runs after every save, group of saves, removal and recovered group, and whenever it runs the
// folder is whole: no temporary or intent file, and the files of a group all old or all new.
// A copy taken from the hook can therefore never hold half a group.

#include <gtest/gtest.h>

#include <map>

#include "data/FileOps.h"
#include "data/PListCodec.h"
#include "data/SaveGroup.h"
#include "engine/platform/SaveHook.h"
#include "fault_ops.h"
#include "plist_fixture.h"

namespace {

class SaveHookTest : public PListDirTest {
protected:
    void SetUp() override {
        PListDirTest::SetUp();
        engine::setAfterSaveHook([this] { copies_.push_back(copyFolder()); });
    }
    void TearDown() override {
        engine::setAfterSaveHook(nullptr);
        setFileOps(nullptr);
        PListDirTest::TearDown();
    }

    // What the browser would store: every file with its bytes.
    std::map<std::string, std::string> copyFolder() const {
        std::map<std::string, std::string> folder;
        for (const std::string& name : files())
            folder[name] = readRaw(name);
        return folder;
    }

    static PArray version(const std::string& file, int n) {
        return PArray{file, format_string("%d", n)};
    }
    // The version `file` holds in a copy, or -1 when it is missing or not whole.
    static int versionIn(const std::map<std::string, std::string>& copy, const std::string& file) {
        const auto it = copy.find(file);
        if (it == copy.end())
            return -1;
        bool ok = false;
        const PArray values = parsePListBytes(it->second, &ok);
        return ok && values.size() == 2 ? values[1].asInt() : -1;
    }
    static bool commitGroup(int n) {
        SaveGroup group;
        for (const char* file : {"USER.plist", "BOSS.plist", "SOLDIER.plist"})
            group.add(file, version(file, n));
        return group.commit();
    }
    // Every copy holds the three files of the group at one version (or none of them).
    void expectWholeCopies() const {
        for (const auto& copy : copies_) {
            for (const auto& [name, bytes] : copy)
                EXPECT_FALSE(isTemporarySaveName(name) || name == kSaveGroupIntent)
                    << name << " in a copy";
            const int n = versionIn(copy, "USER.plist");
            EXPECT_EQ(versionIn(copy, "BOSS.plist"), n);
            EXPECT_EQ(versionIn(copy, "SOLDIER.plist"), n);
        }
    }

    std::vector<std::map<std::string, std::string>> copies_;
};

TEST_F(SaveHookTest, RunsAfterASaveWithTheNewFileInPlace) {
    ASSERT_TRUE(SavePList("OPTION.plist", PArray{"on", "on", "on", "touch"}));
    ASSERT_EQ(copies_.size(), 1u);
    EXPECT_EQ(copies_.back().size(), 1u);
    EXPECT_EQ(copies_.back().count("OPTION.plist"), 1u);
}

TEST_F(SaveHookTest, RunsAfterAGroupWithEveryFileNew) {
    ASSERT_TRUE(commitGroup(1));
    ASSERT_TRUE(commitGroup(2));
    ASSERT_FALSE(copies_.empty());
    EXPECT_EQ(versionIn(copies_.back(), "USER.plist"), 2);
    expectWholeCopies();
}

TEST_F(SaveHookTest, AGroupThatFailsHalfwayLeavesTheOldFilesInItsCopy) {
    ASSERT_TRUE(commitGroup(1));
    // Each of the group's renames in turn fails: the group is put back, and the copy says so.
    for (int nth = 1; nth <= 3; ++nth) {
        FaultyOps ops;
        ops.failing = Call::Rename;
        ops.nth = nth;
        setFileOps(&ops);
        copies_.clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(commitGroup(2));
        testing::internal::GetCapturedStderr();
        setFileOps(nullptr);
        SCOPED_TRACE(nth);
        ASSERT_FALSE(copies_.empty());
        EXPECT_EQ(versionIn(copies_.back(), "USER.plist"), 1);
        expectWholeCopies();
    }
}

TEST_F(SaveHookTest, RunsAfterARemovalAndAfterARecoveredGroup) {
    ASSERT_TRUE(commitGroup(1));
    copies_.clear();
    ASSERT_EQ(FileRemove("BOSS.plist"), 0);
    ASSERT_EQ(copies_.size(), 1u);
    EXPECT_EQ(copies_.back().count("BOSS.plist"), 0u);

    // A group cut short after its intent: the next look at the folder finishes it, then runs
    // the hook.
    ASSERT_TRUE(commitGroup(2));
    FaultyOps ops;
    ops.failing = Call::Unlink;
    ops.nth = 1;
    ops.failCount = 1000;  // the intent cannot be removed: the group stays to be finished
    setFileOps(&ops);
    testing::internal::CaptureStderr();
    commitGroup(3);
    setFileOps(nullptr);
    copies_.clear();
    EXPECT_NE(recoverSaveGroup(), GroupRecovery::Stuck);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(copies_.empty());
    EXPECT_EQ(versionIn(copies_.back(), "USER.plist"), 3);
    expectWholeCopies();
}

}  // namespace
