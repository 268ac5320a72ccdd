// Pictures of the quest screen, the options, the guide and the credits, taken by headless
// scripts over each screen and written to the build folder (screenshots/), to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/driver/Script.h"
#include "support/player_screen_fixture.h"

namespace {

// Ends in a slash, so a bare file name can follow it, both in expectShot() and where script()
// swaps it in.
const std::string kShots = std::string(VARDELUNE_BINARY_DIR) + "/screenshots/";

class Screenshots : public PlayerScreenTest {
protected:
    void SetUp() override {
        PlayerScreenTest::SetUp();
        // The tests of this fixture share the folder; create_directories() accepts one that
        // already exists, so the pictures of earlier tests stay.
        std::filesystem::create_directories(kShots);
    }
    // Runs `script` over the open screen; "@" in it stands for the screenshot folder.
    void script(std::string text) {
        // Each "@" gives way to the whole folder path, so "screenshot @options.png" ends up naming
        // options.png by its full path.
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, kShots);
        const auto parsed = engine::parseScript(text);
        // A script that does not parse has to stop here, because the std::get below would throw on
        // the variant's other alternative.
        ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed));
        const auto ran =
            engine::runScript(*driver_, std::get<std::vector<engine::ScriptCommand>>(parsed));
        // std::monostate means the script ran to its end. The message is built only when the
        // assertion fails, so std::get<ScriptError> is not reached after a good run.
        ASSERT_TRUE(std::holds_alternative<std::monostate>(ran))
            << std::get<engine::ScriptError>(ran).what;
    }
    // file_size() throws for a missing picture, which fails the test just as a file of 10000 bytes
    // or fewer does.
    static void expectShot(const std::string& name) {
        EXPECT_GT(std::filesystem::file_size(kShots + name), 10000u) << name;
    }
    // Quests in every state: claimable, under way, claimed.
    static void questsUnderWay() {
        // Record 2 is at its cap of 100 and unclaimed, 3 and 5 are under way (37 of 100, 2718 of
        // 3500), and 4 carries the claim flag "1".
        setRecord(kDailyFile, 2, "100", "0");
        setRecord(kDailyFile, 3, "37", "0");
        setRecord(kDailyFile, 4, "1", "1");
        setRecord(kDailyFile, 5, "2718", "0");
        setRecord(kOnceFile, 2, "1", "0");
        setRecord(kOnceFile, 3, "0", "1");
    }
};

TEST_F(Screenshots, QuestTabs) {
    questsUnderWay();
    open(nav::questScreen());
    script(
        "frames 2\n"
        "screenshot @quest_daily.png\n"
        "tap 600 535      # the one-time tab\n"
        "screenshot @quest_once.png\n");
    start();
    // The records and the language are set before nav::questScreen() builds the second screen.
    questsUnderWay();
    sendParam1("kr");
    open(nav::questScreen());
    script(
        "frames 2\n"
        "screenshot @quest_daily_kr.png\n"
        "tap 600 535\n"
        "screenshot @quest_once_kr.png\n");
    for (const char* shot :
         {"quest_daily.png", "quest_once.png", "quest_daily_kr.png", "quest_once_kr.png"})
        expectShot(shot);
}

TEST_F(Screenshots, OptionsAndTheResetQuestion) {
    save(kOptionFile, {"off", "on", "on", "touch"});
    open(nav::options());
    script(
        "frames 2\n"
        "screenshot @options.png\n"
        "tap 480 210      # reset\n"
        "screenshot @options_alert.png\n");
    expectShot("options.png");
    expectShot("options_alert.png");
}

TEST_F(Screenshots, GuidePagesOneAndSevenInEnglishAndKorean) {
    open(nav::guide(GuideMode::FromMenu));
    std::string turns = "frames 2\nscreenshot @guide_page1.png\n";
    // Six turns lead from page 1 to page 7; the 0.4 seconds after each tap give the slide time to
    // end before the next one.
    for (int i = 0; i < 6; ++i)
        turns += "tap 900 260\nseconds 0.4\n";
    turns += "screenshot @guide_page7.png\n";
    script(turns);
    start();
    sendParam1("kr");
    open(nav::guide(GuideMode::FirstRun));
    script(
        "frames 2\n"
        "screenshot @guide_page1_kr.png\n"
        "tap 900 260\n"
        "frames 9         # in the middle of the slide\n"
        "screenshot @guide_slide_kr.png\n"
        "seconds 0.4\n"
        "screenshot @guide_page2_kr.png\n");
    for (const char* shot : {"guide_page1.png", "guide_page7.png", "guide_page1_kr.png",
                             "guide_slide_kr.png", "guide_page2_kr.png"})
        expectShot(shot);
}

TEST_F(Screenshots, Credits) {
    open(nav::credits());
    script("frames 2\nscreenshot @credits.png\n");
    expectShot("credits.png");
}

}  // namespace
