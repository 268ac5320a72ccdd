// A USER.plist that names no player never traps the title: each odd one reaches the name
// entry, and where the new player cannot be saved either, the name entry says so. One that is
// there but cannot be read (a folder in its place) asks for no name: the title says why once
// and the game plays on.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/platform/PlatformLog.h"
#include "fault_ops.h"
#include "title_fixture.h"

namespace {

// Puts an unusable USER.plist in the data folder, starts the title, types a name and checks where
// the player ends up: on the title with the name saved, or still at the name entry with this
// message. Write failures come from file operations installed through setFileOps, which stay in
// force until they are reset.
constexpr char kNotSaved[] =
    "Your player could not be saved. Please check the free storage and try again.";

class StartUpTest : public TitleTest {
protected:
    void TearDown() override {
        ::alarm(0);
        // Comes before the base TearDown so that no later file work reaches the installed
        // operations; a test's local ReadOnlyOps is already destroyed by now.
        setFileOps(nullptr);
        TitleTest::TearDown();
    }

public:
    // Public because the prepare functions reach the fixture through a StartUpTest reference. The
    // name is appended with no separator, so dataDir() has to end in a slash.
    std::string path(const std::string& name) const { return driver_->dataDir() + name; }
    void writeRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
};

enum class Outcome {
    NewPlayerSaved,  // the name entry makes the new player
    NotSaved,        // the name entry tells the player it could not be saved
    SetAside,        // told that USER.plist was kept aside, then the new player is made
    Unreadable,      // told that the save cannot be read; no name is asked for, nothing made
};

struct StartCase {
    const char* what;
    std::function<void(StartUpTest&)> prepare;
    Outcome outcome;
};

size_t toldContaining(const std::vector<engine::PlatformCall>& calls, const std::string& text) {
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const engine::PlatformCall& c) {
        return c.kind == "messageBox" && c.name.find(text) != std::string::npos;
    }));
}

TEST_F(StartUpTest, EveryUserFileThatNamesNoPlayerReachesTheNameEntry) {
    static ReadOnlyOps readOnly;
    const StartCase cases[] = {
        {"an empty array", [](StartUpTest&) { ASSERT_TRUE(SavePList("USER.plist", {})); },
         Outcome::NewPlayerSaved},
        {"a file over the size a save may have",
         [](StartUpTest& t) {
             std::string items;
             while (items.size() <= 1024 * 1024)
                 items += "<string>1000</string>";
             t.writeRaw("USER.plist",
                        "<plist version=\"1.0\"><array>" + items + "</array></plist>");
         },
         Outcome::SetAside},
        {"a folder",
         [](StartUpTest& t) { std::filesystem::create_directories(t.path("USER.plist") + "/x"); },
         Outcome::Unreadable},
        {"a named pipe",
         [](StartUpTest& t) { ASSERT_EQ(::mkfifo(t.path("USER.plist").c_str(), 0600), 0); },
         Outcome::NewPlayerSaved},
        {"a damaged file on a read-only folder",
         [](StartUpTest& t) {
             t.writeRaw("USER.plist", "<plist><array><string>Kim</str");
             setFileOps(&readOnly);
         },
         Outcome::NotSaved},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        engine::PlatformLog::clear();
        ::alarm(30);  // a start that blocks fails instead of hanging the run
        c.prepare(*this);
        testing::internal::CaptureStderr();
        startAtTitle();
        driver_->seconds(1.1);
        if (c.outcome == Outcome::Unreadable) {
            // The title stays, says why once, and a touch plays on without a new player.
            EXPECT_EQ(top(), "Title_Image");
            EXPECT_EQ(toldContaining(driver_->calls(), "could not be read"), 1u);
            EXPECT_EQ(count("messageBox"), 1u);
            driver_->tap(480, 320);
            driver_->frames(2);
            EXPECT_EQ(top(), "MenuLayer");
            EXPECT_TRUE(std::filesystem::is_directory(path("USER.plist") + "/x"));
            testing::internal::GetCapturedStderr();
            setFileOps(nullptr);
            continue;
        }
        EXPECT_EQ(top(), "UserSelect");

        enterName("Kim");
        testing::internal::GetCapturedStderr();
        switch (c.outcome) {
            case Outcome::SetAside:
                EXPECT_EQ(toldContaining(driver_->calls(), "USER.plist.corrupt"), 1u);
                EXPECT_EQ(count("messageBox"), 1u);
                EXPECT_TRUE(std::filesystem::exists(path("USER.plist.corrupt")));
                [[fallthrough]];
            case Outcome::NewPlayerSaved:
                EXPECT_EQ(top(), "Title_Image");
                EXPECT_EQ(LoadPList("USER.plist").at(0), PValue("Kim"));
                if (c.outcome == Outcome::NewPlayerSaved) {
                    EXPECT_EQ(count("messageBox"), 0u);
                }
                break;
            case Outcome::NotSaved:
            case Outcome::Unreadable:
                EXPECT_EQ(top(), "UserSelect");
                EXPECT_EQ(count("messageBox", kNotSaved), 1u);
                break;
        }
        setFileOps(nullptr);
    }
}

TEST_F(StartUpTest, ADamagedUserFileOnAReadOnlyFolderIsLeftAsItWas) {
    const std::string damaged = "<plist><array><string>Kim</str";
    writeRaw("USER.plist", damaged);
    ReadOnlyOps readOnly;
    setFileOps(&readOnly);
    testing::internal::CaptureStderr();
    startAtTitle();
    driver_->seconds(1.1);
    // Differs from the damaged file's "Kim", so a save that got through would show in the bytes
    // compared below.
    enterName("Lee");
    testing::internal::GetCapturedStderr();
    std::ifstream in(path("USER.plist"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    EXPECT_EQ(top(), "UserSelect");
}

}  // namespace
