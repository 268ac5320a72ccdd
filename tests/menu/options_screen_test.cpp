// The options screen: the switches and what they play, the reset question and the back key,
// and the reset itself, which deletes exactly the player's files (all or none, also when the
// process is killed in the middle) and keeps OPTION.plist.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/SaveGroup.h"
#include "data/SaveNotice.h"
#include "data/fault_ops.h"
#include "engine/platform/PlatformLog.h"
#include "menu/OptionLayer.h"
#include "support/player_screen_fixture.h"

namespace {

// The files that make up a player, which a reset deletes together; the tests compare what is left
// on disk with this list, so its order matters. The tests save an option file, open the screen,
// tap its switches or the reset question, and then read the pictures, the log and the files. For
// failing disks and kills they swap the file operations under the save code, always after the
// screen is open, since opening writes the option file.
const std::vector<std::string> kPlayerFiles = {kUserFile,  kSoldierFile, kCompleteFile,
                                               kDailyFile, kOnceFile,    kTutorialFile};

class OptionsScreenTest : public PlayerScreenTest {
protected:
    void TearDown() override {
        // The replaced operations are locals of a test. If an ASSERT ends the test early they are
        // gone while still installed, so the pointer is reset before the base class clears up.
        setFileOps(nullptr);
        PlayerScreenTest::TearDown();
    }
    // Field 0 is music and field 1 is sound. The file is written first because the screen reads it
    // when it opens. A failed ASSERT leaves only this helper, not the calling test.
    void openOptions(const PArray& options = {"on", "on", "on", "touch"}) {
        save(kOptionFile, options);
        open(nav::options());
        ASSERT_EQ(top(), "OptionLayer");
    }
    // "on" or "off" as the pair shows it, or what is wrong with the pictures.
    std::string pairShows(const std::string& row) const {
        // Exactly one button of a pair is drawn pressed. Any other combination is returned as the
        // two picture names, so a failed comparison prints what was really there.
        const std::string on = picture(row + "OnBtn"), off = picture(row + "OffBtn");
        if (on == "option_on_btn_down-hd.png" && off == "option_off_btn_up-hd.png")
            return "on";
        if (on == "option_on_btn_up-hd.png" && off == "option_off_btn_down-hd.png")
            return "off";
        return on + " / " + off;
    }
    size_t musicStarts() const { return count("music", "main.mp3"); }
    size_t musicStops() const { return count("musicStop"); }
    bool alertShown() const { return shown("alert") && shown("alertYes") && shown("alertNo"); }
    // Not the opposite of alertShown(): if only some of the three nodes are visible, both are
    // false and the test fails either way.
    bool alertHidden() const { return !shown("alert") && !shown("alertYes") && !shown("alertNo"); }
    std::vector<std::string> playerFilesLeft() const {
        std::vector<std::string> left;
        // Keeps the order of the list, so an untouched player compares equal to kPlayerFiles
        // directly.
        for (const std::string& f : kPlayerFiles)
            if (hasFile(f))
                left.push_back(f);
        return left;
    }
};

TEST_F(OptionsScreenTest, EachPairShowsTheSavedValue) {
    const struct {
        PArray options;
        const char *music, *sound;
    } cases[] = {
        {{"on", "on", "on", "touch"}, "on", "on"},
        {{"off", "on", "on", "touch"}, "off", "on"},
        {{"on", "off", "off", "degrees"}, "on", "off"},
        {{"ON", "yes", "on", "touch"}, "off", "off"},  // only "on" is on
    };
    for (const auto& c : cases) {
        start();
        openOptions(c.options);
        EXPECT_EQ(pairShows("music"), c.music);
        EXPECT_EQ(pairShows("sound"), c.sound);
        EXPECT_TRUE(alertHidden());
    }
}

TEST_F(OptionsScreenTest, TheSwitchesSaveTheirFieldAndPlayWhatTheySwitched) {
    // The click follows the sound setting as it is after the tap: sound off is silent, sound on
    // clicks. A tap on the side that is already set plays nothing and starts or stops nothing.
    const struct {
        const char* what;
        PArray before;
        const char* button;
        PArray after;
        size_t clicks, starts, stops;
    } cases[] = {
        {"sound on while on",
         {"on", "on", "on", "touch"},
         "soundOnBtn",
         {"on", "on", "on", "touch"},
         0,
         0,
         0},
        {"sound off",
         {"on", "on", "on", "touch"},
         "soundOffBtn",
         {"on", "off", "on", "touch"},
         0,
         0,
         0},
        {"sound on while off: one click all the same",
         {"on", "off", "on", "touch"},
         "soundOnBtn",
         {"on", "on", "on", "touch"},
         1,
         0,
         0},
        {"music off stops it at once",
         {"on", "on", "on", "touch"},
         "musicOffBtn",
         {"off", "on", "on", "touch"},
         1,
         0,
         1},
        {"music on starts main at once",
         {"off", "on", "on", "degrees"},
         "musicOnBtn",
         {"on", "on", "on", "degrees"},
         1,
         1,
         0},
        {"music on without sound: no click",
         {"off", "off", "on", "touch"},
         "musicOnBtn",
         {"on", "off", "on", "touch"},
         0,
         1,
         0},
        {"music off while off",
         {"off", "on", "on", "touch"},
         "musicOffBtn",
         {"off", "on", "on", "touch"},
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh start for each row, because the counts below are exact and must not include
        // earlier taps.
        start();
        openOptions(c.before);
        tapNode(c.button);
        // Compares the whole file, so a switch that disturbed another field, such as the control
        // setting at the end, would fail.
        EXPECT_EQ(load(kOptionFile), c.after);
        EXPECT_EQ(clicks(), c.clicks);
        EXPECT_EQ(musicStarts(), c.starts);
        EXPECT_EQ(musicStops(), c.stops);
        // The pictures have to agree with what was saved, not just with the tap.
        EXPECT_EQ(pairShows("music"), c.after[0].asString());
        EXPECT_EQ(pairShows("sound"), c.after[1].asString());
        EXPECT_EQ(top(), "OptionLayer");
    }
    // The sound flag the screen keeps follows the switch: clicks after "off" are silent.
    start();
    openOptions();
    tapNode("soundOffBtn");
    tapNode("musicOffBtn");
    tapNode("soundOnBtn");
    tapNode("musicOnBtn");
    EXPECT_EQ(clicks(), 2u);  // sound on, music on
}

TEST_F(OptionsScreenTest, ASwitchThatCannotBeSavedIsToldOnceAndShowsWhatIsOnDisk) {
    openOptions();
    FullDisk full;
    // Installed only after the screen is open, because openOptions itself saves a file.
    setFileOps(&full);
    // The failed saves write to stderr. The text is caught and dropped to keep the test output
    // readable.
    testing::internal::CaptureStderr();
    tapNode("musicOffBtn");
    tapNode("soundOffBtn");
    testing::internal::GetCapturedStderr();
    setFileOps(nullptr);
    // Two switches failed but the player is told once.
    EXPECT_EQ(engine::PlatformLog::find("messageBox", kProgressNotSaved).size(), 1u);
    EXPECT_EQ(load(kOptionFile), (PArray{"on", "on", "on", "touch"}));
    EXPECT_EQ(pairShows("music"), "on");
    EXPECT_EQ(pairShows("sound"), "on");
    // The music goes on: a switch takes effect only after its value has been saved, so sound and
    // file cannot drift apart.
    EXPECT_EQ(musicStops(), 0u);
}

TEST_F(OptionsScreenTest, TheBackKeyClosesOnlyAnOpenResetQuestion) {
    openOptions();
    tapNode("resetBtn");
    EXPECT_TRUE(alertShown());
    EXPECT_EQ(clicks(), 1u);
    // While the question is open only yes and no act.
    tapNode("soundOffBtn");
    tapNode("mainBtn");
    EXPECT_EQ(load(kOptionFile)[1], PValue("on"));
    EXPECT_EQ(top(), "OptionLayer");

    driver_->back();
    driver_->frames(1);
    EXPECT_TRUE(alertHidden());
    EXPECT_EQ(top(), "OptionLayer");
    // One click for the reset button and one for closing the question; the two taps made while it
    // was open added none.
    EXPECT_EQ(clicks(), 2u);
    EXPECT_EQ(playerFilesLeft(), kPlayerFiles);

    // No closes it too; then the back key leaves for a new main menu.
    tapNode("resetBtn");
    tapNode("alertNo");
    EXPECT_TRUE(alertHidden());
    EXPECT_EQ(top(), "OptionLayer");
    // Measured with the options on top. The back key removes them and puts a new menu in their
    // place, so the depth comes out the same.
    const size_t depth = driver_->stackClasses().size();
    driver_->back();
    driver_->frames(1);
    EXPECT_TRUE(atMainMenu());
    EXPECT_EQ(driver_->stackClasses().size(), depth);  // popped, then pushed
    EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    EXPECT_EQ(playerFilesLeft(), kPlayerFiles);
}

TEST_F(OptionsScreenTest, AResetDeletesThePlayerKeepsTheSettingsAndAsksForANewName) {
    const PArray settings = {"off", "on", "on", "degrees"};
    openOptions(settings);
    // A file in the same folder that is not on the player's list, to show that the reset deletes
    // by name and does not empty the folder.
    save("general_1.plist", {"stock"});
    tapNode("resetBtn");
    const size_t depth = driver_->stackClasses().size();
    tapNode("alertYes");
    // Checked before any frame is run: the files are gone by the time the tap returns, ahead of
    // the change of scene.
    EXPECT_EQ(playerFilesLeft(), std::vector<std::string>{});
    EXPECT_EQ(load(kOptionFile), settings);
    EXPECT_TRUE(hasFile(kItemFile));
    EXPECT_TRUE(hasFile(kBossFile));
    EXPECT_TRUE(hasFile("general_1.plist"));
    EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    EXPECT_EQ(clicks(), 2u);  // reset, yes

    // The title is pushed over the options and asks for a name.
    driver_->frames(1);
    EXPECT_EQ(top(), "Title_Image");
    EXPECT_EQ(driver_->stackClasses().size(), depth + 1);
    // Index depth - 1 was the top before the reset, so the options are still there, under the
    // title.
    EXPECT_EQ(driver_->stackClasses()[depth - 1], "OptionLayer");
    // The title hands over to the name screen by itself after about a second; 1.1 s is just past
    // that.
    driver_->seconds(1.1);
    ASSERT_EQ(top(), "UserSelect");
    driver_->type("Lee");
    driver_->tap(480, 280);
    driver_->frames(1);
    EXPECT_EQ(field(kUserFile, 0), "Lee");
    // The new player starts with no coins and the standard soldiers, so nothing of the old save
    // has come through.
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(load(kSoldierFile), newplayer::soldiers());
    EXPECT_EQ(load(kOptionFile), settings);
    // Making a player does not write these two, so they stay absent after the reset.
    EXPECT_FALSE(hasFile(kTutorialFile));
    EXPECT_FALSE(hasFile(kDailyFile));
}

TEST_F(OptionsScreenTest, AResetKilledHalfwayDeletesAllOfThePlayerOrNothing) {
    // Killed as the deletion of one file or another is about to happen (the group was made:
    // the next start finishes it), or before the group was made.
    const struct {
        const char* deleting;  // the rename that moves this file out of the way
        bool made;
    } cases[] = {
        {"USER.plist", true},
        {"DAILY.plist", true},
        {"TUTORAIL.plist", true},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleting ? c.deleting : "before the group");
        start();
        openOptions({"off", "off", "on", "touch"});
        // The lambda set as killWhen captures nothing, and a static variable can be read without a
        // capture. It is assigned anew in each round.
        static std::string stopAt;
        // For USER.plist this gives "USER.plist .", the start of a rename from that file to a name
        // beginning with a dot. Empty stands for the case without a file.
        stopAt = c.deleting ? std::string(c.deleting) + " ." : std::string();
        // The reset runs in a child process that is killed, so this process survives and finds the
        // disk just as the kill left it. The operations installed inside do not reach this
        // process.
        ASSERT_TRUE(killedInChild([&] {
            tapNode("resetBtn");
            SteppedOps ops;
            ops.killWhen = [](const SteppedOps::Step& s) {
                if (s.call != Call::Rename)
                    return false;
                // The group counts as made once its intent file has been renamed into place.
                // Killed before that rename there is nothing to finish, so the player must be
                // whole.
                return stopAt.empty() ? s.what.ends_with(std::string(" ") + kSaveGroupIntent)
                                      : s.what.starts_with(stopAt);
            };
            setFileOps(&ops);
            tapNode("alertYes");
        }));
        testing::internal::CaptureStderr();
        // Does what the next start would do: it completes a group that was made and clears away
        // one that was not.
        CleanStaleSaveFiles();
        testing::internal::GetCapturedStderr();
        // All or nothing: a mixture, with some files deleted and others left, fails in either
        // case.
        EXPECT_EQ(playerFilesLeft(), c.made ? std::vector<std::string>{} : kPlayerFiles);
        EXPECT_EQ(load(kOptionFile), (PArray{"off", "off", "on", "touch"}));
        if (!c.made) {
            EXPECT_EQ(coins(), kStartCoins);
        }
        // Working files have names that begin with a dot, so none of them may be left after the
        // clean-up.
        for (const std::string& name : driver_->files())
            EXPECT_NE(name[0], '.') << name;
    }
}

TEST_F(OptionsScreenTest, AResetTheFolderRefusesDeletesNothingAndSaysSo) {
    openOptions();
    ReadOnlyOps readOnly;
    setFileOps(&readOnly);
    tapNode("resetBtn");
    testing::internal::CaptureStderr();
    tapNode("alertYes");
    testing::internal::GetCapturedStderr();
    setFileOps(nullptr);
    EXPECT_EQ(engine::PlatformLog::find("messageBox", kResetFailed).size(), 1u);
    EXPECT_EQ(playerFilesLeft(), kPlayerFiles);
    // Runs the frame in which a change of scene would show, so a title pushed in spite of the
    // failure would be noticed.
    driver_->frames(1);
    EXPECT_EQ(top(), "OptionLayer");
    // The question closes even though the reset failed; the message box tells the player why
    // nothing changed.
    EXPECT_TRUE(alertHidden());
}

TEST_F(OptionsScreenTest, TheMainButtonOpensANewMainMenu) {
    openOptions();
    tapNode("mainBtn");
    driver_->frames(1);
    EXPECT_TRUE(atMainMenu());
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
}

}  // namespace
