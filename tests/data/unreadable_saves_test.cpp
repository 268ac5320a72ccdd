// Saves that are there but cannot be read, through the game from the splash: each save file of
// a returning player in turn, and all of them at once (what a run as the superuser leaves
// behind: files owned by root, mode 0600, in the player's own folder). The denial goes through
// the store's seam, so the table runs the same as the superuser; the desktop tests make real
// permissions. For every case the game tells the player once where the folder is, never asks
// for a name, reaches the menu and a battle, and at the end every byte of every file that could
// not be read is as it was, under its own name; when USER.plist is one, the folder is as it was.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/SaveFiles.h"
#include "data_dir_fixture.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "fault_ops.h"
#include "title_fixture.h"

namespace {

constexpr char kTold[] = "Your saved game could not be read";

class UnreadableSaves : public TitleTest {
protected:
    void TearDown() override {
        setFileOps(nullptr);
        TitleTest::TearDown();
    }

    std::string path(const std::string& name) const { return driver_->dataDir() + name; }

    // A player some way into the game, every save file present.
    void writePlayer() {
        writeReturningPlayer();
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        ASSERT_TRUE(SavePList(kCompleteFile, {stringArray({"3", "2"})}));
        ASSERT_TRUE(SavePList(kBossFile, newplayer::boss()));
        ASSERT_TRUE(SavePList(kAdsFile, {"1"}));
        ASSERT_TRUE(SavePList(kDailyFile, {"03072016", stringArray({"0", "0", "0"})}));
        ASSERT_TRUE(SavePList(kOnceFile, {stringArray({"0", "0", "0"})}));
    }

    // The name and bytes of every file of the folder.
    std::map<std::string, std::string> folder() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(driver_->dataDir()))
            out[entry.path().filename().string()] =
                entry.is_regular_file() ? driver_->readFile(entry.path().filename().string())
                                        : std::string("(not a file)");
        return out;
    }

    size_t told() const {
        size_t n = 0;
        for (const engine::PlatformCall& c : driver_->calls())
            n += c.kind == "messageBox" && c.name.find(kTold) != std::string::npos;
        return n;
    }

    std::string titleNotice() const {
        for (engine::Node* node : driver_->findAllByType("Label")) {
            const std::string& text = static_cast<engine::Label*>(node)->getString();
            if (text.find(kTold) != std::string::npos)
                return text;
        }
        return {};
    }

    // From the splash to the main menu, never through the name entry; false if it ends
    // elsewhere. `notice` receives what the title showed of the save folder.
    bool reachMenu(bool& askedName, std::string* notice = nullptr) {
        startAtTitle();
        for (int step = 0; step < 60; ++step) {
            const std::string now = top();
            if (now == "MenuLayer")
                return true;
            if (now == "UserSelect") {
                askedName = true;
                return false;
            }
            if (now == "Title_Image" && screen<Title_Image>()->touchToStart()->isVisible()) {
                if (notice)
                    *notice = titleNotice();
                driver_->tap(480, 320);
            }
            driver_->frames(10);
        }
        return false;
    }
};

struct DeniedCase {
    const char* what;
    std::set<std::string> denied;
    int openError = EACCES;  // 0: the file opens, but reading it fails (EIO)
    const char* reasonTold;  // how the message names the cause
    bool questFiles = true;  // DAILY.plist and ONCE.plist are there (the menu makes them)
};

std::vector<DeniedCase> deniedCases() {
    std::vector<DeniedCase> cases;
    for (const char* file : kSaveFiles)
        cases.push_back({file, {file}, EACCES, "permission denied"});
    std::set<std::string> all(std::begin(kSaveFiles), std::end(kSaveFiles));
    cases.push_back(
        {"every save, as a run as the superuser leaves them", all, EACCES, "permission denied"});
    cases.push_back({"USER.plist with a disk error", {kUserFile}, 0, "the disk could not read it"});
    cases.push_back({"SOLDIER.plist with a disk error", {kSoldierFile}, 0, "could not read it"});
    cases.push_back({"USER.plist, the quest files not made yet",
                     {kUserFile},
                     EACCES,
                     "permission denied",
                     false});
    return cases;
}

TEST_F(UnreadableSaves, AreToldOnceAndNeverReplacedWhileTheGamePlaysOn) {
    for (const DeniedCase& c : deniedCases()) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        writePlayer();
        if (!c.questFiles) {
            ASSERT_EQ(FileRemove(kDailyFile), 0);
            ASSERT_EQ(FileRemove(kOnceFile), 0);
        }
        const std::map<std::string, std::string> before = folder();
        engine::PlatformLog::clear();
        UnreadableOps ops;
        ops.denied = c.denied;
        ops.openError = c.openError ? c.openError : EACCES;
        ops.failReads = c.openError == 0;
        setFileOps(&ops);

        testing::internal::CaptureStderr();
        bool askedName = false;
        std::string notice;
        const bool menu = reachMenu(askedName, &notice);
        if (menu) {
            engine::Director::getInstance()->pushScene(nav::battle(1, 1));
            driver_->frames(400);
            EXPECT_EQ(top(), "GameLayer");
            driver_->back();
            driver_->frames(30);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        setFileOps(nullptr);

        EXPECT_TRUE(menu);
        EXPECT_FALSE(askedName);
        EXPECT_EQ(told(), 1u);
        const std::string message = [&] {
            for (const engine::PlatformCall& call : driver_->calls())
                if (call.kind == "messageBox" && call.name.find(kTold) != std::string::npos)
                    return call.name;
            return std::string();
        }();
        EXPECT_NE(message.find(c.reasonTold), std::string::npos) << message;
        EXPECT_NE(message.find("Nothing was changed"), std::string::npos) << message;
        EXPECT_NE(message.find("Folder: " + driver_->dataDir()), std::string::npos) << message;
        EXPECT_EQ(notice, message);
        const std::map<std::string, std::string> after = folder();
        for (const std::string& name : c.denied) {
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_EQ(after.at(name), before.at(name)) << name;
            EXPECT_FALSE(after.count(name + ".corrupt")) << name;
        }
        // Without a readable player nothing at all is saved, not even a file that was missing.
        if (c.denied.count(kUserFile)) {
            EXPECT_EQ(after, before) << err;
        }
    }
}

TEST_F(UnreadableSaves, NoNewPlayerIsMadeOverAnyFileANewPlayerWouldReplace) {
    // No USER.plist, but one of the files a new player writes cannot be read: the old
    // player's soldiers or progress may still be in it.
    for (const char* file : kNewPlayerFiles) {
        if (std::string(file) == kUserFile)
            continue;
        SCOPED_TRACE(file);
        TearDown();
        SetUp();
        writePlayer();
        ASSERT_EQ(FileRemove(kUserFile), 0);
        const std::map<std::string, std::string> before = folder();
        engine::PlatformLog::clear();
        UnreadableOps ops;
        ops.denied = {file};
        setFileOps(&ops);
        testing::internal::CaptureStderr();
        bool askedName = false;
        EXPECT_TRUE(reachMenu(askedName));
        EXPECT_FALSE(askedName);
        EXPECT_FALSE(UserSelect::makeNewPlayer("Lee"));
        testing::internal::GetCapturedStderr();
        setFileOps(nullptr);
        EXPECT_EQ(told(), 1u);
        EXPECT_FALSE(hasFile(kUserFile));
        EXPECT_EQ(folder().at(file), before.at(file));
    }
}

TEST_F(UnreadableSaves, AUserFileSetAsideIsToldOnceWithTheFolder) {
    writePlayer();
    std::ofstream(path(kUserFile), std::ios::binary) << "<plist><array><string>Kim</str";
    engine::PlatformLog::clear();
    testing::internal::CaptureStderr();
    startAtTitle();
    driver_->seconds(1.1);
    EXPECT_EQ(top(), "UserSelect");
    enterName("Lee");
    driver_->seconds(1.1);
    testing::internal::GetCapturedStderr();
    size_t setAside = 0;
    for (const engine::PlatformCall& c : driver_->calls())
        if (c.kind == "messageBox" && c.name.find("USER.plist.corrupt") != std::string::npos) {
            ++setAside;
            EXPECT_NE(c.name.find("Folder: " + driver_->dataDir()), std::string::npos) << c.name;
        }
    EXPECT_EQ(setAside, 1u);
    EXPECT_EQ(driver_->readFile("USER.plist.corrupt"), "<plist><array><string>Kim</str");
    EXPECT_EQ(LoadPList(kUserFile).at(0), PValue("Lee"));
    EXPECT_EQ(told(), 0u);
}

}  // namespace
