// The window build's memory and processor use, measured on a real SDL window with the
// software renderer (run it under Xvfb where there is no display: `xvfb-run -a
// build/release/bench/bench_window`):
// - busy battle: a three-minute battle of the busy stage played by the seeded bot, every frame
//   drawn into the window and presented, as fast as it goes; the figure is the process's peak
//   resident memory (target: at most 110 MB);
// - idle title: the game launched as the window build launches it, its frame loop left running
//   on the title for some seconds; the figure is the processor time it used per second of
//   wall time (target: at most 10 % of one core).
// Without a display it says so and exits 0. It exits 1 when a figure misses its target.

#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
    return out;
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

// The engine set up as the window build sets it up: resource root, saves, seeded numbers, no
// call log, the SDL_mixer backend and the window's renderer.
struct WindowGame {
    explicit WindowGame(const char* stage) : app(nav::title, {"en", stage, ""}) {
        dataDir = makeDataDir();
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

// One frame as the window's loop makes it: events, one logic step, the drawing, the present.
void frame(engine::Window& window) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    auto* director = engine::Director::getInstance();
    director->stepFrame();
    engine::Renderer& renderer = window.renderer();
    renderer.clear(director->getClearColor());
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

bool busyBattle(double& peakMB, double& seconds) {
    engine::Window window({960, 640, false, false, true});
    if (!window.isValid())
        return false;
    WindowGame game("");
    engine::WindowLoop loop(window, game.app);
    loop.launch();
    frame(window);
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
    engine::Director::getInstance()->pushScene(GameLayer::sceneForStage(kBusyStage));
    auto* g = static_cast<GameLayer*>(
        engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
    if (!g)
        return false;
    for (int i = 0; i < 600 && !P::innFaces(*g)[4]; ++i)
        frame(window);
    for (int slot = 0; slot < 5; ++slot) {
        const Vec2 p = P::innFaces(*g)[size_t(slot)]->getPosition() + Vec2(20, 20);
        touch(0, p.x, p.y);
        frame(window);
        touch(1, 600, 300);
        frame(window);
        touch(2, 600, 300);
        frame(window);
    }
    touch(0, 850, 110);
    touch(2, 850, 110);
    for (int i = 0; i < 600 && !P::heroSeated(*g); ++i)
        frame(window);
    if (!P::heroSeated(*g))
        return false;
    // The bot of the headless benchmark, through the dispatcher.
    auto random = engine::makeSeededRandom(kSeed + 1);
    float aimY = 0;
    int holding = 0;
    const auto start = Clock::now();
    for (int f = 0; f < kThreeMinutes; ++f) {
        if (holding > 0) {
            touch(1, 300, aimY);
            if (--holding == 0)
                touch(2, 300, aimY);
        } else if (P::heroSeated(*g)) {
            aimY = 180.f + float(random->next() % 240);
            holding = 50 + int(random->next() % 50);
            touch(0, 300, aimY);
        }
        frame(window);
    }
    seconds = secondsSince(start);
    peakMB = peakResidentMB();
    std::printf("at the end of the battle: %s\n", residentSplit().c_str());
    if (std::getenv("VD_SMAPS"))
        std::system(("awk '/^[0-9a-f]+-/{name=$6} /^Rss:/{rss[name]+=$2} END{for(n in rss) "
                     "print rss[n], n}' /proc/" +
                     std::to_string(getpid()) + "/smaps | sort -rn | head -25")
                        .c_str());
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
    engine::Window window({960, 640, false, false, true});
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
        double peak = 0, seconds = 0;
        if (!busyBattle(peak, seconds)) {
            std::printf("busy battle: the battle did not start\n");
            failed = true;
        } else {
            const bool ok = peak <= 110.0;
            failed = failed || !ok;
            std::printf(
                "busy battle in the window, peak resident memory %8.1f MB  target <= 110: "
                "%s (%.1f s for 10,800 drawn frames)\n",
                peak, ok ? "met" : "MISSED", seconds);
        }
    }
    if (!onlyBattle) {
        double share = 0;
        if (!idleTitle(8.0, share)) {
            std::printf("idle title: the window did not open\n");
            failed = true;
        } else {
            const bool ok = share <= 0.10;
            failed = failed || !ok;
            std::printf(
                "idle title in the window, processor use %8.1f %% of a core  target <= "
                "10: %s\n",
                share * 100.0, ok ? "met" : "MISSED");
        }
    }
    SDL_Quit();
    return failed ? 1 : 0;
}
