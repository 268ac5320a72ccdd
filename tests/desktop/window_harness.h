#pragma once
// A real window for the desktop tests: an X server of their own (Xvfb, whose screen is read from
// the file it keeps it in), optionally a window manager, the game started on it, and xdotool's
// mouse and keyboard, as a player would use them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_support.h"
#include "engine/backend/sdl/Window.h"

extern char** environ;

namespace window_harness {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The one deadline of every wait: an ASan build on a loaded 2-core machine may take this long to
// reach a state that takes a second on an idle one. A wait that passes returns at once.
inline constexpr std::chrono::seconds kDeadline{60};

// Polls `condition` until it holds or `deadline` has passed; whether it held.
template <class Condition>
bool waitUntil(Condition&& condition, std::chrono::steady_clock::duration deadline = kDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

inline bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// Starts `args` with extra environment entries; its standard output and error go to `log`.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& log, int fd3 = -1) {
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (fd3 >= 0)
        posix_spawn_file_actions_adddup2(&files, fd3, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Ends `pid` as the session's end would (the game then writes its settings), and kills it only
// when it has not exited by the deadline.
inline void stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Rgb {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup installs them)";
        dir_ = desktop::freshFolder("window");
        ASSERT_FALSE(dir_.empty());
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "fb");
        // The server picks a free display itself and tells its number through a pipe, so
        // tests running side by side never share one; it writes its screen into the file
        // fb/Xvfb_screen0.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        // -noreset: by default the server starts itself over each time its last client goes
        // (every xdotool call and each game stopped between two starts), and a game connecting
        // during that reset finds no display.
        xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screenSize_ + "x24", "-nolisten",
                       "tcp", "-noreset", "-fbdir", (dir_ / "fb").string()},
                      {}, (dir_ / "xvfb.log").string(), pipeEnds[1]);
        close(pipeEnds[1]);
        std::string number;
        char c;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        display_ = ":" + number;
        if (number.empty())
            stop(xvfb_);
        ASSERT_GT(xvfb_, 0) << "no X server could be started";
        if (windowManager_) {
            ASSERT_NO_FATAL_FAILURE(startWindowManager());
        }
    }
    // evilwm, the smallest window manager that does fullscreen and closes windows politely;
    // without borders, so that a window's picture starts where its geometry says.
    void startWindowManager() {
        if (!onPath("evilwm"))
            GTEST_SKIP() << "evilwm is needed (scripts/setup installs it)";
        wm_ = spawn({"evilwm", "--bw", "0", "--fn", "fixed"}, {"DISPLAY=" + display_},
                    (dir_ / "wm.log").string());
        ASSERT_GT(wm_, 0);
        // It manages the screen once it has made the window it names itself on (the window
        // manager check of the desktop's conventions); windows mapped before that go unmanaged.
        ASSERT_TRUE(waitUntil([&] {
            for (const std::string& id : windows(false))
                if (xdotool("getwindowname " + id) == "evilwm\n")
                    return true;
            return waitpid(wm_, nullptr, WNOHANG) != 0;
        })) << "the window manager never started";
        ASSERT_EQ(waitpid(wm_, nullptr, WNOHANG), 0) << slurp((dir_ / "wm.log").string());
    }
    void TearDown() override {
        stop(game_);
        stop(wm_);
        stop(xvfb_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The game on this display, with the saves in data/ and the given flags (a 960x640 window
    // unless told otherwise).
    // Starts the game and waits until its window shows, or until it ends (game_ is then -1).
    void launch(const std::vector<std::string>& args) {
        game_ = spawn(args,
                      {"DISPLAY=" + display_,
                       // The system's D-Bus and X libraries keep memory to the end of a
                       // windowed run; leaks are checked by the headless tests.
                       "ASAN_OPTIONS=detect_leaks=0",
                       // SDL drops a click that comes within 10 ms of the window's focus (the
                       // click that gave it); the tests click right after giving the focus, and
                       // under load the game reads both at once.
                       "SDL_MOUSE_FOCUS_CLICKTHROUGH=1"},
                      (dir_ / "game.log").string());
        ASSERT_GT(game_, 0);
        // SDL may make its window again when it picks a renderer, so the window is the visible
        // one that answers with a size; an ASan build on a busy machine can take a while.
        window_.clear();
        width_ = 0;
        waitUntil([&] {
            if (waitpid(game_, nullptr, WNOHANG) == game_) {
                game_ = -1;
                return true;
            }
            std::istringstream ids(xdotool("search --onlyvisible --name ^Vardelune$"));
            for (std::string id; std::getline(ids, id);)
                window_ = id;
            if (!window_.empty())
                readGeometry();
            return width_ > 0;
        });
    }
    void startGame(const std::vector<std::string>& flags = {"--window", "960x640"}) {
        std::vector<std::string> args = {VARDELUNE_BINARY, "--data-dir", (dir_ / "data").string(),
                                         "--assets", VARDELUNE_TEST_ASSETS};
        args.insert(args.end(), flags.begin(), flags.end());
        launch(args);
        ASSERT_GT(width_, 0) << slurp((dir_ / "game.log").string())
                             << "windows: " << xdotool("search --name ''")
                             << " alive: " << (kill(game_, 0) == 0)
                             << " visible: " << xdotool("search --onlyvisible --name ''");
        // With no window manager nobody gives a new window the focus, and SDL's window made
        // again after the first one had it may start out of focus: in the background.
        xdotool("windowfocus --sync " + window_);
    }
    // Where the window is on the screen and how large, as the X server has it now.
    void readGeometry() {
        std::map<std::string, int> g;
        std::istringstream shell(xdotool("getwindowgeometry --shell " + window_));
        for (std::string line; std::getline(shell, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        left_ = g["X"], top_ = g["Y"];
        width_ = g["WIDTH"], height_ = g["HEIGHT"];
    }
    // Waits until the game has exited by itself; its exit code, or -1 when it had to be killed.
    int waitForExit() {
        int status = 0;
        if (waitUntil([&] { return waitpid(game_, &status, WNOHANG) == game_; })) {
            game_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        stop(game_);
        return -1;
    }

    // The windows on the display (the visible ones only, if asked), parents before children.
    std::vector<std::string> windows(bool onlyVisible = true) {
        // --classname '' lists every window: --name skips those whose name Xlib cannot decode
        // for the locale, as evilwm's own window has its own.
        std::istringstream ids(xdotool(std::string("search ") +
                                       (onlyVisible ? "--onlyvisible " : "") + "--classname ''"));
        std::vector<std::string> out;
        for (std::string id; std::getline(ids, id);)
            out.push_back(id);
        return out;
    }
    std::string sizeOf(const std::string& window) {
        std::map<std::string, int> g;
        std::istringstream shell(xdotool("getwindowgeometry --shell " + window));
        for (std::string line; std::getline(shell, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return g.count("WIDTH") ? std::to_string(g["WIDTH"]) + "x" + std::to_string(g["HEIGHT"])
                                : "";
    }
    // Where canvas point (x, y) (origin bottom left) is in the window now, in window coordinates.
    std::pair<int, int> inWindow(int x, int y) const {
        const engine::CanvasRect c = engine::Window::fitCanvas(width_, height_, false);
        return {c.x + int(std::lround(x * c.width / 960.0)),
                c.y + int(std::lround((640 - y) * c.height / 640.0))};
    }
    // The colour the window shows now at canvas point (x, y); far off every colour when the
    // screen cannot be read.
    Rgb atCanvas(int x, int y) {
        const auto [wx, wy] = inWindow(x, y);
        const std::vector<Rgb> px = screen(wx, wy, 1, 1);
        return px.empty() ? Rgb{-1000, -1000, -1000} : px[0];
    }
    static bool near(Rgb a, Rgb b, int tolerance = 18) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // The game's message box, drawn in the window over the running screen: its cream face at
    // three corners and its frame beside them, and (only for a box with a title, such as the exit
    // prompt's "Vardelune") the red ribbon the title is written on. The screens under those
    // places (the sky of the name entry, the title and the menu) are never the face's cream.
    bool messageBoxShown(const std::string& title) {
        const bool face = near(atCanvas(170, 470), {254, 242, 217}) &&
                          near(atCanvas(780, 470), {254, 242, 217}) &&
                          near(atCanvas(170, 150), {241, 217, 171}) &&
                          near(atCanvas(147, 320), {116, 72, 37});
        return face && near(atCanvas(290, 500), {205, 85, 72}) == !title.empty();
    }
    // Waits for that box; whether it came by the deadline.
    bool waitForMessageBox(const std::string& title) {
        return waitUntil([&] { return messageBoxShown(title); });
    }
    // Waits until no box shows (its face is gone); whether it went by the deadline.
    bool waitForNoMessageBox() {
        return waitUntil([&] { return !near(atCanvas(170, 470), {254, 242, 217}); });
    }
    // What the box's places show now, and what the game said, for a box that did not come.
    std::string boxHint() {
        std::string out = "\nat the box's places the window shows:";
        for (const auto& [x, y] :
             {std::pair{170, 470}, {780, 470}, {170, 150}, {147, 320}, {290, 500}}) {
            const Rgb c = atCanvas(x, y);
            out += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(c.r) +
                   "," + std::to_string(c.g) + "," + std::to_string(c.b);
        }
        return out + "\n" + slurp((dir_ / "game.log").string());
    }

    std::string xdotool(const std::string& args) {
        const std::string command = "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[512];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
                out.append(buffer, n);
            pclose(p);
        }
        return out;
    }

    // A pixel of the game's window (origin top-left) as the X server shows it now, read from
    // the server's screen file (XWD: a big-endian header, a colour map, then the pixels).
    std::vector<Rgb> screen(int x0, int y0, int w, int h) {
        const std::string xwd = slurp((dir_ / "fb" / "Xvfb_screen0").string());
        auto field = [&](int i) {
            const auto* p = reinterpret_cast<const unsigned char*>(xwd.data()) + 4 * i;
            return int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        };
        std::vector<Rgb> out;
        if (xwd.size() < 100)
            return out;
        const int headerSize = field(0), byteOrder = field(7), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
        const size_t start = size_t(headerSize) + size_t(colours) * 12;
        if (bitsPerPixel != 32)
            return out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const size_t at =
                    start + size_t(top_ + y) * size_t(bytesPerLine) + size_t(left_ + x) * 4;
                if (at + 4 > xwd.size())
                    return {};
                const auto* p = reinterpret_cast<const unsigned char*>(xwd.data() + at);
                out.push_back(byteOrder == 0 ? Rgb{p[2], p[1], p[0]} : Rgb{p[1], p[2], p[3]});
            }
        return out;
    }
    // Waits until the name entry shows: its dark name box at canvas (477, 374).
    bool nameEntryShown() {
        return waitUntil([&] {
            const auto px = screen(477, 640 - 374, 1, 1);
            return !px.empty() && std::abs(px[0].r - 0x3a) < 12 && std::abs(px[0].g - 0x2a) < 12 &&
                   std::abs(px[0].b - 0x20) < 12;
        });
    }
    // Whether the empty name field shows its caret at its left end: it has the keyboard.
    bool caretShown() {
        for (const Rgb& p : screen(300, 640 - 374, 24, 1))
            if (p.r > 230 && p.g > 230 && p.b > 230)
                return true;
        return false;
    }
    // Waits until the window's picture in the given rectangle has not changed for `quiet`, as
    // when the game has stopped stepping; whether it came to rest by the deadline.
    bool settled(int x, int y, int w, int h, std::chrono::milliseconds quiet) {
        std::vector<Rgb> last = screen(x, y, w, h);
        auto since = std::chrono::steady_clock::now();
        return waitUntil([&] {
            std::this_thread::sleep_for(50ms);
            std::vector<Rgb> now = screen(x, y, w, h);
            if (now.empty() || differing(now, last) > 0) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - since >= quiet;
        });
    }
    static int differing(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        if (a.size() != b.size())
            return int(std::max(a.size(), b.size()));
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) >
                 24;
        return n;
    }

    fs::path dir_;
    std::string display_;
    // Set by a derived fixture before SetUp.
    std::string screenSize_ = "1280x800";
    bool windowManager_ = false;
    pid_t xvfb_ = -1, game_ = -1, wm_ = -1;
    std::string window_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace window_harness
