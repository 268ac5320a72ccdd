// The browser program: the game in a page (scripts/web builds it; src/main_web.html is the
// page). main() only starts reading the stored saves and hands the frames to the browser; the
// game starts on the first frame after the saves are in place.

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApplication.h"
#include "app/MessageBoxLayer.h"
#include "app/Navigation.h"
#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "challenge/RankingService.h"
#include "data/DesktopSettings.h"
#include "engine/backend/sdl/Window.h"
#include "engine/backend/web/Browser.h"
#include "engine/backend/web/LazyFiles.h"
#include "engine/backend/web/WebFetch.h"
#include "engine/backend/web/WebLoop.h"
#include "engine/backend/web/WebSaves.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"

namespace {

// The page's memory: the packed assets, and the save folder kept in IndexedDB.
constexpr char kAssets[] = "/assets";
constexpr char kSaveFolder[] = "/save/";
// The larger pictures and sounds: their list in the packed assets, where they go, and their
// address on the site (beside the page).
constexpr char kLazyIndex[] = "/assets/assets/lazy-files.txt";
constexpr char kLazyRoot[] = "/assets/assets";
constexpr char kLazyUrl[] = "files/";

// The page's query parameters and the desktop flags they stand for; the desktop's parser
// checks their values. (The desktop's --seed and --date are left out: a link would fix a
// player's luck or calendar.)
constexpr std::pair<const char*, const char*> kQueryFlags[] = {
    {"stage", "--stage"},
    {"lang", "--lang"},
    {"ranking", "--ranking-url"},
};
// The page's list of the other ranking services it allows (see engine::web::pageAllows).
constexpr char kRankingMeta[] = "vardelune-ranking";

// The settings of this visit: the page's query, read as flags. A bad value is named in the
// console and left out; the rest still count.
CommandLine pageSettings() {
    std::string locale = engine::web::browserLanguage();
    for (char& c : locale)
        if (c == '-')
            c = '_';
    std::vector<std::string> args;
    for (const auto& [parameter, flag] : kQueryFlags) {
        const std::optional<std::string> value = engine::web::queryParameter(parameter);
        if (!value)
            continue;
        const CommandLine one = parseCommandLine({flag, *value}, locale.c_str());
        if (one.mode == CommandLine::Mode::Error) {
            std::fprintf(stderr, "Vardelune: ?%s= is left out: %s\n", parameter, one.error.c_str());
            continue;
        }
        args.push_back(flag);
        args.push_back(*value);
    }
    CommandLine cl = parseCommandLine(args, locale.c_str());
    // The ranking service is at the page's own address unless the query names another that
    // the page allows: a link must not send the player's name and scores elsewhere.
    if (!cl.rankingUrl.empty() && !engine::web::pageAllows(cl.rankingUrl, kRankingMeta)) {
        std::fprintf(stderr,
                     "Vardelune: ?ranking= is left out: the page does not allow %s (list it in "
                     "<meta name=\"%s\">)\n",
                     cl.rankingUrl.c_str(), kRankingMeta);
        cl.rankingUrl.clear();
    }
    if (cl.rankingUrl.empty()) {
        const std::string origin = engine::web::pageOrigin();
        if (origin.rfind("http://", 0) == 0 || origin.rfind("https://", 0) == 0)
            cl.rankingUrl = origin;
    }
    return cl;
}

// The browser stands in for the phone's Java shell: no adverts; analytics calls go to the
// console; the exit prompt leaves the page on yes.
class BrowserShell final : public Shell {
public:
    void call(const ShellCall& call) override {
        if (call.method == "MsgPopupAppExit") {
            engine::askYesNo("Do you want to quit Vardelune?", "Vardelune", [](bool yes) {
                if (yes)
                    engine::web::leavePage();
            });
            return;
        }
        if (call.method == "setFlurryUserId" || call.method == "sendFlurryEvent" ||
            call.method == "sendLog")
            std::printf("Vardelune analytics: %s\n", DesktopShell::toJsonLine(call).c_str());
    }
};

struct Game {
    explicit Game(const CommandLine& cl)
        : window({960, 640, false}),
          app(nav::title, {cl.language, cl.stage, ""}),
          loop(window, app) {}
    engine::Window window;
    GameApplication app;
    engine::web::WebLoop loop;
};

std::unique_ptr<Game>& game() {
    static std::unique_ptr<Game> running;
    return running;
}

void startGame() {
    const CommandLine cl = pageSettings();
    engine::PlatformLog::setRecording(false);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(kAssets);
    files->setWritablePath(kSaveFolder);
    engine::setRandomSource(engine::makePlatformRandom());
    engine::HttpClient::getInstance()->setAsyncTransport(engine::web::makeFetchTransport());

    game() = std::make_unique<Game>(cl);
    if (!game()->window.isValid())
        std::fprintf(stderr, "Vardelune: the page cannot draw (no WebGL?)\n");
    // The master volume of the - and + keys, kept beside the saves as the desktop keeps it
    // (the window's settings in that file mean nothing here and stay as they are).
    std::ostringstream problems;
    DesktopSettings settings = loadDesktopSettings(kSaveFolder, problems);
    if (!problems.str().empty())
        std::fprintf(stderr, "Vardelune: %s", problems.str().c_str());
    auto mixer = std::make_unique<engine::MasterVolumeBackend>(engine::makeMixerAudioBackend(),
                                                               float(settings.volume) / 100.f);
    engine::MasterVolumeBackend* volume = mixer.get();
    engine::Audio::getInstance()->setBackend(std::move(mixer));
    engine::web::publishVolume(settings.volume);
    game()->loop.setMasterVolume(volume);
    game()->loop.setOnVolumeChanged([volume, settings]() mutable {
        settings.volume = int(std::lround(volume->master() * 100.f));
        engine::web::publishVolume(settings.volume);
        std::ostringstream err;
        if (saveDesktopSettings(kSaveFolder, settings, err))
            engine::web::storeSaveFolder();
        else
            std::fprintf(stderr, "Vardelune: %s", err.str().c_str());
    });
    engine::setDialogBackend(makeGameDialogBackend());
    setShell(std::make_unique<BrowserShell>());
    setShellLanguage(cl.language);
    ranking::setServiceUrl(cl.rankingUrl);

    game()->loop.launch();
    // ?stage=M_L opens that battle over the splash at once, as --stage does.
    if (!cl.stage.empty())
        engine::Director::getInstance()->pushScene(nav::battle(cl.stageMap, cl.stageLevel));
}

}  // namespace

int main() {
    engine::web::mountLazyFiles(kLazyIndex, kLazyRoot, kLazyUrl);
    engine::web::loadSaveFolder(kSaveFolder);
    engine::web::runEveryFrame([] {
        if (!game()) {
            if (!engine::web::saveFolderLoaded())
                return;
            startGame();
        }
        game()->loop.frame();
    });
    return 0;
}
