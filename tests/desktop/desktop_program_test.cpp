// The `vardelune` program itself: its flags and a whole first start driven by a headless
// script, as a person or a tool would run it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/DesktopSettings.h"
#include "data/PList.h"
#include "desktop_support.h"
#include "engine/platform/FileUtils.h"
#include "support/GoldenRun.h"

namespace {

namespace fs = std::filesystem;

using desktop::ProgramRun;

// Blocks until the program has exited. The code is -1 when the shell pipe can't be opened or the
// shell didn't exit normally, so that matches neither the 0 nor the 2 expected below.
ProgramRun runProgram(const std::vector<std::string>& args) {
    return desktop::run(VARDELUNE_BINARY, args);
}

// Each test gets its own folder. The script, dumps and logs sit next to data/, not in it, so
// whatever turns up in data/ was put there by the program's run.
class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = desktop::freshFolder("desktop");
        // freshFolder answers an empty path on failure; going on would create a "data" folder
        // relative to the working directory.
        ASSERT_FALSE(dir_.empty());
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string script(const std::string& text) {
        const fs::path p = dir_ / "script.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program starts. Each call overwrites the same script.txt, so one run has to end
        // before the next script is written.
        std::ofstream(p) << text;
        return p.string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string data() const { return (dir_ / "data").string(); }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> headless(const std::string& scriptText) {
        return {"--headless", "--script", script(scriptText),   "--data-dir",
                data(),       "--assets", VARDELUNE_TEST_ASSETS};
    }

    fs::path dir_;
};

TEST_F(DesktopProgram, FlagsAnswerWithUsageOrVersion) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "--headless"},
        {{"--version"}, 0, "vardelune 2.0.3\n"},
        {{"--no-such-flag"}, 2, "--headless"},
        {{"--window", "12x"}, 2, "--headless"},
        {{"--seed", "abc"}, 2, "--headless"},
        {{"--headless"}, 2, "--script"},
        {{"--ranking-url", "http://[::1"}, 2, "--headless"},
        {{"--ranking-url", "http://127.0.0.1:99999"}, 2, "--headless"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.code, c.code) << c.args[0];
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args[0] << ": " << run.out;
    }
}

TEST_F(DesktopProgram, WithNoDisplayToReachTheWindowedGameSaysSoInsteadOfRunningUnseen) {
    // An X display nobody serves, and no Wayland: SDL would fall back to drawing nowhere.
    const ProgramRun run = desktop::run(
        VARDELUNE_BINARY, {"--data-dir", data(), "--assets", VARDELUNE_TEST_ASSETS},
        "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:65000 ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("no display answered (DISPLAY=:65000)"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(data())) << "nothing is saved by a game that never showed";
}

TEST_F(DesktopProgram, AMalformedScriptLineStopsTheRunWithItsNumber) {
    const ProgramRun run = runProgram(headless("frames 2\ntap 10\n"));
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("line 2: "), std::string::npos) << run.out;
}

TEST_F(DesktopProgram, AFirstStartCreatesTheNewPlayerFromAScript) {
    // The frames and seconds carry the run from the splash to the name entry, which must be open
    // before the typing; the tap then confirms the name.
    const ProgramRun run =
        runProgram(headless("frames 49\n"
                            "seconds 1.05\n"
                            "type Kim\n"
                            "tap 480 280\n"
                            "frames 1\n"
                            "dump " +
                            path("dump.json") + "\nlog " + path("log.jsonl") + "\n"));
    ASSERT_EQ(run.code, 0) << run.out;
    for (const char* name : {"USER.plist", "SOLDIER.plist", "ITEM.plist", "OPTION.plist",
                             "COMPLETE.plist", "BOSS.plist"})
        EXPECT_TRUE(fs::exists(dir_ / "data" / name)) << name;
    // LoadPList runs in the test's own process, so its FileUtils has to be pointed at the folder
    // the program saved into.
    engine::FileUtils::getInstance()->setWritablePath(data() + "/");
    EXPECT_EQ(LoadPList("USER.plist").at(0).asString(), "Kim");
    const std::string dump = slurp(path("dump.json"));
    EXPECT_NE(dump.find("\"stack\": [\"TitleLayer\", \"Title_Image\"]"), std::string::npos)
        << dump.substr(0, 200);
    EXPECT_NE(slurp(path("log.jsonl")).find("\"kind\": \"textField\""), std::string::npos);
}

TEST_F(DesktopProgram, AScriptValueOfTheWrongFormStopsTheRunBeforeItStarts) {
    for (const char* line : {"frames 1e3", "frames 5.", "frames 2.0"}) {
        const ProgramRun run = runProgram(headless(std::string(line) + "\n"));
        EXPECT_EQ(run.code, 2) << line;
        EXPECT_NE(run.out.find("line 1: frames needs a whole number"), std::string::npos)
            << line << ": " << run.out;
    }
}

TEST_F(DesktopProgram, StageFlagOpensTheBattleAndAStageNotAmongTheAssetsIsRefused) {
    ProgramRun run = runProgram([&] {
        auto a = headless("frames 2\ndump " + path("ok.json") + "\n");
        a.insert(a.end(), {"--stage", "1_1", "--seed", "7"});
        return a;
    }());
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(slurp(path("ok.json")).find("\"stack\": [\"TitleLayer\", \"GameLayer\"]"),
              std::string::npos);

    // A map, a level or a challenge mode the assets do not hold: the usage, exit 2, and the
    // script never ran (in play, the battle refuses a damaged stage file the same way it did).
    const struct {
        const char* stage;
        const char* says;
    } refused[] = {
        {"99_99", "stage file not found"}, {"42_1", "stage file not found"},
        {"1_11", "no stage record 11"},    {"0_9", "stage file not found"},
        {"1_0", "\"1_0\" is not a stage"},
    };
    for (const auto& c : refused) {
        run = runProgram([&] {
            auto a = headless("frames 2\ndump " + path("bad.json") + "\n");
            a.insert(a.end(), {"--stage", c.stage});
            return a;
        }());
        EXPECT_EQ(run.code, 2) << c.stage << ": " << run.out;
        EXPECT_NE(run.out.find(std::string("--stage ") + c.stage + ": " + c.says),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("usage: vardelune"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(path("bad.json"))) << c.stage;
    }
}

TEST_F(DesktopProgram, AStageOpenedBeforeAnyPlayerLeavesNoSaveFileBehind) {
    // Into the battle, pause it, leave by the pause panel's main button: nothing was saved, and
    // the title (not a menu of nobody) takes over and will ask for a name.
    const ProgramRun run = runProgram([&] {
        auto a = headless("frames 30\nback\nframes 2\ntap 700 370\nframes 2\ndump " +
                          path("left.json") + "\n");
        a.insert(a.end(), {"--stage", "1_1", "--seed", "7"});
        return a;
    }());
    ASSERT_EQ(run.code, 0) << run.out;
    // A single file of any kind fails this. The script has to stop soon after the title returns,
    // because ITEM.plist exists once the name entry is open.
    EXPECT_TRUE(fs::is_empty(dir_ / "data"));
    EXPECT_NE(slurp(path("left.json")).find("\"stack\": [\"TitleLayer\", \"Title_Image\"]"),
              std::string::npos)
        << slurp(path("left.json")).substr(0, 200);
}

// The windowed game on SDL's dummy video driver, with its mixer open on the disk audio driver:
// SIGTERM (what a window manager's close and the session's end become) ends it with exit code 0,
// its saves as they were and its settings file whole, even though the libraries' teardown is
// skipped.
TEST_F(DesktopProgram, SigtermEndsTheWindowedGameWithItsSavesWhole) {
    ASSERT_EQ(
        runProgram(headless("frames 49\nseconds 1.05\ntype Kim\ntap 480 280\nframes 5\n")).code, 0);
    const auto files = [&] {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir_ / "data"))
            out[e.path().filename().string()] = slurp(e.path().string());
        return out;
    };
    const std::map<std::string, std::string> before = files();
    ASSERT_TRUE(before.count("USER.plist"));

    const std::string sound = path("sound.raw");
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const std::string d = data();
        execl(VARDELUNE_BINARY, VARDELUNE_BINARY, "--data-dir", d.c_str(), "--assets",
              VARDELUNE_TEST_ASSETS, "--window", "960x640", "--stage", "1_4",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The battle's sound reaching the disk says the loop runs with the mixer open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline && !ended) {
        if (fs::exists(sound, ec) && fs::file_size(sound, ec) > 44100 * 4 / 10)
            break;
        ended = waitpid(game, &status, WNOHANG) == game;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(ended) << "the game ended by itself, status " << status;
    kill(game, SIGTERM);
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::map<std::string, std::string> after = files();
    ASSERT_TRUE(after.count(kDesktopSettingsFile)) << "the settings were not saved";
    const DesktopSettingsRead settings = parseDesktopSettings(after[kDesktopSettingsFile]);
    EXPECT_EQ(settings.problem, "");
    EXPECT_EQ(settings.settings.windowWidth, 960);
    EXPECT_EQ(settings.settings.windowHeight, 640);
    after.erase(kDesktopSettingsFile);
    EXPECT_EQ(after, before) << "a save changed or a temporary file was left behind";
}

// A golden replay reruns by hand: the program, given the run's flags and script, ends in the
// scene the recorded run ended in.
TEST_F(DesktopProgram, EveryGoldenReplayRerunsToItsRecordedEnd) {
    const std::vector<std::string> runs = golden::runs();
    // Without this, an empty list would pass with nothing replayed.
    ASSERT_FALSE(runs.empty());
    for (const std::string& name : runs) {
        SCOPED_TRACE(name);
        const std::string expected = slurp((golden::root() / name / "expected.txt").string());
        // The search runs from the back, so the last "end " counts, and the digest is looked for
        // only after it.
        const size_t end = expected.rfind("end ");
        ASSERT_NE(end, std::string::npos);
        const size_t digest = expected.find("scene=", end);
        ASSERT_NE(digest, std::string::npos);
        // The 6 is the length of "scene=". For "end scene=ab12\n" the digest mark is at 4 and the
        // newline at 14, so 14 - 4 - 6 = 4 characters from position 10 give "ab12". Without a
        // newline the count is huge and substr stops at the end of the text.
        const std::string want =
            expected.substr(digest + 6, expected.find('\n', digest) - digest - 6);

        const std::string dump = path(name + ".json");
        // The dump command is glued straight onto the recorded script, which therefore has to end
        // with a newline.
        std::vector<std::string> args = headless(
            slurp((golden::root() / name / "script.txt").string()) + "dump " + dump + "\n");
        for (const std::string& word : golden::args(name))
            args.push_back(word);
        const ProgramRun run = runProgram(args);
        // A failed run ends the whole test here, while a differing digest below lets the remaining
        // replays go on.
        ASSERT_EQ(run.code, 0) << run.out;
        // The hash covers the dump's text, so a change in how the dump is formatted alters it just
        // as a changed scene does.
        EXPECT_EQ(golden::hex(golden::fnv1a64(slurp(dump))), want);
    }
}

}  // namespace
