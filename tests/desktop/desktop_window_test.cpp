// The `vardelune` program in a real window: an X server of its own (Xvfb, whose screen the
// test reads from the file it keeps it in) and xdotool's keyboard, as a new player would use
// them. The window is redrawn, stale-free, when it is exposed in the background, and the name
// field keeps working after Enter.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// Starts `args` with extra environment entries; its standard output and error go to `log`.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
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

void stop(pid_t& pid) {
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

std::string slurp(const std::string& path) {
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
        dir_ = fs::temp_directory_path() /
               ("vd-window-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "fb");
        // The server picks a free display itself and tells its number through a pipe, so
        // tests running side by side never share one; it writes its screen into the file
        // fb/Xvfb_screen0.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                       "-fbdir", (dir_ / "fb").string()},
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
    }
    void TearDown() override {
        stop(game_);
        stop(xvfb_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The game in a 960x640 window on this display.
    void startGame() {
        game_ = spawn({VARDELUNE_BINARY, "--window", "960x640", "--data-dir",
                       (dir_ / "data").string(), "--assets", VARDELUNE_TEST_ASSETS},
                      {"DISPLAY=" + display_,
                       // The system's D-Bus and X libraries keep memory to the end of a
                       // windowed run; leaks are checked by the headless tests.
                       "ASAN_OPTIONS=detect_leaks=0"},
                      (dir_ / "game.log").string());
        ASSERT_GT(game_, 0);
        for (int i = 0; i < 200 && window_.empty(); ++i) {
            window_ = xdotool("search --name ^Vardelune$");
            if (const size_t nl = window_.find('\n'); nl != std::string::npos)
                window_.resize(nl);
            if (window_.empty())
                std::this_thread::sleep_for(50ms);
        }
        ASSERT_FALSE(window_.empty()) << slurp((dir_ / "game.log").string());
        std::map<std::string, int> g;
        std::istringstream shell(xdotool("getwindowgeometry --shell " + window_));
        for (std::string line; std::getline(shell, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        left_ = g["X"], top_ = g["Y"];
        ASSERT_EQ(g["WIDTH"], 960);
        ASSERT_EQ(g["HEIGHT"], 640);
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
    pid_t xvfb_ = -1, game_ = -1;
    std::string window_;
    int left_ = 0, top_ = 0;
};

TEST_F(WindowTest, AnExposedWindowInTheBackgroundIsRedrawnWithoutStalePixels) {
    startGame();
    ASSERT_TRUE(nameEntryShown()) << slurp((dir_ / "game.log").string());
    // The focus goes to the root window: the game goes to the background and stops stepping.
    const std::string root = xdotool("search --maxdepth 0 --name ''");
    xdotool("windowfocus " + root.substr(0, root.find('\n')));
    std::this_thread::sleep_for(500ms);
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
    for (int i = 0; i < 100 && covered < 10000; ++i) {
        std::this_thread::sleep_for(50ms);
        covered = differing(before, screen(0, 0, 960, 640));
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_GE(covered, 10000) << "the other window should cover the game";
    stop(other);
    int stale = 0;
    for (int i = 0; i < 100; ++i) {  // up to five seconds on a busy machine
        std::this_thread::sleep_for(50ms);
        stale = differing(before, screen(0, 0, 960, 640));
        if (stale < 50)
            break;
    }
    EXPECT_LT(stale, 50) << "the uncovered window shows stale pixels";
}

TEST_F(WindowTest, TheNameFieldKeepsWorkingAfterEnter) {
    startGame();
    ASSERT_TRUE(nameEntryShown()) << slurp((dir_ / "game.log").string());
    xdotool("windowfocus --sync " + window_);
    std::this_thread::sleep_for(200ms);
    // Enter on an empty field presses start: the player is asked for a name.
    xdotool("key Return");
    std::string box;
    for (int i = 0; i < 100 && box.empty(); ++i) {
        std::istringstream ids(xdotool("search --onlyvisible --name ^$"));
        for (std::string id; std::getline(ids, id);)
            if (xdotool("getwindowgeometry " + id).find("1280x800") == std::string::npos)
                box = id;
        if (box.empty())
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(box.empty()) << "no message box for the empty name";
    xdotool("windowfocus --sync " + box);
    xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(fs::exists(dir_ / "data" / "USER.plist"));

    // The field still takes the typing, and Enter starts with the name.
    xdotool("windowfocus --sync " + window_);
    std::this_thread::sleep_for(200ms);
    xdotool("type --delay 30 Kim");
    std::this_thread::sleep_for(200ms);
    xdotool("key Return");
    for (int i = 0; i < 100 && !fs::exists(dir_ / "data" / "USER.plist"); ++i)
        std::this_thread::sleep_for(50ms);
    const std::string user = slurp((dir_ / "data" / "USER.plist").string());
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
