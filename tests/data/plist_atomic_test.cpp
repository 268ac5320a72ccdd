// Saves never lose data: failures at every file-system call leave the old file as it was, and
// a process killed at any moment while saving leaves either the previous or the new contents.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/PListCodec.h"
#include "engine/platform/Random.h"
#include "fault_ops.h"
#include "plist_fixture.h"

namespace {

class AtomicSave : public PListDirTest {
protected:
    void TearDown() override {
        setFileOps(nullptr);
        PListDirTest::TearDown();
    }
    // A file large enough to need many short writes.
    static PArray contents(int variant) { return realisticUserFile(variant); }
};

}  // namespace

TEST_F(AtomicSave, AFailureAtAnyCallKeepsTheOldFile) {
    const PArray before = contents(1);
    const PArray after = contents(2);
    const struct {
        Call call;
        int nth;
        size_t maxWrite;
    } points[] = {
        {Call::OpenTemp, 1, 0}, {Call::Write, 1, 0}, {Call::Write, 3, 100},
        {Call::Fsync, 1, 0},    {Call::Close, 1, 0}, {Call::Rename, 1, 0},
    };
    for (const int error : {ENOSPC, EIO}) {
        for (const auto& p : points) {
            const std::string label = std::string(callName(p.call)) + " #" + std::to_string(p.nth) +
                                      ": " + std::strerror(error);
            setFileOps(nullptr);
            ASSERT_TRUE(SavePList("USER.plist", before));
            const std::string oldBytes = readRaw("USER.plist");
            FaultyOps ops;
            ops.failing = p.call;
            ops.nth = p.nth;
            ops.error = error;
            ops.maxWrite = p.maxWrite;
            setFileOps(&ops);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(SavePList("USER.plist", after)) << label;
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(errno, error) << label;
            EXPECT_NE(err.find("USER.plist"), std::string::npos) << label;
            EXPECT_EQ(readRaw("USER.plist"), oldBytes) << label;
            EXPECT_EQ(LoadPList("USER.plist"), before) << label;
            EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"}) << label;  // no temp left
        }
    }
}

TEST_F(AtomicSave, AFailedDirectoryFlushIsReportedWithTheNewFileInPlace) {
    ASSERT_TRUE(SavePList("USER.plist", contents(1)));
    FaultyOps ops;
    ops.failing = Call::FsyncDir;
    ops.nth = 1;
    ops.error = EIO;
    setFileOps(&ops);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SavePList("USER.plist", contents(2)));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(LoadPList("USER.plist"), contents(2));
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});

    // A file system that cannot flush directories at all is no failure.
    FaultyOps unsupported;
    unsupported.failing = Call::FsyncDir;
    unsupported.nth = 1;
    unsupported.error = EINVAL;
    setFileOps(&unsupported);
    EXPECT_TRUE(SavePList("USER.plist", contents(3)));
    EXPECT_EQ(LoadPList("USER.plist"), contents(3));
}

TEST_F(AtomicSave, ShortAndInterruptedWritesStillWriteEverything) {
    const struct {
        const char* label;
        size_t maxWrite;
        int interruptEvery;
    } cases[] = {
        {"one byte at a time", 1, 0},
        {"7 bytes at a time", 7, 0},
        {"interrupted before every other write", 0, 2},
        {"short and interrupted", 64, 3},
    };
    for (const auto& c : cases) {
        FaultyOps ops;
        ops.maxWrite = c.maxWrite;
        ops.interruptEvery = c.interruptEvery;
        setFileOps(&ops);
        ASSERT_TRUE(SavePList("USER.plist", contents(c.maxWrite))) << c.label;
        setFileOps(nullptr);
        EXPECT_EQ(readRaw("USER.plist"), writePListBytes(contents(c.maxWrite))) << c.label;
        EXPECT_GT(ops.writes, 1) << c.label;
    }
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});
}

TEST_F(AtomicSave, ATemporaryFileThatCannotBeRemovedIsCleanedAtTheNextLaunch) {
    ASSERT_TRUE(SavePList("USER.plist", contents(1)));
    // The write fails, and then so does removing the temporary file.
    struct WriteAndUnlinkFail : FaultyOps {
        ssize_t write(int, const void*, size_t) override {
            errno = ENOSPC;
            return -1;
        }
        int unlink(const std::string&) override {
            errno = EIO;
            return -1;
        }
    } failing;
    setFileOps(&failing);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SavePList("USER.plist", contents(2)));
    testing::internal::GetCapturedStderr();
    setFileOps(nullptr);
    EXPECT_EQ(files().size(), 2u);
    EXPECT_EQ(LoadPList("USER.plist"), contents(1));

    writeRaw(".OPTION.plist.tmp-a1B2c3", "half a save");
    writeRaw("OPTION.plist", writePListBytes({"on", "on"}));
    writeRaw(".hidden", "not ours");
    writeRaw("USER.plist.tmp-abcdef", "no leading dot: not a name saves use");
    CleanStaleSaveFiles();
    EXPECT_EQ(files(), (std::vector<std::string>{".hidden", "OPTION.plist", "USER.plist",
                                                 "USER.plist.tmp-abcdef"}));
    EXPECT_EQ(LoadPList("OPTION.plist"), (PArray{"on", "on"}));
}

TEST(TemporaryNames, OnlyNamesOfInterruptedSavesMatch) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".USER.plist.tmp-Ab12Cd", true},
        {".DAILY.plist.tmp-XXXXXX", true},
        {"USER.plist", false},
        {".USER.plist.tmp-Ab12C", false},
        {".USER.plist.tmp-Ab12Cde", false},
        {"USER.plist.tmp-Ab12Cd", false},
        {".tmp-Ab12Cd", false},
        {"USER.plist.corrupt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporarySaveName(c.name), c.temporary) << c.name;
    EXPECT_TRUE(isTemporarySaveName(temporaryNamePattern("USER.plist")));
}

// A child saves ever newer versions in a loop and is killed at a random moment; after every
// kill the file must parse and hold a complete version no older than the last one seen.
TEST_F(AtomicSave, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    const auto version = [](int n) {
        PArray user = realisticUserFile(n);
        user.insert(user.begin(), format_string("%d", n));
        return user;
    };
    ASSERT_TRUE(SavePList("USER.plist", version(0)));
    auto random = engine::makeSeededRandom(20261222);
    int last = 0;
    int advanced = 0;
    int midSave = 0;
    constexpr int kKills = 220;
    // On a loaded machine a kill often lands before the child has saved at all; go on killing
    // (up to a limit) until enough kills have landed after a save and in the middle of one.
    constexpr int kMaxKills = 2000;
    int kill = 0;
    for (; kill < kMaxKills && (kill < kKills || advanced < 20 || midSave < 20); ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            for (int n = last + 1;; ++n)
                SavePList("USER.plist", version(n));
        }
        const long delay = 200 + static_cast<long>(random->next() % 15000);  // microseconds
        const timespec pause{0, delay * 1000};
        ::nanosleep(&pause, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        bool ok = false;
        const PArray now = parsePListBytes(readRaw("USER.plist"), &ok);
        ASSERT_TRUE(ok) << "kill " << kill << " left an unreadable file";
        ASSERT_FALSE(now.empty());
        const int n = now[0].asInt();
        ASSERT_GE(n, last) << "kill " << kill;
        ASSERT_EQ(now, version(n)) << "kill " << kill;
        advanced += n > last;
        last = n;
        // A temporary file left behind means the kill landed in the middle of a save.
        if (files().size() > 1) {
            ++midSave;
            CleanStaleSaveFiles();
        }
    }
    // Many kills must have landed after some saves, or the test proves nothing.
    EXPECT_GE(advanced, 20);
    EXPECT_GE(midSave, 20);
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});
    std::printf("%d kills, %d after a new save, %d in the middle of one, %d versions\n", kill,
                advanced, midSave, last);
}

TEST_F(AtomicSave, AnUnreadableFileThatCannotBeMovedAsideIsLeftAlone) {
    writeRaw("USER.plist", "<plist><array><string>12");
    FaultyOps ops;
    ops.failing = Call::Rename;
    ops.nth = 1;
    ops.error = EACCES;
    setFileOps(&ops);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPList("USER.plist"), PArray{});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot move"), std::string::npos) << err;
    EXPECT_EQ(readRaw("USER.plist"), "<plist><array><string>12");
    EXPECT_EQ(files(), std::vector<std::string>{"USER.plist"});
}
