// The `vardelune` program in a real window: an X server of its own (Xvfb, whose screen the
// test reads from the file it keeps it in) and xdotool's keyboard, as a new player would use
// them. The window is redrawn, stale-free, when it is exposed in the background, and the name
// field keeps working after Enter.

#include "window_harness.h"

namespace {

using namespace window_harness;

TEST_F(WindowTest, AnExposedWindowInTheBackgroundIsRedrawnWithoutStalePixels) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_EQ(width_, 960);
    ASSERT_EQ(height_, 640);
    ASSERT_TRUE(nameEntryShown()) << slurp((dir_ / "game.log").string());
    // The focus goes to the root window: the game goes to the background and stops stepping,
    // which shows as a picture that no longer changes (the field's caret and the name box).
    const std::string root = xdotool("search --maxdepth 0 --name ''");
    xdotool("windowfocus " + root.substr(0, root.find('\n')));
    ASSERT_TRUE(settled(0, 0, 960, 640, 1500ms)) << "the game never came to rest";
    const auto before = screen(0, 0, 960, 640);
    ASSERT_EQ(before.size(), 960u * 640u);

    // Another window (a second game, smaller, centred on the same spot) covers it and goes.
    fs::create_directories(dir_ / "other");
    pid_t other = spawn({VARDELUNE_BINARY, "--window", "600x400", "--data-dir",
                         (dir_ / "other").string(), "--assets", VARDELUNE_TEST_ASSETS},
                        {"DISPLAY=" + display_, "ASAN_OPTIONS=detect_leaks=0"},
                        (dir_ / "other.log").string());
    ASSERT_GT(other, 0);
    int covered = 0;
    waitUntil([&] { return (covered = differing(before, screen(0, 0, 960, 640))) >= 10000; });
    EXPECT_GE(covered, 10000) << "the other window should cover the game";
    stop(other);
    int stale = 0;
    waitUntil([&] { return (stale = differing(before, screen(0, 0, 960, 640))) < 50; });
    EXPECT_LT(stale, 50) << "the uncovered window shows stale pixels";
}

TEST_F(WindowTest, TheNameFieldKeepsWorkingAfterEnter) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_EQ(width_, 960);
    ASSERT_EQ(height_, 640);
    ASSERT_TRUE(nameEntryShown()) << slurp((dir_ / "game.log").string());
    // The field has the keyboard: its caret stands at its left end.
    ASSERT_TRUE(waitUntil([&] { return caretShown(); })) << "the name field has no caret";
    const auto emptyField = screen(300, 640 - 400, 360, 52);
    // Enter on an empty field presses start: the player is asked for a name, in the game's own
    // box (no title) over the name entry.
    xdotool("windowfocus --sync " + window_);
    xdotool("key Return");
    ASSERT_TRUE(waitForMessageBox("")) << "no message box for the empty name" << boxHint();
    // The box has the keys: what is typed goes nowhere, and Return is its OK (not START again,
    // which would ask once more).
    xdotool("type --delay 30 xy");
    xdotool("key Return");
    EXPECT_TRUE(waitForNoMessageBox()) << "the message box stayed" << boxHint();
    EXPECT_FALSE(fs::exists(dir_ / "data" / "USER.plist"));

    // The field still takes the typing, and Enter starts with the name.
    xdotool("windowfocus --sync " + window_);
    xdotool("type --delay 30 Kim");
    // Enter once the name shows in the field and it has come to rest, so that it presses start
    // with all of it (an input method may hand the letters over later than the keys).
    EXPECT_TRUE(waitUntil([&] {
        return differing(emptyField, screen(300, 640 - 400, 360, 52)) > 100;
    })) << "the typing never showed";
    EXPECT_TRUE(settled(300, 640 - 400, 360, 52, 500ms));
    EXPECT_FALSE(messageBoxShown("")) << "the Return that closed the box asked again";
    xdotool("key Return");
    std::string user;
    waitUntil([&] {
        user = slurp((dir_ / "data" / "USER.plist").string());
        return user.find("<string>Kim</string>") != std::string::npos;
    });
    // Exactly "Kim": what was typed while the box was open reached nothing.
    EXPECT_NE(user.find("<string>Kim</string>"), std::string::npos) << user;

    // No sound card here: at most one line about it, and nothing from the sound libraries.
    stop(game_);
    const std::string log = slurp((dir_ / "game.log").string());
    EXPECT_EQ(log.find("ALSA lib"), std::string::npos) << log;
    size_t audioLines = 0;
    for (size_t at = log.find("audio"); at != std::string::npos; at = log.find("audio", at + 1))
        ++audioLines;
    EXPECT_LE(audioLines, 1u) << log;
}

}  // namespace

namespace {

TEST_F(WindowTest, TheWindowAndTheVolumeAreRememberedAcrossRuns) {
    // The demo screen: no text field takes the typing, so "-" is the volume key.
    ASSERT_NO_FATAL_FAILURE(startGame({"--demo"}));
    EXPECT_EQ(width_, 960);
    EXPECT_EQ(height_, 640);
    // The demo screen is drawn: the game reads its events.
    ASSERT_TRUE(waitUntil([&] {
        for (const Rgb& p : screen(0, 0, 960, 640))
            if (p.r + p.g + p.b > 60)
                return true;
        return false;
    })) << "nothing was drawn";
    xdotool("windowsize --sync " + window_ + " 1200 500");
    xdotool("windowmove --sync " + window_ + " 50 60");
    xdotool("windowfocus --sync " + window_);
    xdotool("key minus minus minus");  // the master volume from 100 to 70
    // Each volume key writes the settings; the last one has read the new size and place too,
    // which came before it.
    const auto settingsSay = [&](const std::string& text) {
        return slurp((dir_ / "data" / "desktop-settings.ini").string()).find(text) !=
               std::string::npos;
    };
    EXPECT_TRUE(waitUntil([&] { return settingsSay("volume = 70\n"); }))
        << slurp((dir_ / "data" / "desktop-settings.ini").string());
    kill(game_, SIGTERM);  // as the session ends: the game closes as if its window were closed
    EXPECT_EQ(waitForExit(), 0);
    const std::string settings = slurp((dir_ / "data" / "desktop-settings.ini").string());
    for (const char* line :
         {"window = 1200x500\n", "position = 50,60\n", "fullscreen = off\n", "volume = 70\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << settings;

    ASSERT_NO_FATAL_FAILURE(startGame({}));
    EXPECT_EQ(width_, 1200);
    EXPECT_EQ(height_, 500);
    EXPECT_EQ(left_, 50);
    EXPECT_EQ(top_, 60);
    stop(game_);

    // --window wins for the run.
    ASSERT_NO_FATAL_FAILURE(startGame({"--window", "700x500"}));
    EXPECT_EQ(width_, 700);
    EXPECT_EQ(height_, 500);
}

TEST_F(WindowTest, ADamagedSettingsFileGivesTheDefaultsAndOneLine) {
    std::ofstream(dir_ / "data" / "desktop-settings.ini") << "window = 1200x500\nvolume = loud\n";
    ASSERT_NO_FATAL_FAILURE(startGame({}));
    EXPECT_EQ(width_, 960);
    EXPECT_EQ(height_, 640);
    ASSERT_TRUE(nameEntryShown());
    stop(game_);
    const std::string log = slurp((dir_ / "game.log").string());
    size_t mentions = 0;
    for (size_t at = log.find("desktop-settings.ini"); at != std::string::npos;
         at = log.find("desktop-settings.ini", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u) << log;
    EXPECT_NE(log.find("line 2: volume needs 0 to 100; using the default desktop settings"),
              std::string::npos)
        << log;
    // Closing writes good settings over the damaged ones.
    EXPECT_NE(slurp((dir_ / "data" / "desktop-settings.ini").string()).find("volume = 100\n"),
              std::string::npos);
}

}  // namespace
