#pragma once
// The machinery of the kill campaign: a data folder held as bytes, child processes that play an
// action of the game and die by SIGKILL at a chosen moment, and the next start of the game in a
// fresh process that walks from the splash to the main menu.
//
// The test process itself never starts the engine: every game runs in a child forked from it,
// so each child starts as clean as a new launch, and the parent only reads and writes files.
// A child talks to the parent through a pipe, one "key value" line at a time, written with
// write(2) so that what was said before a kill is never lost in a buffer.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "data/PList.h"
#include "data/PListCodec.h"
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"

namespace kills {

inline constexpr engine::LocalDate kToday{2026, 3, 7};
inline constexpr char kTodayText[] = "03072026";
inline constexpr char kTodayFlag[] = "2026-03-07";

// ---- the data folder as bytes (parent side, no engine) ----

struct Disk {
    std::map<std::string, std::string> files;  // name -> bytes

    static Disk read(const std::string& dir) {
        Disk disk;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            disk.files[entry.path().filename().string()] = bytes.str();
        }
        return disk;
    }
    // Makes `dir` hold exactly these files.
    void write(const std::string& dir) const {
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(entry.path());
        for (const auto& [name, bytes] : files)
            std::ofstream(dir + name, std::ios::binary) << bytes;
    }

    void put(const std::string& name, const PArray& values) {
        files[name] = writePListBytes(values);
    }
    bool has(const std::string& name) const { return files.count(name) != 0; }
    std::string bytes(const std::string& name) const {
        const auto it = files.find(name);
        return it == files.end() ? std::string("<absent>") : it->second;
    }
    PArray values(const std::string& name) const {
        const auto it = files.find(name);
        if (it == files.end())
            return {};
        bool ok = false;
        PArray parsed = parsePListBytes(it->second, &ok);
        return ok ? parsed : PArray{};
    }
    // Field `index` of a file, or item `item` of the array there.
    std::string field(const std::string& name, size_t index, size_t item = SIZE_MAX) const {
        const PArray v = values(name);
        if (index >= v.size())
            return "<missing>";
        if (item == SIZE_MAX)
            return v[index].asString();
        const auto& items = v[index].items();
        return item < items.size() ? items[item].asString() : "<missing>";
    }
    int coins() const { return str2int(field(kUserFile, 1)); }
    int gems() const { return str2int(field(kUserFile, 4)); }

    // What a save folder must never hold after a start: a file that does not parse, a file
    // set aside as unreadable, a temporary or an intent left over. Empty when all is well.
    std::string damage() const {
        std::string out;
        for (const auto& [name, bytes] : files) {
            if (name.ends_with(".corrupt"))
                out += name + " was set aside as unreadable; ";
            else if (name.starts_with("."))
                out += name + " was left over; ";
            else if (name.ends_with(".plist")) {
                bool ok = false;
                parsePListBytes(bytes, &ok);
                if (!ok)
                    out += name + " does not parse; ";
            }
        }
        return out;
    }
};

// ---- child processes ----

// What a child said and how it ended.
struct Ended {
    bool killed = false;  // by SIGKILL
    int exitCode = -1;    // when it exited
    std::vector<std::pair<std::string, std::string>> lines;
    // The last value said under `key`, or `otherwise`.
    std::string last(const std::string& key, const std::string& otherwise = "") const {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->first == key)
                return it->second;
        return otherwise;
    }
    bool said(const std::string& key) const {
        for (const auto& line : lines)
            if (line.first == key)
                return true;
        return false;
    }
};

// The child's end of the pipe: lines to the parent, each written whole.
class Channel {
public:
    explicit Channel(int fd) : fd_(fd) {}
    void say(const std::string& key, const std::string& value = "") const {
        const std::string line = key + " " + value + "\n";
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

private:
    int fd_;
};

class Child {
public:
    // Forks; the child runs `body` and exits 3 when a check of the test failed in it, else 0.
    explicit Child(const std::function<void(Channel&)>& body) {
        int fds[2];
        if (::pipe(fds) != 0)
            std::abort();
        std::fflush(stdout);
        std::fflush(stderr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            Channel channel(fds[1]);
            body(channel);
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(testing::Test::HasFailure() ? 3 : 0);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        if (fd_ >= 0)
            ::close(fd_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads lines until one with `key` came (true) or the child closed its end (false).
    bool waitFor(const std::string& key) {
        while (true) {
            for (; seen_ < ended_.lines.size(); ++seen_)
                if (ended_.lines[seen_].first == key) {
                    ++seen_;
                    return true;
                }
            if (!readSome())
                return false;
        }
    }
    void kill() { ::kill(pid_, SIGKILL); }
    // Reads everything the child says and waits for its end.
    Ended end() {
        while (readSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        ended_.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ended_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return ended_;
    }

private:
    bool readSome() {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        partial_.append(buffer, size_t(n));
        for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            const std::string line = partial_.substr(0, end);
            partial_.erase(0, end + 1);
            const size_t space = line.find(' ');
            ended_.lines.emplace_back(line.substr(0, space),
                                      space == std::string::npos ? "" : line.substr(space + 1));
        }
        return true;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
    Ended ended_;
    size_t seen_ = 0;
    std::string partial_;
};

// ---- a game inside a child ----

// The game launched headless on the data folder, on a fixed day, played one frame at a time
// so that a kill can land between any two frames.
class Play {
public:
    Play(const std::string& dir, Channel& out) : out_(out) {
        engine::DriverOptions options;
        options.seed = 7;
        options.date = kToday;
        options.dataDir = dir;
        driver_ = std::make_unique<engine::Driver>(options);
        if (!driver_->launch(app_))
            std::abort();
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) +
                                                        "/assets/stage_data");
    }

    engine::Driver& driver() { return *driver_; }
    Channel& out() { return out_; }

    // 0: no kill; n: the process kills itself just before its n-th frame of the action.
    int killAtFrame = 0;
    // Called after every frame, to tell the parent what the screen shows.
    std::function<void(Play&)> watch;

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (++frame_ == killAtFrame)
                ::kill(::getpid(), SIGKILL);
            driver_->frames(1);
            if (watch)
                watch(*this);
        }
    }
    int framesPlayed() const { return frame_; }

    void tapAt(float x, float y) {
        driver_->down(x, y);
        driver_->up(x, y);
        frames(1);
    }
    // The middle of a node, or `inset` up and right of its position (the lower-left corner of
    // a button placed by it).
    void tap(const engine::Node* node, float inset = -1.f) {
        if (!node) {
            ADD_FAILURE() << "nothing to tap on " << top();
            return;
        }
        const engine::Size size = node->getContentSize();
        engine::Vec2 p = node->convertToWorldSpace({size.width / 2, size.height / 2});
        if (inset >= 0) {
            p = node->getPosition() + engine::Vec2(inset, inset);
            if (const engine::Node* parent = node->getParent())
                p = parent->convertToWorldSpace(p);
        }
        tapAt(p.x, p.y);
    }
    void tap(const std::string& name, float inset = -1.f) { tap(node(name), inset); }
    // Finger down at `from`, moved in four steps to `to` and lifted there, a frame after each.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        driver_->down(from.x, from.y);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            const engine::Vec2 p = from + (to - from) * (float(i) / 4.f);
            driver_->move(p.x, p.y);
            frames(1);
        }
        driver_->up(to.x, to.y);
        frames(1);
    }
    // Pushes a screen over the running scene and lets it enter.
    void open(engine::Scene* scene) {
        engine::Director::getInstance()->pushScene(scene);
        frames(1);
    }

    std::string top() const {
        const auto stack = driver_->stackClasses();
        return stack.empty() ? std::string() : stack.back();
    }
    engine::Node* node(const std::string& name) const { return driver_->findByName(name); }

    // Says `value` under `key` when it differs from what was said last under it.
    void tell(const std::string& key, const std::string& value) {
        auto [it, fresh] = told_.try_emplace(key, value);
        if (!fresh && it->second == value)
            return;
        it->second = value;
        out_.say(key, value);
    }

private:
    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    Channel& out_;
    int frame_ = 0;
    std::map<std::string, std::string> told_;
};

// ---- the moments of a campaign ----

// Environment numbers: the seed of the moments and how many kills of each kind a scenario gets.
inline uint64_t envNumber(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return otherwise;
    return std::strtoull(text, nullptr, 10);
}

// `count` distinct numbers of [0, n) in a seeded random order (all of them when count >= n).
template <class Rng>
std::vector<size_t> sample(size_t n, size_t count, Rng& rng) {
    std::vector<size_t> all(n);
    for (size_t i = 0; i < n; ++i)
        all[i] = i;
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t j = i + size_t(rng() % (n - i));
        std::swap(all[i], all[j]);
    }
    all.resize(std::min(n, count));
    return all;
}

inline long long microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace kills
