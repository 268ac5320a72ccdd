// What reaches the shell: banners, full-screen adverts with their counters, analytics and the
// exit prompt, each with its Java method, signature and arguments.

#include <filesystem>
#include <fstream>

#include "bridge_fixture.h"
#include "engine/core/Director.h"
#include "engine/platform/Dialogs.h"

namespace {

using ShellCallsTest = BridgeTest;

// Show requests for the small banners, hide_midbanner_GameEnd_Pause with nothing shown before it,
// and set_Google_Achievement leave the recorder empty. The six hide functions below all reach the
// same Java method.
TEST_F(ShellCallsTest, ShowRequestsMakeNoCallAndEveryHideHidesTheBanner) {
    show_banner_MainMenu(0, 0);
    show_banner_Game(1, 2);
    show_banner_Title(0, 0);
    show_banner_Guide(0, 0);
    show_banner_Campaign(0, 0);
    show_banner_SelectShop(0, 0);
    hide_midbanner_GameEnd_Pause();
    set_Google_Achievement(3);
    EXPECT_TRUE(shell_->calls().empty());

    hide_banner_MainMenu();
    hide_banner_Game();
    hide_banner_Title();
    hide_banner_Guide();
    hide_banner_Campaign();
    hide_banner_SelectShop();
    // Comparing with six copies of the name checks the number of calls and also that no other
    // method came in between.
    EXPECT_EQ(methods(), std::vector<std::string>(6, "hide_bannerView"));
    EXPECT_EQ(shell_->calls()[0].signature, "()V");
}

TEST_F(ShellCallsTest, MidScreenBannersCarryTheirPosition) {
    show_midbanner_GameEnd_Failed(5, 5);
    show_midbanner_GameEnd_Pause(5, 6);
    hide_midbanner_GameEnd_Failed();
    hide_midbanner_GameEnd_Pause();
    // The four requests give three calls, because the two hides together make a single
    // hide_midbannerView. The assert stops the test before calls()[1] is read from a shorter list.
    ASSERT_EQ(methods(),
              (std::vector<std::string>{"show_midbannerView_GameEnd_Failed",
                                        "show_midbannerView_GameEnd_Pause", "hide_midbannerView"}));
    EXPECT_EQ(shell_->calls()[1].signature, "(II)V");
    // The second call is examined because its 5 and 6 differ, so swapped coordinates would fail
    // here; the first call passes 5 twice and could not show that.
    EXPECT_EQ(shell_->calls()[1].args, (std::vector<JavaArg>{javaInt(5), javaInt(6)}));
}

TEST_F(ShellCallsTest, EveryFifthCampaignStartShowsTheFullScreenAdvert) {
    std::vector<int> shownOn;
    for (int start = 1; start <= 15; ++start) {
        // Emptying the recorder before each start ties any call found afterwards to this start.
        shell_->clear();
        countFullbanner_Game();
        if (!shell_->calls().empty()) {
            EXPECT_EQ(shell_->calls()[0].method, "show_fullbannerView_Game");
            shownOn.push_back(start);
        }
    }
    EXPECT_EQ(shownOn, (std::vector<int>{5, 10, 15}));
    // The counter goes back to 0 with each advert, so start 15, which shows the third one, leaves
    // 0. The challenge counter is separate and stays untouched.
    EXPECT_EQ(g_nCnt_Fullbanner_Game, 0);
    EXPECT_EQ(g_nCnt_Fullbanner_Challenge, 0);
}

TEST_F(ShellCallsTest, EveryThirdChallengeStartShowsTheFullScreenAdvert) {
    std::vector<int> shownOn;
    for (int start = 1; start <= 7; ++start) {
        shell_->clear();
        countFullbanner_Challenge();
        if (!shell_->calls().empty()) {
            EXPECT_EQ(shell_->calls()[0].method, "show_fullbannerView_Challenge");
            shownOn.push_back(start);
        }
    }
    EXPECT_EQ(shownOn, (std::vector<int>{3, 6}));
    // Starts 3 and 6 show the advert and set the counter back, so start 7 is the first of a new
    // round and leaves 1.
    EXPECT_EQ(g_nCnt_Fullbanner_Challenge, 1);
    EXPECT_EQ(g_nCnt_Fullbanner_Game, 0);
}

TEST_F(ShellCallsTest, AnalyticsEventsPassTenTextsAndTheCount) {
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*send)();
        std::vector<JavaArg> args;
    };
    // Builds the expected argument list: the given texts, nulls up to ten, then the count as an
    // int, eleven arguments in all. {"USE_GOLD_SHOE"} with 1 becomes that text, nine nulls and 1.
    const auto texts = [](std::vector<const char*> given, int count) {
        std::vector<JavaArg> args;
        for (const char* t : given)
            args.push_back(javaText(t));
        while (args.size() < 10)
            args.push_back(null());
        args.push_back(javaInt(count));
        return args;
    };
    // In the flurry_hero rows the second argument picks START (0) or END (1) and the third is sent
    // as text; the 300 and the -1 do not appear in the event.
    const Case cases[] = {
        {[] { flurry_stage("3-7", true); }, texts({"USER_STAGE_3-7", "1", "SUCCESS"}, 3)},
        {[] { flurry_stage("Challenge_0-2", false); },
         texts({"USER_STAGE_Challenge_0-2", "1", "FAIL"}, 3)},
        {[] { flurry_useGold("SHOE"); }, texts({"USE_GOLD_SHOE"}, 1)},
        {[] { flurry_useGem("UPGRADE"); }, texts({"USE_GEM_UPGRADE"}, 1)},
        {[] { flurry_setChallenge(); }, texts({"CHALLENGE_MODE_PLAY"}, 1)},
        {[] { flurry_hero(300, 0, 1250, -1); }, texts({"HERO_SHOP", "1250", "START"}, 3)},
        {[] { flurry_hero(300, 1, 0, -1); }, texts({"HERO_SHOP", "0", "END"}, 3)},
    };
    for (const Case& c : cases) {
        shell_->clear();
        c.send();
        ASSERT_EQ(shell_->calls().size(), 1u);
        const ShellCall& call = shell_->calls()[0];
        EXPECT_EQ(call.method, "sendFlurryEvent");
        // Ten String parameters and one int, returning void: the unused texts are still passed, as
        // nulls, because the signature is fixed.
        EXPECT_EQ(call.signature,
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                  "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                  "Ljava/lang/String;Ljava/lang/String;I)V");
        EXPECT_EQ(call.args, c.args);
    }
    // The last case left its call in the recorder, so the empty check below would fail without
    // this.
    shell_->clear();
    flurry_hero(300, 2, 10, -1);  // no such phase
    EXPECT_TRUE(shell_->calls().empty());
}

TEST_F(ShellCallsTest, SendLogPassesSixIntegers) {
    sendLog(300, 0, 1250, -1, -1, -1);
    ASSERT_EQ(shell_->calls().size(), 1u);
    EXPECT_EQ(shell_->calls()[0].signature, "(IIIIII)V");
    EXPECT_EQ(shell_->calls()[0].args,
              (std::vector<JavaArg>{javaInt(300), javaInt(0), javaInt(1250), javaInt(-1),
                                    javaInt(-1), javaInt(-1)}));
}

TEST_F(ShellCallsTest, EveryCallShowsInThePlatformLog) {
    hide_banner_Game();
    flurry_useGold("ICE");
    callMsgPopupAppExit();
    const auto calls = engine::PlatformLog::find("bridge");
    // The log keeps the calls in the order they were made, which the indexes below rely on.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "hide_bannerView");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].name, "sendFlurryEvent");
    // Null texts show as empty texts; ints as their decimal text.
    EXPECT_EQ(calls[1].args,
              (std::vector<std::string>{"USE_GOLD_ICE", "", "", "", "", "", "", "", "", "", "1"}));
    EXPECT_EQ(calls[2].name, "MsgPopupAppExit");
}

// A process that installs no shell (the balance and soak tools play for hours) must not keep
// its calls: the log shows them, and the shell in place holds none.
TEST_F(ShellCallsTest, WithNoShellInstalledNoCallIsKept) {
    // Null takes the recorder out, yet currentShell() still returns a reference, so some other
    // shell stands in.
    setShell(nullptr);
    // The fixture's pointer meant the recorder just replaced, so it is cleared to keep it from
    // being used afterwards.
    shell_ = nullptr;
    for (int battle = 0; battle < 500; ++battle) {
        show_midbanner_GameEnd_Pause(5, 6);
        hide_banner_Game();
        flurry_stage("1-1", battle % 2 == 0);
    }
    // Three calls a battle over 500 battles make 1500 log entries.
    EXPECT_EQ(engine::PlatformLog::find("bridge").size(), 1500u);
    EXPECT_EQ(dynamic_cast<RecordingShell*>(&currentShell()), nullptr);
}

// Fixture for tests that install a DesktopShell in place of the recorder, so results are read from
// the platform log, the Director or a file.
class DesktopShellTest : public BridgeTest {
protected:
    // The dialog backend and the Director are shared by the whole process. The exit test leaves a
    // backend that says yes and an ended Director, so both are put back before the next test.
    void TearDown() override {
        engine::setDialogBackend(engine::makeSilentDialogBackend(false));
        engine::Director::reset();
        BridgeTest::TearDown();
    }
};

TEST_F(DesktopShellTest, TheExitPromptEndsTheRunOnYesOnly) {
    setShell(std::make_unique<DesktopShell>());
    engine::setDialogBackend(engine::makeSilentDialogBackend(false));
    callMsgPopupAppExit();
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    // A prompt answered with no must still have been shown, which the message box entry proves.
    EXPECT_EQ(engine::PlatformLog::find("messageBox").size(), 1u);

    engine::setDialogBackend(engine::makeSilentDialogBackend(true));
    callMsgPopupAppExit();
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(DesktopShellTest, AnalyticsGoToTheLogFileAsJsonLines) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("vd_analytics_" + std::to_string(::getpid()) + ".jsonl");
    // Clears a leftover under the same name; removing a missing file is not an error.
    std::filesystem::remove(path);
    setShell(std::make_unique<DesktopShell>(path.string()));
    flurry_stage("1-1", true);
    sendLog(300, 1, 20, -1, -1, -1);
    hide_banner_Game();                    // adverts: not analytics
    show_fullbanner_Game();                // nothing on the desktop
    sendFlurryEvent(1, "A \"quoted\"\n");  // texts are escaped

    // The shell is still installed here, so the lines are found only if they were written out
    // before it is destroyed.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::filesystem::remove(path);
    // The \" and \n in the last line are JSON escapes inside a raw string, two characters each. An
    // unescaped newline would have been split by getline into a further entry. Missing texts are
    // bare nulls and the count is a number without quotes.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"({"method":"sendFlurryEvent","args":["USER_STAGE_1-1","1","SUCCESS",null,null,null,null,null,null,null,3]})",
            R"({"method":"sendLog","args":[300,1,20,-1,-1,-1]})",
            R"({"method":"sendFlurryEvent","args":["A \"quoted\"\n",null,null,null,null,null,null,null,null,null,1]})",
        }));
}

TEST_F(DesktopShellTest, WithoutALogFileAnalyticsGoNowhere) {
    setShell(std::make_unique<DesktopShell>());
    flurry_setChallenge();
    // The call still reaches the platform log, even though the shell was given no path to write
    // to.
    EXPECT_EQ(engine::PlatformLog::find("bridge", "sendFlurryEvent").size(), 1u);
}

}  // namespace
