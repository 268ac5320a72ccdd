// Save groups: three files that change together show all their old or all their new contents,
// whichever call fails and wherever the process is killed, and the start after a kill
// finishes or undoes the group without touching anything outside the save folder.

#include "data/SaveGroup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "data/PListCodec.h"
#include "engine/platform/Random.h"
#include "fault_ops.h"
#include "plist_fixture.h"

namespace {

const std::vector<std::string> kTargets = {"BOSS.plist", "SOLDIER.plist", "USER.plist"};

class SaveGroupTest : public PListDirTest {
protected:
    void TearDown() override {
        setFileOps(nullptr);
        PListDirTest::TearDown();
    }

    // Version n of each file of the group: its name and the version first, then a file of the
    // usual size.
    static PArray version(const std::string& file, int n) {
        PArray values = realisticUserFile(n);
        values.insert(values.begin(), PValue(format_string("%d", n)));
        values.insert(values.begin(), PValue(file));
        return values;
    }
    static bool commitVersion(int n) {
        SaveGroup group;
        // In this order: USER.plist is renamed first, SOLDIER.plist last.
        for (const char* file : {"USER.plist", "BOSS.plist", "SOLDIER.plist"})
            group.add(file, version(file, n));
        return group.commit();
    }
    // The version a file holds, or -1 when it is not a whole version of that file.
    int versionOf(const std::string& file) const {
        bool ok = false;
        const PArray now = parsePListBytes(readRaw(file), &ok);
        if (!ok || now.size() < 2)
            return -1;
        const int n = now[1].asInt();
        return now == version(file, n) ? n : -1;
    }
    // The version all three files hold, or -1 when they differ.
    int groupVersion() const {
        const int n = versionOf("USER.plist");
        for (const std::string& file : kTargets)
            if (versionOf(file) != n)
                return -1;
        return n;
    }

    // The next start: the group cut short is finished or undone. Answers what it logged.
    static std::string startAgain() {
        testing::internal::CaptureStderr();
        CleanStaleSaveFiles();
        return testing::internal::GetCapturedStderr();
    }

    // The steps of one commit of version n over version n - 1, as the file system sees them.
    std::vector<SteppedOps::Step> stepsOfACommit(int n) {
        SteppedOps tracer;
        setFileOps(&tracer);
        EXPECT_TRUE(commitVersion(n));
        setFileOps(nullptr);
        EXPECT_TRUE(commitVersion(n - 1));
        return tracer.steps;
    }
    // The step after which the group counts as made: the intent renamed into place.
    static size_t commitPoint(const std::vector<SteppedOps::Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].call == Call::Rename &&
                steps[i].what.ends_with(std::string(" ") + kSaveGroupIntent))
                return i + 1;
        ADD_FAILURE() << "no intent was renamed into place";
        return 0;
    }
};

TEST_F(SaveGroupTest, AGroupReplacesEveryFileAndLeavesNothingElse) {
    ASSERT_TRUE(commitVersion(1));
    EXPECT_EQ(groupVersion(), 1);
    EXPECT_EQ(files(), kTargets);
    ASSERT_TRUE(commitVersion(2));
    EXPECT_EQ(groupVersion(), 2);
    EXPECT_EQ(files(), kTargets);

    // A group of one file is an ordinary atomic save: no intent, no second name.
    SteppedOps tracer;
    setFileOps(&tracer);
    SaveGroup single;
    single.add("USER.plist", version("USER.plist", 3));
    EXPECT_TRUE(single.commit());
    setFileOps(nullptr);
    for (const auto& step : tracer.steps) {
        EXPECT_EQ(step.what.find(kSaveGroupIntent), std::string::npos) << step.what;
        EXPECT_NE(step.call, Call::Link);
    }
    EXPECT_EQ(versionOf("USER.plist"), 3);
    SaveGroup none;
    EXPECT_TRUE(none.commit());
}

TEST_F(SaveGroupTest, KilledAtEveryStepTheNextStartShowsAllOldOrAllNew) {
    ASSERT_TRUE(commitVersion(1));
    const std::vector<SteppedOps::Step> steps = stepsOfACommit(2);
    const size_t made = commitPoint(steps);
    for (const auto& st : steps)
        std::printf("STEP %s %s\n", callName(st.call), st.what.c_str());
    // Each temporary written, synced and closed, each old file's second name, the intent
    // written, synced and renamed, the folder flushed, each rename, the intent removed.
    ASSERT_GE(steps.size(), 20u);

    int old = 1, kills = 0, finished = 0;
    for (size_t k = 1; k <= steps.size(); ++k) {
        for (const bool after : {false, true}) {
            const std::string label = std::string(after ? "after " : "before ") + "step " +
                                      std::to_string(k) + " (" + callName(steps[k - 1].call) + " " +
                                      steps[k - 1].what + ")";
            ASSERT_TRUE(killedInChild([&] {
                SteppedOps ops;
                (after ? ops.killAfter : ops.killBefore) = k;
                setFileOps(&ops);
                commitVersion(old + 1);
            })) << label;
            ++kills;
            startAgain();
            const bool groupMade = after ? k >= made : k > made;
            EXPECT_EQ(groupVersion(), groupMade ? old + 1 : old) << label;
            EXPECT_EQ(files(), kTargets) << label;
            if (groupVersion() == old + 1) {
                ++old;
                ++finished;
            }
        }
    }
    std::printf("%zu steps, %d kills, %d groups finished at the next start\n", steps.size(), kills,
                finished);
}

TEST_F(SaveGroupTest, KilledAtRandomMomentsTheNextStartShowsAllOldOrAllNew) {
    ASSERT_TRUE(commitVersion(0));
    auto random = engine::makeSeededRandom(20270110);
    int last = 0, advanced = 0, midGroup = 0, kill = 0;
    constexpr int kKills = 222;
    // On a loaded machine many kills land before the child has saved at all; go on (up to a
    // limit) until enough have landed after a group and in the middle of one.
    constexpr int kMaxKills = 2000;
    for (; kill < kMaxKills && (kill < kKills || advanced < 20 || midGroup < 20); ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            for (int n = last + 1;; ++n)
                commitVersion(n);
        }
        const long delay = 200 + static_cast<long>(random->next() % 15000);  // microseconds
        const timespec pause{0, delay * 1000};
        ::nanosleep(&pause, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        // Anything besides the three files means the kill landed inside a group.
        if (files() != kTargets)
            ++midGroup;
        startAgain();
        const int n = groupVersion();
        ASSERT_GE(n, last) << "kill " << kill << " left a mix";
        ASSERT_EQ(files(), kTargets) << "kill " << kill;
        advanced += n > last;
        last = n;
    }
    EXPECT_GE(advanced, 20);
    EXPECT_GE(midGroup, 20);
    std::printf("%d kills, %d after a new group, %d in the middle of one, %d versions\n", kill,
                advanced, midGroup, last);
}

TEST_F(SaveGroupTest, AFailedCallAtAnyStepChangesNoFile) {
    ASSERT_TRUE(commitVersion(1));
    const std::vector<SteppedOps::Step> steps = stepsOfACommit(2);
    int seen[kCallKinds] = {};
    int failed = 0;
    for (const auto& step : steps) {
        const int nth = ++seen[static_cast<int>(step.call)];
        for (const int error : {ENOSPC, EIO}) {
            const std::string label = std::string(callName(step.call)) + " #" +
                                      std::to_string(nth) + " (" + step.what +
                                      "): " + std::strerror(error);
            const int before = groupVersion();
            ASSERT_GE(before, 1) << label;
            FaultyOps ops;
            ops.failing = step.call;
            ops.nth = nth;
            ops.error = error;
            setFileOps(&ops);
            testing::internal::CaptureStderr();
            const bool ok = commitVersion(before + 1);
            testing::internal::GetCapturedStderr();
            setFileOps(nullptr);

            // Writing, flushing or renaming anything before the last rename is through fails
            // the group. Only a second name that cannot be made, a flush or a removal after the
            // renames may fail while the group still goes through.
            const bool mayStillSucceed = step.call == Call::Link || step.call == Call::Unlink ||
                                         (step.call == Call::FsyncDir && nth > 1);
            if (!mayStillSucceed) {
                EXPECT_FALSE(ok) << label;
            }
            EXPECT_EQ(groupVersion(), ok ? before + 1 : before) << label;
            failed += !ok;
            // What the failure left behind goes at the next look or the next start.
            testing::internal::CaptureStderr();
            EXPECT_EQ(LoadPList("USER.plist"), version("USER.plist", ok ? before + 1 : before))
                << label;
            testing::internal::GetCapturedStderr();
            startAgain();
            EXPECT_EQ(files(), kTargets) << label;
            EXPECT_EQ(groupVersion(), ok ? before + 1 : before) << label;
        }
    }
    std::printf("%zu steps, %d injected failures failed the group\n", steps.size(), failed);
}

TEST_F(SaveGroupTest, AFolderOrAnOversizedFileInTheGroupStopsItBeforeAnythingIsWritten) {
    ASSERT_TRUE(commitVersion(1));
    const struct {
        const char* what;
        std::function<void(SaveGroup&)> add;
        int error;
    } cases[] = {
        {"a folder in a target's place",
         [&](SaveGroup& g) {
             std::filesystem::create_directory(path("ITEM.plist"));
             g.add("ITEM.plist", {"5"});
         },
         EISDIR},
        {"a file the loader would refuse",
         [](SaveGroup& g) {
             g.add("ITEM.plist", PArray(200000, PValue("")));  // 19 bytes each once written
         },
         EFBIG},
        {"a name outside the folder", [](SaveGroup& g) { g.add("../ITEM.plist", {"5"}); }, EINVAL},
    };
    for (const auto& c : cases) {
        SaveGroup group;
        for (const char* file : {"USER.plist", "BOSS.plist", "SOLDIER.plist"})
            group.add(file, version(file, 2));
        SteppedOps tracer;
        c.add(group);
        setFileOps(&tracer);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(group.commit()) << c.what;
        const int error = errno;
        testing::internal::GetCapturedStderr();
        setFileOps(nullptr);
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(tracer.steps.empty()) << c.what;
        EXPECT_EQ(groupVersion(), 1) << c.what;
        std::filesystem::remove(path("ITEM.plist"));
        EXPECT_EQ(files(), kTargets) << c.what;
    }
}

std::string sealed(const std::string& body) {
    return body + "end\t" + saveFingerprint(body) + "\n";
}

std::string intentBody(const std::string& text) {
    return text.substr(0, text.rfind("end\t"));
}

class DamagedIntentTest : public SaveGroupTest {
protected:
    void SetUp() override {
        SaveGroupTest::SetUp();
        // The save folder sits inside the test's folder, so that files outside it can be
        // watched.
        outside_ = dir_;
        dir_ = outside_ + "saves/";
        std::filesystem::create_directory(dir_);
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        std::ofstream(outside_ + "outside.plist") << "not a save of this folder";
        std::ofstream(outside_ + ".outside.plist.tmp-Ab12Cd") << "nor this";
    }
    void TearDown() override {
        dir_ = outside_;
        SaveGroupTest::TearDown();
    }

    // Version 1 on disk, and a group to version 2 killed before the rename of `file` (or
    // before the first rename of a target when empty), leaving its intent and temporaries.
    void cutShortBeforeRenaming(const char* file) {
        ASSERT_TRUE(commitVersion(1));
        static std::string stopAt;
        stopAt = std::string(" ") + file;
        ASSERT_TRUE(killedInChild([] {
            SteppedOps ops;
            ops.killWhen = [](const SteppedOps::Step& s) {
                return s.call == Call::Rename && s.what.ends_with(stopAt);
            };
            setFileOps(&ops);
            commitVersion(2);
        }));
        ASSERT_TRUE(std::filesystem::exists(path(kSaveGroupIntent)));
    }
    std::string temporaryOf(const std::string& file) const {
        for (const std::string& name : files())
            if (name.starts_with("." + file + ".tmp-"))
                return name;
        return {};
    }
    void expectOutsideUntouched() const {
        EXPECT_EQ(slurp(outside_ + "outside.plist"), "not a save of this folder");
        EXPECT_EQ(slurp(outside_ + ".outside.plist.tmp-Ab12Cd"), "nor this");
    }

    std::string outside_;
};

TEST_F(DamagedIntentTest, IsDiscardedAndNothingOutsideTheFolderIsTouched) {
    const struct {
        const char* what;
        const char* cutBefore;  // the group is killed before renaming this file
        std::function<void()> damage;
    } cases[] = {
        {"cut in half", "USER.plist",
         [this] {
             const std::string text = readRaw(kSaveGroupIntent);
             writeRaw(kSaveGroupIntent, text.substr(0, text.size() / 2));
         }},
        {"empty", "USER.plist", [this] { writeRaw(kSaveGroupIntent, ""); }},
        {"one byte changed", "USER.plist",
         [this] {
             std::string text = readRaw(kSaveGroupIntent);
             text[text.size() / 3] ^= 1;
             writeRaw(kSaveGroupIntent, text);
         }},
        {"sealed, naming a file outside the folder", "USER.plist",
         [this] {
             std::string body = intentBody(readRaw(kSaveGroupIntent));
             body += "../.outside.plist.tmp-Ab12Cd\t-\t../outside.plist\t1\t4\t0000000000000000\n";
             writeRaw(kSaveGroupIntent, sealed(body));
         }},
        {"sealed, naming a path from the root", "USER.plist",
         [this] {
             std::string body = intentBody(readRaw(kSaveGroupIntent));
             const size_t at = body.find("\tUSER.plist\t");
             ASSERT_NE(at, std::string::npos);
             body.replace(at + 1, 10, outside_ + "outside.plist");
             writeRaw(kSaveGroupIntent, sealed(body));
         }},
        {"sealed, a temporary of another file", "USER.plist",
         [this] {
             std::string body = intentBody(readRaw(kSaveGroupIntent));
             const std::string user = temporaryOf("USER.plist");
             const std::string boss = temporaryOf("BOSS.plist");
             body.replace(body.find(user), user.size(), boss);
             writeRaw(kSaveGroupIntent, sealed(body));
         }},
        {"naming a temporary that is missing", "BOSS.plist",
         [this] {
             // USER.plist was renamed already: it must get its old contents back.
             std::filesystem::remove(path(temporaryOf("SOLDIER.plist")));
         }},
        {"naming a temporary that was changed", "USER.plist",
         [this] {
             const std::string boss = temporaryOf("BOSS.plist");
             writeRaw(boss, readRaw(boss) + " ");
         }},
        {"not a save group", "USER.plist",
         [this] { writeRaw(kSaveGroupIntent, sealed("rm -rf /\n")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : files())
            std::filesystem::remove_all(path(name));
        cutShortBeforeRenaming(c.cutBefore);
        c.damage();
        const std::string err = startAgain();
        EXPECT_NE(err.find("dropped"), std::string::npos) << err;
        EXPECT_EQ(groupVersion(), 1);
        EXPECT_EQ(files(), kTargets);
        expectOutsideUntouched();
    }
}

TEST_F(DamagedIntentTest, AWholeIntentIsCompletedWhereverTheRenamesStopped) {
    for (const char* file : {"USER.plist", "BOSS.plist", "SOLDIER.plist"}) {
        SCOPED_TRACE(file);
        for (const std::string& name : files())
            std::filesystem::remove_all(path(name));
        cutShortBeforeRenaming(file);
        const std::string err = startAgain();
        EXPECT_NE(err.find("finished"), std::string::npos) << err;
        EXPECT_EQ(groupVersion(), 2);
        EXPECT_EQ(files(), kTargets);
        expectOutsideUntouched();
    }
}

TEST_F(DamagedIntentTest, AFolderThatRefusesTheRenamesHoldsEverySaveBackUntilItTakesThem) {
    cutShortBeforeRenaming("BOSS.plist");
    ReadOnlyOps readOnly;
    setFileOps(&readOnly);
    testing::internal::CaptureStderr();
    CleanStaleSaveFiles();
    // Nothing may be saved on top of a group still to be finished: it would be undone by it.
    EXPECT_FALSE(SavePList("OPTION.plist", {"on"}));
    EXPECT_EQ(errno, EBUSY);
    SaveGroup group;
    group.add("OPTION.plist", {"on"});
    group.add("ITEM.plist", {"5"});
    EXPECT_FALSE(group.commit());
    EXPECT_EQ(errno, EBUSY);
    EXPECT_NE(FileRemove("USER.plist"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(path(kSaveGroupIntent)));
    EXPECT_EQ(versionOf("USER.plist"), 2);  // renamed before the kill
    EXPECT_EQ(versionOf("BOSS.plist"), 1);

    // The folder takes changes again: the next look finishes the group first.
    setFileOps(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SavePList("OPTION.plist", {"off"}));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(groupVersion(), 2);
    EXPECT_EQ(LoadPList("OPTION.plist"), PArray{"off"});
    CleanStaleSaveFiles();
    EXPECT_EQ(files(), (std::vector<std::string>{"BOSS.plist", "OPTION.plist", "SOLDIER.plist",
                                                 "USER.plist"}));
}

TEST_F(DamagedIntentTest, AFolderInTheIntentsPlaceIsLeftAloneAndGroupsFail) {
    ASSERT_TRUE(commitVersion(1));
    std::filesystem::create_directories(path(kSaveGroupIntent) + "/inside");
    testing::internal::CaptureStderr();
    CleanStaleSaveFiles();
    EXPECT_FALSE(commitVersion(2));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(path(kSaveGroupIntent) + "/inside"));
    EXPECT_EQ(groupVersion(), 1);
    std::filesystem::remove_all(path(kSaveGroupIntent));
    CleanStaleSaveFiles();
    EXPECT_EQ(files(), kTargets);
}

}  // namespace
