// The window build's memory and processor use, measured on a real SDL window (run it under
// Xvfb where there is no display: `xvfb-run -a build/release/bench/bench_window`), with the
// game started as a player starts it: a player already made, the title first, the renderer
// the window picks by itself, the battle opened from the campaign map:
// - busy battle: from the title through the map into a three-minute battle of the busy stage
//   played by the seeded bot, every frame drawn into the window and presented, as fast as it
//   goes; the figure is the process's peak resident memory (target: at most 100 MB);
// - menu after four battles: three shorter battles more, each opened from the map and left
//   for the main menu as a result panel leaves; the figure is the resident memory on the menu
//   after the last (target: at most 80 MB);
// - idle title: the title of a player's game, with SDL's software renderer, its frame loop
//   left running for some seconds; the figure is the processor time it used per second of
//   wall time (target: at most 8 % of one core).
// Without a display it says so and exits 0. It exits 1 when a figure misses its target.

#include <SDL.h>
#include <stdlib.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BattleHarness.h"
#include "engine/backend/sdl/Window.h"
#include "engine/backend/sdl/WindowLoop.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace {

using namespace bench;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Where the resident memory is now: anonymous (heap, pictures) and file-backed (libraries,
// fonts), from /proc/self/status.
std::string residentSplit() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return {};
    std::string out;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "RssAnon:", 8) == 0 || std::strncmp(line, "RssFile:", 8) == 0) {
            line[std::strcspn(line, "\n")] = 0;
            out += (out.empty() ? "" : ", ") + std::string(line);
        }
    std::fclose(f);
#if defined(__GLIBC__)
    // What the allocator holds: in use, and freed but kept.
    const struct mallinfo2 m = mallinfo2();
    char heap[128];
    std::snprintf(heap, sizeof heap, "; heap in use %zu kB, free %zu kB, %zu textures",
                  (m.uordblks + m.hblkhd) >> 10, m.fordblks >> 10,
                  engine::TextureCache::getInstance()->size());
    out += heap;
#endif
    return out;
}

// The resident memory now, from /proc/self/status (VmRSS).
double residentMB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    double kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024.0;
}

double peakResidentMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string makeDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardelune-bench-XXXXXX");
    return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

// A player as the first run makes one (a name typed, the guide left), so that the title
// shows what it shows a returning player: its running soldiers and "touch to start".
void makePlayer(const std::string& dataDir) {
    engine::DriverOptions options;
    options.assetRoot = VARDELUNE_TEST_ASSETS;
    options.dataDir = dataDir;
    options.seed = kSeed;
    engine::Driver driver(options);
    GameApplication app(nav::title, {"en", "", ""});
    if (!driver.launch(app))
        return;
    driver.frames(49);
    driver.seconds(1.05);
    driver.type("Kim");
    driver.tap(480, 280);
    driver.frames(5);
}

// The engine set up as the window build sets it up: resource root, saves, seeded numbers, no
// call log, the SDL_mixer backend and the window's renderer.
struct WindowGame {
    explicit WindowGame(const char* stage) : app(nav::title, {"en", stage, ""}) {
        dataDir = makeDataDir();
        makePlayer(dataDir);
        engine::PlatformLog::setRecording(false);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(VARDELUNE_TEST_ASSETS);
        files->setWritablePath(dataDir);
        engine::setRandomSource(engine::makeSeededRandom(kSeed));
        engine::Audio::getInstance()->setBackend(engine::makeMixerAudioBackend());
    }
    ~WindowGame() {
        engine::Director::reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::TextureCache::getInstance()->setRenderer(nullptr);
        engine::Director::getInstance()->setView(nullptr);
        engine::Audio::getInstance()->setBackend(engine::makeSilentAudioBackend());
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    std::string dataDir;
    GameApplication app;
};

// The loop's return of freed memory after a screen change, where the loop has one: this file
// also builds against older trees, so that paired runs measure both builds the same way.
template <class Loop>
void returnMemory(Loop& loop) {
    if constexpr (requires { loop.returnMemoryAfterPurge(); })
        loop.returnMemoryAfterPurge();
}

// One frame as the window's loop makes it: events, one logic step, the memory given back
// after a screen change, the drawing, the present.
void frame(engine::Window& window, engine::WindowLoop& loop) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    auto* director = engine::Director::getInstance();
    director->stepFrame();
    returnMemory(loop);
    engine::Renderer& renderer = window.beginFrame(director->getClearColor());
    director->drawFrame(renderer);
    window.present();
}

void touch(int phase, float x, float y) {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    const engine::Vec2 view{x, 640.f - y};
    if (phase == 0)
        events->dispatchTouchBegan(0, view);
    else if (phase == 1)
        events->dispatchTouchMoved(0, view);
    else
        events->dispatchTouchEnded(0, view);
}

// From the title to the campaign map, and from there into the busy stage, as the map's start
// button leaves (the map goes, the battle comes): answers the battle's layer once it has its
// first hero seated, or null.
GameLayer* openBattle(engine::Window& window, engine::WindowLoop& loop) {
    auto* director = engine::Director::getInstance();
    director->pushScene(nav::campaignMap());
    for (int i = 0; i < 120; ++i)
        frame(window, loop);
    director->popScene();
    director->pushScene(GameLayer::sceneForStage(kBusyStage));
    frame(window, loop);
    auto* g = static_cast<GameLayer*>(director->getRunningScene()->getChildByName("GameLayer"));
    if (!g)
        return nullptr;
    for (int i = 0; i < 600 && !P::innFaces(*g)[4]; ++i)
        frame(window, loop);
    for (int slot = 0; slot < 5; ++slot) {
        const Vec2 p = P::innFaces(*g)[size_t(slot)]->getPosition() + Vec2(20, 20);
        touch(0, p.x, p.y);
        frame(window, loop);
        touch(1, 600, 300);
        frame(window, loop);
        touch(2, 600, 300);
        frame(window, loop);
    }
    touch(0, 850, 110);
    touch(2, 850, 110);
    for (int i = 0; i < 600 && !P::heroSeated(*g); ++i)
        frame(window, loop);
    return P::heroSeated(*g) ? g : nullptr;
}

// `frames` frames of the bot of the headless benchmark, through the dispatcher.
void playBattle(engine::Window& window, engine::WindowLoop& loop, GameLayer& g, int frames,
                uint64_t seed) {
    auto random = engine::makeSeededRandom(seed);
    float aimY = 0;
    int holding = 0;
    for (int f = 0; f < frames; ++f) {
        if (holding > 0) {
            touch(1, 300, aimY);
            if (--holding == 0)
                touch(2, 300, aimY);
        } else if (P::heroSeated(g)) {
            aimY = 180.f + float(random->next() % 240);
            holding = 50 + int(random->next() % 50);
            touch(0, 300, aimY);
        }
        frame(window, loop);
    }
}

bool busyBattle(double& peakMB, double& seconds, double& menuMB) {
    engine::Window window({960, 640, false, false, true});
    if (!window.isValid())
        return false;
    std::printf("window renderer: %s\n", window.isAccelerated() ? "accelerated" : "software");
    WindowGame game("");
    engine::WindowLoop loop(window, game.app);
    loop.launch();
    // The splash and the title of a returning player.
    for (int i = 0; i < 300; ++i)
        frame(window, loop);
    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(benchDataDir(), true);
    files->purgeCachedEntries();
    SoldierFile soldiers = SoldierFile::load();
    for (int i = 0; i < 5; ++i) {
        SoldierRecord r = SoldierFile::newPlayerSlot(i % 3);
        r.unlocked.assign(1, '1');
        soldiers.setSlot(i, r);
    }
    if (!soldiers.save())
        return false;
    GameLayer* g = openBattle(window, loop);
    if (!g)
        return false;
    const auto start = Clock::now();
    playBattle(window, loop, *g, kThreeMinutes, kSeed + 1);
    seconds = secondsSince(start);
    peakMB = peakResidentMB();
    std::printf("at the end of the battle: %s\n", residentSplit().c_str());
    if (std::getenv("VD_SMAPS"))
        std::system(("awk '/^[0-9a-f]+-/{name=$6} /^Rss:/{rss[name]+=$2} END{for(n in rss) "
                     "print rss[n], n}' /proc/" +
                     std::to_string(getpid()) + "/smaps | sort -rn | head -25")
                        .c_str());
    // Three battles more, each left for the main menu as its result panel leaves.
    for (int battle = 1; battle <= 4; ++battle) {
        nav::openMainMenu(1);
        for (int i = 0; i < 120; ++i)
            frame(window, loop);
        if (battle == 4)
            break;
        g = openBattle(window, loop);
        if (!g)
            return false;
        playBattle(window, loop, *g, 1200, kSeed + 1 + uint64_t(battle));
    }
    menuMB = residentMB();
    std::printf("on the menu after four battles: %s\n", residentSplit().c_str());
    return true;
}

// SDL timers run on their own thread; the loop quits on the event they push.
Uint32 pushQuit(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

std::atomic<double> cpuAtMark{0};
Uint32 markCpu(Uint32, void*) {
    cpuAtMark = cpuSeconds();
    return 0;
}

bool idleTitle(double seconds, double& coreShare) {
    engine::WindowOptions options;
    options.forceSoftware = true;
    engine::Window window(options);
    if (!window.isValid())
        return false;
    WindowGame game("");
    engine::WindowLoop loop(window, game.app);
    loop.launch();
    // The first seconds open the title (and load its pictures); the share is measured after.
    const Uint32 settle = 3000;
    SDL_AddTimer(settle, markCpu, nullptr);
    SDL_AddTimer(settle + Uint32(seconds * 1000), pushQuit, nullptr);
    loop.run();
    coreShare = (cpuSeconds() - cpuAtMark) / seconds;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("bench_window: no display (run it under xvfb-run); skipped\n");
        return 0;
    }
    const bool onlyTitle = argc > 1 && std::strcmp(argv[1], "title") == 0;
    const bool onlyBattle = argc > 1 && std::strcmp(argv[1], "battle") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::printf("bench_window: SDL cannot start: %s\n", SDL_GetError());
        return 1;
    }
    bool failed = false;
    if (!onlyTitle) {
        double peak = 0, seconds = 0, menu = 0;
        if (!busyBattle(peak, seconds, menu)) {
            std::printf("busy battle: the battle did not start\n");
            failed = true;
        } else {
            const bool ok = peak <= 100.0;
            failed = failed || !ok;
            std::printf(
                "busy battle in the window, peak resident memory %8.1f MB  target <= 100: "
                "%s (%.1f s for 10,800 drawn frames)\n",
                peak, ok ? "met" : "MISSED", seconds);
            const bool menuOk = menu <= 80.0;
            failed = failed || !menuOk;
            std::printf("menu after four battles, resident memory %8.1f MB  target <= 80: %s\n",
                        menu, menuOk ? "met" : "MISSED");
        }
    }
    if (!onlyBattle) {
        double share = 0;
        if (!idleTitle(8.0, share)) {
            std::printf("idle title: the window did not open\n");
            failed = true;
        } else {
            const bool ok = share <= 0.08;
            failed = failed || !ok;
            std::printf(
                "idle title in the window, processor use %8.1f %% of a core  target <= "
                "8: %s\n",
                share * 100.0, ok ? "met" : "MISSED");
        }
    }
    SDL_Quit();
    return failed ? 1 : 0;
}
