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

extern char** environ;

namespace window_harness {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

inline void stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(100ms);
    if (waitpid(pid, &status, WNOHANG) == 0) {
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
        xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screenSize_ + "x24", "-nolisten",
                       "tcp", "-fbdir", (dir_ / "fb").string()},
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
        // Managing starts once it has taken the root window's redirection; a moment is plenty.
        std::this_thread::sleep_for(500ms);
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
    void startGame(const std::vector<std::string>& flags = {"--window", "960x640"}) {
        std::vector<std::string> args = {VARDELUNE_BINARY, "--data-dir", (dir_ / "data").string(),
                                         "--assets", VARDELUNE_TEST_ASSETS};
        args.insert(args.end(), flags.begin(), flags.end());
        game_ = spawn(args,
                      {"DISPLAY=" + display_,
                       // The system's D-Bus and X libraries keep memory to the end of a
                       // windowed run; leaks are checked by the headless tests.
                       "ASAN_OPTIONS=detect_leaks=0"},
                      (dir_ / "game.log").string());
        ASSERT_GT(game_, 0);
        // SDL may make its window again when it picks a renderer, so the window is the visible
        // one that answers with a size; an ASan build on a busy machine can take a while.
        window_.clear();
        width_ = 0;
        for (int i = 0; i < 600 && width_ <= 0; ++i) {
            std::istringstream ids(xdotool("search --onlyvisible --name ^Vardelune$"));
            for (std::string id; std::getline(ids, id);)
                window_ = id;
            if (!window_.empty())
                readGeometry();
            if (width_ <= 0)
                std::this_thread::sleep_for(50ms);
        }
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
        for (int i = 0; i < 200; ++i) {
            if (waitpid(game_, &status, WNOHANG) == game_) {
                game_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        stop(game_);
        return -1;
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
        for (int i = 0; i < 300; ++i) {
            const auto px = screen(477, 640 - 374, 1, 1);
            if (!px.empty() && std::abs(px[0].r - 0x3a) < 12 && std::abs(px[0].g - 0x2a) < 12 &&
                std::abs(px[0].b - 0x20) < 12)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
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
