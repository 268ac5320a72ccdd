// Save files that are not what they seem: one that would come back larger than the loader
// reads, a named pipe or a folder in a save file's place, one that cannot be opened or read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/PListCodec.h"
#include "data/SaveGroup.h"
#include "fault_ops.h"
#include "plist_fixture.h"

namespace {

class HostileFiles : public PListDirTest {
protected:
    void TearDown() override {
        ::alarm(0);
        setFileOps(nullptr);
        PListDirTest::TearDown();
    }
    // A test that blocks on a pipe fails instead of hanging the run.
    static void failIfStuck() { ::alarm(20); }
};

std::string plistOf(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>" + items +
           "</array></plist>\n";
}

TEST_F(HostileFiles, ASaveThatWouldOutgrowWhatTheLoaderReadsKeepsTheOldFile) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        // 9 bytes each, read fine; written back as "\t<string></string>\n", 19 bytes each.
        {"990 KB of empty strings", plistOf([] {
             std::string items;
             while (items.size() < 990 * 1024)
                 items += "<string/>";
             return items;
         }())},
        // An invalid byte is written back as the three bytes of U+FFFD.
        {"a name of 400 KB of invalid bytes",
         plistOf("<string>" + std::string(400 * 1024, '\xFF') + "</string><string>0</string>")},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.bytes.size(), kMaxPListBytes) << c.what;
        writeRaw("USER.plist", c.bytes);
        const PArray loaded = LoadPList("USER.plist");
        ASSERT_FALSE(loaded.empty()) << c.what;

        testing::internal::CaptureStderr();
        EXPECT_FALSE(SavePList("USER.plist", loaded)) << c.what;
        EXPECT_EQ(errno, EFBIG) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("USER.plist"), std::string::npos) << err;
        EXPECT_EQ(readRaw("USER.plist"), c.bytes) << c.what;
        EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"}) << c.what;
        EXPECT_EQ(LoadPList("USER.plist"), loaded) << c.what;
    }

    // Whatever the writer does write, the loader reads back.
    std::string bytes;
    const PArray nearTheLimit(50000, PValue(""));
    ASSERT_TRUE(encodeSaveBytes(nearTheLimit, bytes));
    bool ok = false;
    EXPECT_EQ(parsePListBytes(bytes, &ok), nearTheLimit);
    EXPECT_TRUE(ok);
    PValue deep = PValue::array();
    for (int i = 0; i < kMaxPListDepth + 1; ++i)
        deep = PValue::array({deep});
    EXPECT_FALSE(encodeSaveBytes({deep}, bytes));
    EXPECT_EQ(errno, EFBIG);
}

TEST_F(HostileFiles, ANamedPipeInASaveFilesPlaceIsNeitherWaitedForNorRead) {
    ASSERT_EQ(::mkfifo(path("USER.plist").c_str(), 0600), 0);
    failIfStuck();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hasFile("USER.plist"));
    EXPECT_EQ(LoadPList("USER.plist"), PArray{});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    // A pipe holds nothing to keep: a save takes its place.
    ASSERT_TRUE(SavePList("USER.plist", {"Kim"}));
    EXPECT_EQ(LoadPList("USER.plist"), PArray{"Kim"});
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});
}

TEST_F(HostileFiles, AFolderInASaveFilesPlaceIsLeftAlone) {
    std::filesystem::create_directories(path("USER.plist") + "/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hasFile("USER.plist"));
    EXPECT_EQ(LoadPList("USER.plist"), PArray{});
    EXPECT_FALSE(SavePList("USER.plist", {"Kim"}));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(path("USER.plist") + "/inside"));
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});
}

TEST_F(HostileFiles, AFileThatCannotBeOpenedIsLeftAsItIsAndNeverReplaced) {
    // As the superuser reads every file, the denial goes through the store's seam; the real
    // permissions are the desktop tests'.
    const std::string bytes = writePListBytes({"Kim", "1000"});
    writeRaw("USER.plist", bytes);
    const struct {
        const char* what;
        int openError;
        bool failReads;
    } cases[] = {
        {"permission denied", EACCES, false},
        {"an I/O error on read", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        writeRaw("USER.plist", bytes);
        UnreadableOps ops;
        ops.denied = {"USER.plist"};
        ops.openError = c.openError;
        ops.failReads = c.failReads;
        setFileOps(&ops);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadPList("USER.plist"), PArray{});
        EXPECT_FALSE(hasFile("USER.plist"));
        EXPECT_EQ(saveAccess("USER.plist"), SaveAccess::Unreadable);
        EXPECT_FALSE(SavePList("USER.plist", {"Lee"}));
        EXPECT_NE(FileRemove("USER.plist"), 0);
        SaveGroup group;
        group.add("USER.plist", {"Lee"});
        group.add("ITEM.plist", {"5"});
        EXPECT_FALSE(group.commit());
        const std::string err = testing::internal::GetCapturedStderr();
        setFileOps(nullptr);
        EXPECT_NE(err.find("USER.plist cannot be read"), std::string::npos) << err;
        EXPECT_EQ(readRaw("USER.plist"), bytes);
        EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});
    }
}

TEST_F(HostileFiles, ASaveFolderThatIsAFileIsNamedForWhatItIs) {
    // The folder given (or the per-user one) is a file, or lies under one.
    const std::string file = path("data");
    writeRaw("data", "not a folder");
    for (const std::string& folder : {file + "/", file + "/saves/"}) {
        SCOPED_TRACE(folder);
        engine::FileUtils::getInstance()->setWritablePath(folder);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadPList("USER.plist"), PArray{});
        EXPECT_FALSE(hasFile("USER.plist"));
        EXPECT_EQ(saveAccess("USER.plist"), SaveAccess::Missing);
        EXPECT_FALSE(SavePList("USER.plist", {"Kim"}));
        EXPECT_EQ(errno, ENOTDIR);
        SaveGroup group;
        group.add("USER.plist", {"Kim"});
        group.add("ITEM.plist", {"5"});
        EXPECT_FALSE(group.commit());
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string named = folder.size() == file.size() + 1
                                      ? file + " is a file, not a folder"
                                      : file + "/saves lies in " + file + ", which is a file";
        EXPECT_NE(err.find("the save folder " + named), std::string::npos) << err;
        EXPECT_EQ(err.find("cut short"), std::string::npos) << err;
        EXPECT_EQ(err.find("still unfinished"), std::string::npos) << err;
    }
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    EXPECT_EQ(readRaw("data"), "not a folder");
}

}  // namespace
