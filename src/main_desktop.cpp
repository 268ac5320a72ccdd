// The desktop program: the game in a window, or headless running a script.

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "VardeluneVersion.h"
#include "app/CommandLine.h"
#include "app/DemoLayer.h"
#include "app/DesktopPaths.h"
#include "app/GameApplication.h"
#include "app/HeadlessRun.h"
#include "app/MessageBoxLayer.h"
#include "app/Navigation.h"
#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "challenge/RankingService.h"
#include "data/DesktopSettings.h"
#include "engine/backend/sdl/Window.h"
#include "engine/backend/sdl/WindowLoop.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"

#ifndef VARDELUNE_SHARE_DIR
#define VARDELUNE_SHARE_DIR "/usr/local/share/vardelune"
#endif

namespace {

namespace fs = std::filesystem;

int usageError(const std::string& what) {
    std::fprintf(stderr, "vardelune: %s\n%s", what.c_str(), usageText().c_str());
    return 2;
}

// The assets found relative to the program (a build tree, an install under any prefix), else
// where the configured install put them.
std::string defaultAssets() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return findAssets(assetCandidates(ec ? std::string() : exe.string(), VARDELUNE_SHARE_DIR));
}

// The desktop stands in for the phone's Java shell: no adverts, analytics only into the
// --analytics-log file, the exit prompt as the game's own box, and the language code from
// --lang.
void installDesktopShell(const CommandLine& cl) {
    setShell(std::make_unique<DesktopShell>(cl.analyticsLog));
    setShellLanguage(cl.language);
    ranking::setServiceUrl(cl.rankingUrl);
}

// `--stage M_L` opens that battle over the splash at once; leaving it lands on the splash,
// which goes on to the title as usual.
void openStartupStage(const CommandLine& cl) {
    if (!cl.stage.empty())
        engine::Director::getInstance()->pushScene(nav::battle(cl.stageMap, cl.stageLevel));
}

// --data-dir, else SDL's per-user preference path, else the current directory.
std::string dataDirectory(const CommandLine& cl) {
    if (!cl.dataDir.empty())
        return cl.dataDir;
    if (char* pref = SDL_GetPrefPath("Vardelune", "vardelune")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    std::fprintf(stderr, "vardelune: no per-user data directory (%s); saving in ./\n",
                 SDL_GetError());
    return "./";
}

// The window the flags and the remembered settings ask for; a flag wins for this run.
engine::WindowOptions windowOptions(const CommandLine& cl, const DesktopSettings& remembered) {
    engine::WindowOptions o;
    o.width = cl.windowGiven ? cl.windowWidth : remembered.windowWidth;
    o.height = cl.windowGiven ? cl.windowHeight : remembered.windowHeight;
    o.positioned = remembered.position.has_value();
    if (remembered.position) {
        o.x = remembered.position->x;
        o.y = remembered.position->y;
    }
    o.fullscreen = cl.fullscreen || remembered.fullscreen;
    o.stretch = cl.stretch;
    return o;
}

// The window and the volume as the player left them, to remember for the next run.
DesktopSettings currentSettings(const engine::Window& window,
                                const engine::MasterVolumeBackend& volume) {
    DesktopSettings s;
    const engine::WindowGeometry g = window.windowedGeometry();
    s.windowWidth = g.width;
    s.windowHeight = g.height;
    if (g.positioned)
        s.position = DesktopSettings::Position{g.x, g.y};
    s.fullscreen = window.isFullscreen();
    s.volume = int(std::lround(volume.master() * 100.f));
    return s;
}

// SDL's video drivers that show nothing to a player.
bool windowless(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// Ends the windowed run once its last save is on disk. Every save is written whole (synced and
// renamed) when it is made, so nothing is left to do; the libraries' own teardown is skipped
// because it waits on things outside the game: closing the sound device drains its buffers
// (and a sound server's), SDL_Quit says goodbye on the session bus and to the input method,
// and a request still in flight holds its worker thread until the resolver gives up. The
// system takes back the window, the device and the memory as the process goes.
[[noreturn]] void endNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

int runWindow(const CommandLine& cl, const std::string& assets) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vardelune: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // When no windowing system answers, SDL falls back to a driver that draws nowhere: the
    // game would run without a window and nobody would know why.
    if (windowless(SDL_GetCurrentVideoDriver()) && !SDL_getenv("SDL_VIDEODRIVER")) {
        const char* display = SDL_getenv("DISPLAY");
        std::fprintf(stderr,
                     "vardelune: no display answered (DISPLAY=%s), so there is nowhere to open "
                     "the window; --headless --script FILE runs without one\n",
                     display ? display : "");
        SDL_Quit();
        return 1;
    }
    engine::PlatformLog::setRecording(false);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(assets);
    files->setWritablePath(dataDirectory(cl));
    engine::setFixedDate(cl.date);
    engine::setRandomSource(cl.seed ? engine::makeSeededRandom(*cl.seed)
                                    : engine::makePlatformRandom());

    int code = 0;
    {
        const std::string saves = files->getWritablePath();
        const DesktopSettings remembered = loadDesktopSettings(saves, std::cerr);
        engine::Window window(windowOptions(cl, remembered));
        if (!window.isValid()) {
            SDL_Quit();
            return 1;
        }
        window.setIcon(assets + "/desktop/vardelune-256.png");
        auto mixer = std::make_unique<engine::MasterVolumeBackend>(
            engine::makeMixerAudioBackend(), float(remembered.volume) / 100.f);
        engine::MasterVolumeBackend& volume = *mixer;
        engine::Audio::getInstance()->setBackend(std::move(mixer));
        engine::setDialogBackend(makeGameDialogBackend());

        GameApplication app(nav::title, {cl.language, cl.stage, cl.analyticsLog});
        app.setPauseBattleAtOnce(true);
        engine::WindowLoop loop(window, app);
        loop.setMasterVolume(&volume);
        // What the file says now: settings that are already there are not written again, so
        // quitting waits for no sync of the disk unless something changed.
        std::string written;
        {
            std::ifstream in(fs::path(saves) / kDesktopSettingsFile, std::ios::binary);
            written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const auto remember = [&] {
            const DesktopSettings now = currentSettings(window, volume);
            const std::string text = formatDesktopSettings(now);
            if (text != written && saveDesktopSettings(saves, now, std::cerr))
                written = text;
        };
        loop.setOnSettingsChanged(remember);
        installDesktopShell(cl);
        loop.launch();
        openStartupStage(cl);
        if (cl.demo)
            engine::Director::getInstance()->replaceScene(DemoLayer::scene());
        code = loop.run();
        // The player sees and hears the end at once, before anything is written.
        SDL_HideWindow(window.getSDLWindow());
        engine::Audio::getInstance()->stopAllEffects();
        engine::Audio::getInstance()->stopBackgroundMusic();
        remember();
    }
    endNow(code);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine cl = parseCommandLine(args, std::getenv("LANG"));
    switch (cl.mode) {
        case CommandLine::Mode::Error:
            return usageError(cl.error);
        case CommandLine::Mode::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case CommandLine::Mode::Version:
            std::printf("vardelune %s\n", vardelune::kVersion);
            return 0;
        case CommandLine::Mode::Play:
        case CommandLine::Mode::Headless:
            break;
    }

    std::string assets = cl.assets;
    if (assets.empty()) {
        assets = defaultAssets();
        std::error_code ec;
        if (!fs::is_directory(assets, ec))
            std::fprintf(stderr,
                         "vardelune: no assets at %s (build them, or pass --assets DIR); "
                         "pictures show as placeholders\n",
                         assets.c_str());
    } else {
        std::error_code ec;
        if (!fs::is_directory(assets, ec))
            return usageError("--assets: no folder " + assets);
    }
    // A stage that is not among the assets is a bad value like any other, refused before
    // anything starts.
    if (!cl.stage.empty()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(assets);
        const auto& dirs = GameApplication::searchDirectories();
        files->setSearchPaths(std::vector<std::string>(dirs.begin(), dirs.end()));
        if (const std::string fault = nav::stageFault(cl.stageMap, cl.stageLevel); !fault.empty())
            return usageError("--stage " + cl.stage + ": " + fault);
    }
    if (cl.mode == CommandLine::Mode::Headless) {
        installDesktopShell(cl);
        return runHeadlessScript(cl, nav::title, assets, std::cerr,
                                 [&cl] { openStartupStage(cl); });
    }
    return runWindow(cl, assets);
}
