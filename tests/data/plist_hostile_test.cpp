// Save files that are not what they seem: one that would come back larger than the loader
// reads, a named pipe or a folder in a save file's place, one that cannot be opened.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/PListCodec.h"
#include "plist_fixture.h"

namespace {

class HostileFiles : public PListDirTest {
protected:
    void TearDown() override {
        ::alarm(0);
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

TEST_F(HostileFiles, AFileThatCannotBeOpenedIsSetAsideInsteadOfOverwritten) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser opens every file";
    ASSERT_TRUE(SavePList("USER.plist", {"Kim", "1000"}));
    ASSERT_EQ(::chmod(path("USER.plist").c_str(), 0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPList("USER.plist"), PArray{});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist.corrupt"});
    ::chmod(path("USER.plist.corrupt").c_str(), 0600);
    bool parsed = false;
    EXPECT_EQ(parsePListBytes(readRaw("USER.plist.corrupt"), &parsed), (PArray{"Kim", "1000"}));
}

}  // namespace
