// A USER.plist that names no player never traps the title: each odd one reaches the name
// entry, and where the new player cannot be saved either, the name entry says so.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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

struct StartCase {
    const char* what;
    std::function<void(StartUpTest&)> prepare;
    bool newPlayerSaved;  // else the name entry tells the player it could not be saved
};

TEST_F(StartUpTest, EveryUserFileThatNamesNoPlayerReachesTheNameEntry) {
    // Static, so the lambda below can use it without a capture.
    static ReadOnlyOps readOnly;
    const StartCase cases[] = {
        {"an empty array", [](StartUpTest&) { ASSERT_TRUE(SavePList("USER.plist", {})); }, true},
        {"a file over the size a save may have",
         [](StartUpTest& t) {
             std::string items;
             // Each item is 21 bytes, so the loop stops at 49933 items, 1048593 bytes, just over 1
             // MiB. The XML stays well formed, leaving size as the only fault.
             while (items.size() <= 1024 * 1024)
                 items += "<string>1000</string>";
             t.writeRaw("USER.plist",
                        "<plist version=\"1.0\"><array>" + items + "</array></plist>");
         },
         true},
        {"a folder",
         [](StartUpTest& t) { std::filesystem::create_directories(t.path("USER.plist") + "/x"); },
         false},
        {"a named pipe",
         [](StartUpTest& t) { ASSERT_EQ(::mkfifo(t.path("USER.plist").c_str(), 0600), 0); }, true},
        {"a damaged file on a read-only folder",
         [](StartUpTest& t) {
             t.writeRaw("USER.plist", "<plist><array><string>Kim</str");
             setFileOps(&readOnly);
         },
         false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh fixture; the framework's own SetUp and TearDown complete the
        // pairs at both ends.
        TearDown();
        SetUp();
        engine::PlatformLog::clear();
        ::alarm(30);  // a start that blocks fails instead of hanging the run
        c.prepare(*this);
        testing::internal::CaptureStderr();
        startAtTitle();
        driver_->seconds(1.1);
        EXPECT_EQ(top(), "UserSelect");

        enterName("Kim");
        testing::internal::GetCapturedStderr();
        if (c.newPlayerSaved) {
            EXPECT_EQ(top(), "Title_Image");
            EXPECT_EQ(LoadPList("USER.plist").at(0), PValue("Kim"));
            EXPECT_EQ(count("messageBox"), 0u);
        } else {
            EXPECT_EQ(top(), "UserSelect");
            EXPECT_EQ(count("messageBox", kNotSaved), 1u);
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
