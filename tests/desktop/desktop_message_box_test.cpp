// The game's message box in a real window (Xvfb alone): the exit prompt opens over the title,
// which goes on moving under it; a click on NO closes it and the game runs on; with the prompt
// open again, SIGTERM (the session's end) ends the program at once with its saves as they were.

#include <chrono>

#include "window_harness.h"

namespace {

using namespace window_harness;

constexpr int kTitleHillX = 100, kTitleHillY = 15;  // the title's sandy front hill
constexpr Rgb kTitleHill = {157, 133, 89};
constexpr int kNoX = 587, kNoY = 187;  // the exit prompt's NO, on the canvas

TEST_F(WindowTest, AMessageBoxLeavesTheGameRunningAndSigtermEndsItAtOnce) {
    // A player made by a headless run, so that the title comes up with its soldiers running.
    {
        const fs::path script = dir_ / "new_player.txt";
        std::ofstream(script) << "frames 49\nseconds 1.05\ntype Kim\ntap 480 280\nframes 5\n";
        pid_t maker =
            spawn({VARDELUNE_BINARY, "--headless", "--script", script.string(), "--data-dir",
                   (dir_ / "data").string(), "--assets", VARDELUNE_TEST_ASSETS},
                  {"ASAN_OPTIONS=detect_leaks=0"}, (dir_ / "maker.log").string());
        ASSERT_GT(maker, 0);
        int status = 0;
        ASSERT_EQ(waitpid(maker, &status, 0), maker);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << slurp((dir_ / "maker.log").string());
    }
    const auto saves = [&] {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir_ / "data"))
            if (e.path().filename() != "desktop-settings.ini")
                out[e.path().filename().string()] = slurp(e.path().string());
        return out;
    };
    const std::map<std::string, std::string> before = saves();
    ASSERT_TRUE(before.count("USER.plist"));

    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_TRUE(waitUntil([&] { return near(atCanvas(kTitleHillX, kTitleHillY), kTitleHill); }))
        << "no title" << boxHint();
    xdotool("windowfocus --sync " + window_);
    xdotool("key Escape");
    ASSERT_TRUE(waitForMessageBox("Vardelune")) << "Escape opened no exit prompt" << boxHint();

    // Two pictures of the window with the box open differ: the soldiers run on around the box.
    const std::vector<Rgb> first = screen(0, 0, 960, 640);
    ASSERT_EQ(first.size(), 960u * 640u);
    int moved = 0;
    EXPECT_TRUE(waitUntil([&] { return (moved = differing(first, screen(0, 0, 960, 640))) > 200; }))
        << "the game stood still under the box: " << moved << " pixels changed";
    EXPECT_TRUE(messageBoxShown("Vardelune")) << "the box went by itself" << boxHint();

    // A click on NO closes it; the game runs on, and Escape asks again.
    const auto [noX, noY] = inWindow(kNoX, kNoY);
    xdotool("mousemove --window " + window_ + " " + std::to_string(noX) + " " +
            std::to_string(noY) + " click 1");
    EXPECT_TRUE(waitForNoMessageBox()) << "NO left the box open" << boxHint();
    EXPECT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "NO ended the game";
    xdotool("key Escape");
    ASSERT_TRUE(waitForMessageBox("Vardelune")) << "the second Escape opened no prompt";

    // SIGTERM with the box open: the program ends at once, as it does without a box.
    const auto sent = std::chrono::steady_clock::now();
    kill(game_, SIGTERM);
    int status = 0;
    const bool ended = waitUntil([&] { return waitpid(game_, &status, WNOHANG) == game_; }, 5s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(ended) << "SIGTERM did not end the game with a box open";
    game_ = -1;
    RecordProperty("sigterm_to_exit_ms", int(took.count()));
    EXPECT_LT(took, 1s) << "SIGTERM took " << took.count() << " ms";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(saves(), before) << "a save changed or a temporary file was left behind";
    EXPECT_TRUE(fs::exists(dir_ / "data" / "desktop-settings.ini")) << "the settings were lost";
}

}  // namespace
