// The whole desktop game in a real window, as a new player meets it: Xvfb with a window manager
// (evilwm, for fullscreen and polite closing), the mouse and keyboard through xdotool, and the
// checks made on the window's pixels and the save files.
//
//   1. A fresh data folder: clicks enter a name, Escape on the title opens the exit prompt, No
//      keeps the game, and a click on the title leads a new player to the guide.
//   2. The next start: a click on the title reaches the menu; Escape there opens the exit prompt,
//      which No closes; the window closed with the prompt open again ends the game.
//   3. A battle (--stage 1_1): the squad dragged in by mouse, started, a shot fired by a mouse
//      hold and release; the window made 1200x500 and then fullscreen at 1280x900 keeps the
//      canvas between black bars and clicks on the pause and resume buttons land; focus loss
//      pauses the running battle behind its pause panel; the window closed mid-battle by the
//      window manager leaves every save file as it was.

#include <cmath>

#include "engine/backend/sdl/Window.h"
#include "window_harness.h"

namespace {

using namespace window_harness;

// Probe colours of the real screens, at canvas points (origin bottom left).
struct Probe {
    int x, y;
    Rgb colour;
};
constexpr Probe kNameBox = {477, 374, {0x3a, 0x2a, 0x20}};
constexpr Probe kTitle = {100, 15, {157, 133, 89}};            // the title's sandy front hill
constexpr Probe kInnEdge = {508, 290, {117, 73, 37}};          // the inn's right frame, in place
constexpr Probe kStartGreen = {915, 110, {76, 147, 67}};       // START, once a soldier has joined
constexpr Probe kHeart = {33, 615, {229, 67, 92}};             // the battle's lives, after the pan
constexpr Probe kGuidePage = {290, 520, {38, 147, 140}};       // the guide's teal "PAGE 1" strip
constexpr Probe kMenuCampaign = {360, 380, {81, 176, 67}};     // the green campaign button
constexpr Probe kMenuChallenge = {760, 340, {191, 155, 226}};  // the purple challenge button
constexpr Probe kPauseStrip = {95, 392, {106, 60, 24}};        // "HOW TO PLAY"'s brown strip
constexpr Probe kPauseCream = {60, 80, {242, 220, 175}};       // the panel's cream
constexpr Probe kInnFace = {54, 374, {0, 0, 0}};               // where a drag picks a soldier
constexpr Probe kPauseButton = {920, 600, {0, 0, 0}};
constexpr Probe kResumeButton = {780, 182, {0, 0, 0}};
constexpr Probe kStartButton = {850, 110, {0, 0, 0}};

class EndToEnd : public WindowTest {
protected:
    EndToEnd() {
        screenSize_ = "1280x900";
        windowManager_ = true;
    }

    std::string pointer(int x, int y) const {
        const auto [wx, wy] = inWindow(x, y);
        return "mousemove --window " + window_ + " " + std::to_string(wx) + " " +
               std::to_string(wy);
    }
    // The X server keeps the order of what is sent, and the game acts on each event as it
    // comes, so no pause is needed between the steps; what follows waits for what they did.
    void click(int x, int y) { xdotool(pointer(x, y) + " click 1"); }
    void drag(int x, int y, int toX, int toY) {
        xdotool(pointer(x, y) + " mousedown 1 " + pointer((x + toX) / 2, (y + toY) / 2) + " " +
                pointer(toX, toY) + " mouseup 1");
    }
    Rgb at(int x, int y) { return atCanvas(x, y); }
    bool shows(const Probe& p) { return near(at(p.x, p.y), p.colour); }
    // Waits until `probe` shows (or, with `shown` false, until it is gone).
    bool waitFor(const Probe& probe, bool shown = true) {
        return waitUntil([&] { return shows(probe) == shown; });
    }
    std::string describe(const Probe& p) {
        const Rgb c = at(p.x, p.y);
        return "at canvas (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
               ") the window shows " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
               std::to_string(c.b);
    }
    // Escape opens the exit prompt, the game's own box titled "Vardelune" in its window; its No
    // (Escape again, taken by the box and by nothing under it) keeps the game running, and
    // the screen under it takes the keys again.
    void exitPromptAnsweredNo() {
        xdotool("windowfocus --sync " + window_);
        xdotool("key Escape");
        ASSERT_TRUE(waitForMessageBox("Vardelune")) << "Escape opened no exit prompt" << boxHint();
        xdotool("key Escape");
        EXPECT_TRUE(waitForNoMessageBox()) << "the exit prompt stayed" << boxHint();
        EXPECT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "No ended the game";
    }
    // The window manager closes the game's window, as its close button would.
    int closeWindow() {
        // The window manager acts on the window the pointer last entered, which it makes the
        // active one.
        xdotool("mousemove 0 0");
        xdotool("mousemove --window " + window_ + " 5 5");
        EXPECT_TRUE(waitUntil([&] { return xdotool("getactivewindow") == window_ + "\n"; }))
            << "the window manager never took the game's window";
        xdotool("windowfocus --sync " + window_);
        xdotool("key ctrl+alt+Escape");
        return waitForExit();
    }
    void resizeTo(int w, int h) {
        xdotool("windowsize --sync " + window_ + " " + std::to_string(w) + " " + std::to_string(h));
        readGeometry();
    }
    // Waits until the battle is drawn for the window's size now: its lives where the canvas
    // puts them.
    bool redrawnForTheSize() {
        return waitUntil([&] {
            readGeometry();
            return shows(kHeart);
        });
    }
    // The field's picture, to see the typing arrive in it.
    std::vector<Rgb> nameField() {
        const auto [x, y] = inWindow(300, 400);
        return screen(x, y, 360, 52);
    }
    // The save files (everything but the desktop settings) and their bytes.
    std::map<std::string, std::string> saves() {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir_ / "data"))
            if (e.path().filename() != "desktop-settings.ini")
                out[e.path().filename().string()] = slurp(e.path().string());
        return out;
    }
    // The canvas is letterboxed in the window as it is now: black bars where the window is wider
    // or taller than 3:2, and the clicks on the pause and resume buttons land.
    void checkBarsAndButtons(const char* what) {
        SCOPED_TRACE(what);
        const engine::CanvasRect c = engine::Window::fitCanvas(width_, height_, false);
        ASSERT_TRUE(c.x > 20 || c.y > 20) << width_ << "x" << height_ << " has no bars";
        const int barX = c.x > 20 ? c.x / 2 : width_ / 2, barY = c.x > 20 ? height_ / 2 : c.y / 2;
        const Rgb bar = screen(barX, barY, 1, 1).at(0);
        EXPECT_TRUE(near(bar, {0, 0, 0}, 2)) << "the bar at " << barX << "," << barY << " shows "
                                             << bar.r << "," << bar.g << "," << bar.b;
        const Rgb far = screen(width_ - 1 - barX, height_ - 1 - barY, 1, 1).at(0);
        EXPECT_TRUE(near(far, {0, 0, 0}, 2)) << "the other bar";
        click(kPauseButton.x, kPauseButton.y);
        ASSERT_TRUE(waitFor(kPauseStrip)) << "no pause panel; " << describe(kPauseStrip);
        EXPECT_TRUE(shows(kPauseCream)) << describe(kPauseCream);
        click(kResumeButton.x, kResumeButton.y);
        EXPECT_TRUE(waitFor(kPauseStrip, false)) << "the panel stayed";
    }
};

TEST_F(EndToEnd, ANewPlayerMeetsTheGameByMouseAndKeyboardAndLosesNoSave) {
    // ---- 1. a new player ----
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_TRUE(waitFor(kNameBox)) << describe(kNameBox) << slurp((dir_ / "game.log").string());
    const std::vector<Rgb> emptyField = nameField();
    click(kNameBox.x, kNameBox.y);  // the field takes the typing again after a click
    xdotool("type --delay 40 Kim");
    // START once the name shows in the field and has come to rest.
    EXPECT_TRUE(waitUntil([&] { return differing(emptyField, nameField()) > 100; }))
        << "the typing never showed";
    const auto [fieldX, fieldY] = inWindow(300, 400);
    EXPECT_TRUE(settled(fieldX, fieldY, 360, 52, 500ms));
    click(480, 280);  // START
    std::string user;
    waitUntil([&] {
        user = slurp((dir_ / "data" / "USER.plist").string());
        return user.find("<string>Kim</string>") != std::string::npos;
    });
    ASSERT_NE(user.find("<string>Kim</string>"), std::string::npos) << user;
    // Escape reaches the title once it is the screen shown (before, the name entry has it).
    ASSERT_TRUE(waitFor(kTitle)) << "no title; " << describe(kTitle);
    ASSERT_NO_FATAL_FAILURE(exitPromptAnsweredNo());
    click(480, 320);  // a new player is shown the guide first
    EXPECT_TRUE(waitFor(kGuidePage)) << describe(kGuidePage);
    EXPECT_EQ(closeWindow(), 0) << slurp((dir_ / "game.log").string());

    // ---- 2. the next start: the menu ----
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_TRUE(waitFor(kTitle)) << "no title after the splash; " << describe(kTitle);
    click(480, 320);
    ASSERT_TRUE(waitFor(kMenuCampaign)) << describe(kMenuCampaign);
    EXPECT_TRUE(shows(kMenuChallenge)) << describe(kMenuChallenge);
    ASSERT_NO_FATAL_FAILURE(exitPromptAnsweredNo());
    // Closed with the exit prompt open: the window's close quits, as it does without a box.
    xdotool("key Escape");
    ASSERT_TRUE(waitForMessageBox("Vardelune")) << "Escape opened no exit prompt" << boxHint();
    EXPECT_EQ(closeWindow(), 0);
    const std::map<std::string, std::string> before = saves();
    ASSERT_TRUE(before.count("USER.plist") && before.count("SOLDIER.plist"));

    // ---- 3. a battle ----
    ASSERT_NO_FATAL_FAILURE(startGame({"--window", "960x640", "--stage", "1_1"}));
    // The opening title and the pan to the inn, which takes the squad once it is in place.
    ASSERT_TRUE(waitFor(kInnEdge)) << "no inn; " << describe(kInnEdge);
    for (int slot = 0; slot < 3; ++slot)
        drag(kInnFace.x + 154 * slot, kInnFace.y, 600, 300);
    ASSERT_TRUE(waitFor(kStartGreen)) << "nobody joined the squad; " << describe(kStartGreen);
    click(kStartButton.x, kStartButton.y);
    // The squad walks in; the lives show as the first hero jumps into the cannon.
    ASSERT_TRUE(waitFor(kHeart)) << "the battle never began; " << describe(kHeart);
    // The shot: the sky right of the cannon is empty before, and a hero flies through it after.
    const auto sky = [&] {
        const auto [x0, y0] = inWindow(130, 450);
        const auto [x1, y1] = inWindow(400, 250);
        return screen(x0, y0, x1 - x0, y1 - y0);
    };
    // The cannon fires once the hero has sat down in it, which shows nowhere for certain: a
    // hold and release before that does nothing, so the player holds and releases again.
    const std::vector<Rgb> empty = sky();
    int flew = 0;
    const auto watchTheSky = [&](std::chrono::milliseconds span) {
        return waitUntil([&] { return (flew = std::max(flew, differing(empty, sky()))) >= 1500; },
                         span);
    };
    waitUntil([&] {
        xdotool(pointer(600, 420) + " mousedown 1");
        watchTheSky(500ms);  // the hold charges the shot
        xdotool("mouseup 1");
        return watchTheSky(3s);
    });
    EXPECT_GE(flew, 1500) << "no hero flew out of the cannon";

    resizeTo(1200, 500);
    ASSERT_EQ(width_, 1200);
    ASSERT_TRUE(redrawnForTheSize()) << describe(kHeart);
    checkBarsAndButtons("1200x500");
    xdotool("windowfocus --sync " + window_);
    xdotool("key F11");
    waitUntil([&] {
        readGeometry();
        return width_ == 1280;
    });
    ASSERT_EQ(width_, 1280) << "no fullscreen";
    ASSERT_EQ(height_, 900);
    ASSERT_TRUE(redrawnForTheSize()) << describe(kHeart);
    checkBarsAndButtons("fullscreen 1280x900");
    xdotool("key F11");
    waitUntil([&] {
        readGeometry();
        return width_ != 1280;
    });
    EXPECT_EQ(width_, 1200) << "fullscreen left to another size";

    // Focus loss: the running battle comes back behind its pause panel. The game has seen the
    // loss once its picture stops moving (in the background nothing steps); a focus given back
    // sooner could reach it with the loss and cancel it.
    const std::string root = xdotool("search --maxdepth 0 --name ''");
    xdotool("windowfocus " + root.substr(0, root.find('\n')));
    EXPECT_TRUE(settled(0, 0, width_, height_, 2s)) << "the battle went on without the focus";
    xdotool("windowfocus --sync " + window_);
    EXPECT_TRUE(waitFor(kPauseStrip)) << "no pause panel after the focus came back";
    click(kResumeButton.x, kResumeButton.y);
    EXPECT_TRUE(waitFor(kPauseStrip, false));

    // Closed mid-battle: every save file as it was, and nothing half-written beside them.
    EXPECT_EQ(closeWindow(), 0) << slurp((dir_ / "game.log").string());
    const std::map<std::string, std::string> after = saves();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
}

}  // namespace
