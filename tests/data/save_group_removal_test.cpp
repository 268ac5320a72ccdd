// Save groups that delete files: a group of deletions (the options reset) and a group that
// deletes one file and replaces another leave every file of the group as it was or every file
// as the group wants it, whichever call fails and wherever the process is killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "data/SaveGroup.h"
#include "fault_ops.h"
#include "plist_fixture.h"

namespace {

// The files of the test folder and what each holds; absent files are not listed.
using FolderState = std::map<std::string, std::string>;

// The tests run one group on a known folder, once undisturbed to record its file operations, and
// then again for each recorded step with a kill or an error at that step. After each run
// startAgain plays the next program start, and the whole folder is compared with the pictures
// taken before and after the undisturbed run. A mix of the two, or a leftover temporary, matches
// neither. The file operations are switched for the whole process, so each test must set them back
// before it looks at the folder.
class SaveGroupRemovalTest : public PListDirTest {
protected:
    void TearDown() override {
        setFileOps(nullptr);
        PListDirTest::TearDown();
    }

    // Hidden names are included, so a temporary or an intent left behind makes two states differ.
    FolderState state() const {
        FolderState now;
        for (const std::string& name : files())
            now[name] = readRaw(name);
        return now;
    }
    // Cleaning up is what finishes or undoes an interrupted group; the captured log tells which of
    // the two happened.
    static std::string startAgain() {
        testing::internal::CaptureStderr();
        CleanStaleSaveFiles();
        return testing::internal::GetCapturedStderr();
    }
};

struct GroupCase {
    const char* what;
    std::vector<std::string> before;  // files written first (OPTION.plist stays outside)
    // A function and not a finished group, because the same group is built anew for each run, also
    // inside the child process.
    std::function<void(SaveGroup&)> build;
};

const std::vector<std::string> kPlayerFiles = {"USER.plist",  "SOLDIER.plist", "COMPLETE.plist",
                                               "DAILY.plist", "ONCE.plist",    "TUTORAIL.plist"};

// The last two cases hold the same changes in opposite order, so that a kill between them leaves
// once only the deletion done and once only the replacement.
const GroupCase kCases[] = {
    {"six deletions", kPlayerFiles,
     [](SaveGroup& g) {
         for (const std::string& f : kPlayerFiles)
             g.remove(f);
     }},
    {"a deletion beside a replacement",
     {"USER.plist", "ITEM.plist"},
     [](SaveGroup& g) {
         g.remove("USER.plist");
         g.add("ITEM.plist", {"9", "9", "9", "1", "1"});
     }},
    {"a replacement before a deletion",
     {"USER.plist", "ITEM.plist"},
     [](SaveGroup& g) {
         g.add("ITEM.plist", {"9", "9", "9", "1", "1"});
         g.remove("USER.plist");
     }},
};

TEST_F(SaveGroupRemovalTest, DeletesWhatIsThereSkipsWhatIsNotAndLeavesNothingElse) {
    // Only one of the six files to delete exists; the five missing ones must not make the group
    // fail.
    ASSERT_TRUE(SavePList("USER.plist", {"Kim"}));
    ASSERT_TRUE(SavePList("OPTION.plist", {"off"}));
    SaveGroup group;
    for (const std::string& f : kPlayerFiles)
        group.remove(f);
    EXPECT_TRUE(group.commit());
    EXPECT_EQ(files(), std::vector<std::string>{"OPTION.plist"});

    // Nothing to delete: nothing happens, not even an intent.
    SaveGroup none;
    none.remove("USER.plist");
    none.remove("DAILY.plist");
    // A group whose files are all absent already has what it wants and reports success.
    EXPECT_TRUE(none.commit());
    EXPECT_EQ(files(), std::vector<std::string>{"OPTION.plist"});

    // The last word for a name wins.
    SaveGroup mixed;
    mixed.add("USER.plist", {"Lee"});
    mixed.remove("USER.plist");
    mixed.remove("OPTION.plist");
    mixed.add("OPTION.plist", {"on"});
    // A name counts as part of the group when it is to be deleted, too.
    EXPECT_TRUE(mixed.contains("USER.plist"));
    EXPECT_TRUE(mixed.commit());
    EXPECT_EQ(files(), std::vector<std::string>{"OPTION.plist"});
    EXPECT_EQ(LoadPList("OPTION.plist"), PArray{"on"});

    // A folder where a deleted file should be stops the group before anything changes.
    ASSERT_TRUE(SavePList("USER.plist", {"Kim"}));
    std::filesystem::create_directory(path("DAILY.plist"));
    SaveGroup blocked;
    // USER.plist comes first and could be deleted; that it is still there at the end shows that
    // all targets are checked before the first one is touched.
    blocked.remove("USER.plist");
    blocked.remove("DAILY.plist");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(blocked.commit());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(LoadPList("USER.plist"), PArray{"Kim"});
}

TEST_F(SaveGroupRemovalTest, KilledAtEveryStepTheNextStartShowsTheWholeOldOrTheWholeNewFolder) {
    for (const GroupCase& c : kCases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : files())
            std::filesystem::remove_all(path(name));
        for (const std::string& f : c.before)
            ASSERT_TRUE(SavePList(f, realisticUserFile(int(f.size()))));
        ASSERT_TRUE(SavePList("OPTION.plist", {"off", "on", "on", "touch"}));
        // The bytes are kept, not just the names, so that each round can restore exactly this
        // folder.
        const FolderState old = state();

        SteppedOps tracer;
        setFileOps(&tracer);
        {
            SaveGroup group;
            c.build(group);
            ASSERT_TRUE(group.commit());
        }
        setFileOps(nullptr);
        const size_t steps = tracer.steps.size();
        // Guards the loops below: with hardly any steps recorded they would prove next to nothing.
        ASSERT_GE(steps, 8u);
        const FolderState made = state();
        // The finished group may leave no name the old folder did not have, ITEM.plist aside; this
        // keeps a stray temporary from becoming part of the expected state.
        for (const auto& [name, bytes] : made)
            EXPECT_TRUE(old.count(name) || name == "ITEM.plist") << name;

        int wholeOld = 0, wholeNew = 0;
        for (size_t k = 1; k <= steps; ++k) {
            // Two kills for each step, so 8 steps make 16: before the first nothing has happened
            // yet, after the last everything has.
            for (const bool after : {false, true}) {
                const std::string label =
                    std::string(after ? "after" : "before") + " step " + std::to_string(k);
                for (const std::string& name : files())
                    std::filesystem::remove_all(path(name));
                // Restored as plain bytes and not through a save, which leaves the folder equal to
                // old whatever the last kill did to it.
                for (const auto& [name, bytes] : old)
                    writeRaw(name, bytes);
                // The child has its own copy of the memory, so the killing operations set there
                // never reach the parent, which goes on with the real ones.
                ASSERT_TRUE(killedInChild([&] {
                    SteppedOps ops;
                    (after ? ops.killAfter : ops.killBefore) = k;
                    setFileOps(&ops);
                    SaveGroup group;
                    c.build(group);
                    group.commit();
                    // The last step passed without a kill: stop here all the same.
                    ::kill(::getpid(), SIGKILL);
                })) << label;
                startAgain();
                const FolderState now = state();
                // Both outcomes are right for a single kill, as the step that decides between them
                // is not worked out here.
                if (now == old) {
                    ++wholeOld;
                } else {
                    EXPECT_EQ(now, made) << label;
                    ++wholeNew;
                }
            }
        }
        // Both must turn up: a start that undid every group, or one that finished every group,
        // would otherwise pass the loop.
        EXPECT_GT(wholeOld, 0);
        EXPECT_GT(wholeNew, 0);
        std::printf("%s: %zu steps, %d kills left the old folder, %d the new one\n", c.what, steps,
                    wholeOld, wholeNew);
    }
}

TEST_F(SaveGroupRemovalTest, AFailedCallAtAnyStepLeavesTheWholeOldOrTheWholeNewFolder) {
    for (const GroupCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Must write the same bytes each time, because old and made are recorded once and compared
        // after every round.
        const auto reset = [&] {
            for (const std::string& name : files())
                std::filesystem::remove_all(path(name));
            for (const std::string& f : c.before)
                ASSERT_TRUE(SavePList(f, realisticUserFile(int(f.size()))));
            ASSERT_TRUE(SavePList("OPTION.plist", {"off", "on", "on", "touch"}));
        };
        reset();
        const FolderState old = state();
        SteppedOps tracer;
        setFileOps(&tracer);
        {
            SaveGroup group;
            c.build(group);
            ASSERT_TRUE(group.commit());
        }
        setFileOps(nullptr);
        const FolderState made = state();

        int seen[kCallKinds] = {};
        int failed = 0;
        for (const auto& step : tracer.steps) {
            // FaultyOps counts within one kind of call, so the position in the trace is turned
            // into such a count: write, rename, write becomes write 1, rename 1, write 2.
            const int nth = ++seen[static_cast<int>(step.call)];
            const std::string label =
                std::string(callName(step.call)) + " #" + std::to_string(nth) + " " + step.what;
            reset();
            FaultyOps ops;
            ops.failing = step.call;
            ops.nth = nth;
            setFileOps(&ops);
            testing::internal::CaptureStderr();
            SaveGroup group;
            c.build(group);
            const bool ok = group.commit();
            testing::internal::GetCapturedStderr();
            // The start that follows runs on working file operations; only the commit is meant to
            // meet the error.
            setFileOps(nullptr);
            // Only flushes and removals after the renames may fail while the group goes through.
            if (step.call != Call::Unlink && step.call != Call::FsyncDir &&
                step.call != Call::Link) {
                EXPECT_FALSE(ok) << label;
            }
            startAgain();
            // The answer of commit is binding: after a false the next start must not finish the
            // group after all, and after a true it must not undo it.
            EXPECT_EQ(state(), ok ? made : old) << label;
            failed += !ok;
        }
        std::printf("%s: %zu steps, %d injected failures failed the group\n", c.what,
                    tracer.steps.size(), failed);
    }
}

TEST_F(SaveGroupRemovalTest, AGroupDiscardedAtTheNextStartPutsADeletedFileBack) {
    // Deletes USER.plist, then replaces ITEM.plist: killed before that rename, and the
    // temporary of ITEM.plist lost, the group cannot be completed.
    ASSERT_TRUE(SavePList("USER.plist", {"Kim", "1000"}));
    ASSERT_TRUE(SavePList("ITEM.plist", {"5", "5", "5", "0", "0"}));
    const FolderState old = state();
    ASSERT_TRUE(killedInChild([] {
        SteppedOps ops;
        // Looks for the rename whose target is ITEM.plist; the leading space keeps longer names
        // with the same ending from matching.
        ops.killWhen = [](const SteppedOps::Step& s) {
            return s.call == Call::Rename && s.what.ends_with(" ITEM.plist");
        };
        setFileOps(&ops);
        SaveGroup group;
        group.remove("USER.plist");
        group.add("ITEM.plist", {"9", "9", "9", "1", "1"});
        group.commit();
    }));
    // Shows that the kill came late enough: the deletion, added first, is already done and has to
    // be reversed.
    EXPECT_FALSE(std::filesystem::exists(path("USER.plist")));
    for (const std::string& name : files())
        if (name.starts_with(".ITEM.plist.tmp-"))
            std::filesystem::remove(path(name));
    const std::string err = startAgain();
    // A completed group would be logged as "finished" instead.
    EXPECT_NE(err.find("dropped"), std::string::npos) << err;
    // USER.plist is back with its old bytes, and neither the intent nor a temporary remains.
    EXPECT_EQ(state(), old);
}

}  // namespace
