#include "Soak.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Arena.h"
#include "app/Navigation.h"
#include "battle/GameLayer.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/core/LiveCounts.h"
#include "engine/core/NodePool.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace balance {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * 4;  // 4 KiB pages on every machine this runs on
}

long heapInUseKiB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 info = mallinfo2();
    // Small blocks and blocks mapped on their own.
    return long((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

bool SoakReport::sound(long allowedResidentGrowthKiB, long allowedHeapGrowthKiB) const {
    return !checkpoints.empty() && residentGrowthKiB <= allowedResidentGrowthKiB &&
           heapGrowthKiB <= allowedHeapGrowthKiB && nodesLeaked <= 0 && actionsLeaked <= 0 &&
           texturesLeaked <= 0;
}

namespace {

// Touches the middle of the running scene's node `name`, if it is there.
bool tapNamed(engine::Driver& driver, const char* name) {
    engine::Node* node = driver.findByName(name);
    if (!node)
        return false;
    const engine::Size size = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
    driver.tap(centre.x, centre.y);
    driver.frames(2);
    return true;
}

void toBase(engine::Driver& driver) {
    auto* director = engine::Director::getInstance();
    if (director->isPaused())
        director->resume();
    while (director->getSceneCount() > 1) {
        director->popScene();
        driver.frames(1);
    }
    driver.frames(1);
}

// A few trips from a menu: the shop hub (sometimes on into a shop), the options, the map.
int roundTrips(engine::Driver& driver, std::mt19937& random) {
    engine::Director::getInstance()->pushScene(nav::mainMenu());
    driver.frames(2);
    int trips = 0;
    for (int i = 0; i < 3; ++i) {
        switch (random() % 4) {
            case 0:
                if (tapNamed(driver, "shop")) {
                    const char* shops[] = {"soldierShop", "itemShop", "upgradeShop"};
                    if (random() % 2 && tapNamed(driver, shops[random() % 3])) {
                        driver.seconds(1);
                        driver.back();
                        driver.frames(2);
                    }
                    driver.back();
                    driver.frames(2);
                }
                break;
            case 1:
                if (tapNamed(driver, "options")) {
                    driver.back();
                    driver.frames(2);
                }
                break;
            case 2:
                if (tapNamed(driver, "campaign")) {
                    driver.seconds(0.5);
                    driver.back();
                    driver.frames(2);
                }
                break;
            default:
                if (tapNamed(driver, "quest")) {
                    driver.back();
                    driver.frames(2);
                }
                break;
        }
        ++trips;
    }
    toBase(driver);
    return trips;
}

SaveState richPlayer() {
    SaveState state = SaveState::newPlayer();
    PArray& user = state.files[kUserFile];
    if (user.size() > 2) {
        user[1] = PValue("90000");  // five digits: a sixth runs off the menu's coin counter
        user[2] = PValue("4");      // maps 1 to 4 open
    }
    return state;
}

}  // namespace

std::vector<long> runRoundTrips(const SoakOptions& options, int trips, int every) {
    std::vector<long> rss;
    Arena arena(options.stageDir);
    if (!arena.ready())
        return rss;
    engine::Driver& driver = arena.driver();
    arena.load(richPlayer());
    auto* director = engine::Director::getInstance();
    director->pushScene(nav::mainMenu());
    driver.frames(2);
    for (int i = 1; i <= trips; ++i) {
        if (tapNamed(driver, i % 2 ? "options" : "shop")) {
            driver.back();
            driver.frames(2);
        }
        if (i % every == 0) {
            rss.push_back(residentKiB());
            const engine::LiveCounts live = engine::liveCounts();
            if (options.verbose)
                std::printf(
                    "%6d round trips  stack %zu  rss %7ld KiB  nodes %ld actions %ld "
                    "textures %ld\n",
                    i, director->getSceneCount(), rss.back(), live.nodes, live.actions,
                    live.textures);
        }
    }
    toBase(driver);
    return rss;
}

SoakReport runSoak(const SoakOptions& options) {
    SoakReport report;
    Arena arena(options.stageDir);
    if (!arena.ready())
        return report;
    engine::Driver& driver = arena.driver();
    const SaveState start = richPlayer();
    arena.load(start);
    std::mt19937 random(uint32_t(options.seed));
    const auto began = std::chrono::steady_clock::now();
    auto wall = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    const uint64_t firstFrame = engine::Director::getInstance()->getFrameCount();
    SoakCheckpoint totals;
    uint64_t battle = 0;

    // Sends the app away and back at a random moment; the battle comes back paused.
    auto everyFrame = [&](GameLayer&) {
        if (random() % 900 != 0)
            return;
        driver.background();
        driver.frames(int(random() % 30));
        driver.foreground();
        // The pause panel opens on the battle's first tick after the engine resumed; its back
        // key resumes the battle.
        auto* director = engine::Director::getInstance();
        auto panelOnTop = [&] {
            const auto& stack = director->getSceneStack();
            return stack.size() > 1 && stack.back()->getChildByName("GameEnd");
        };
        for (int i = 0; i < 120 && !panelOnTop(); ++i)
            driver.frames(1);
        for (int i = 0; i < 5 && panelOnTop(); ++i) {
            driver.back();
            driver.frames(2);
        }
        ++totals.pauses;
    };

    do {
        for (int i = 0; i < options.battlesPerCheckpoint; ++i) {
            // Keep the purse and the squad from drifting to nothing over an hour.
            if (battle % 20 == 0)
                arena.load(start);
            const bool challenge = random() % 4 == 0;
            const std::string stage = challenge ? "0_" + std::to_string(1 + random() % 4)
                                                : std::to_string(1 + random() % 4) + "_" +
                                                      std::to_string(1 + random() % 10);
            const BattleOutcome o = arena.play(stage, options.seed * 1000003u + battle,
                                               BotKind::Careful, 60 * 60 * 4, everyFrame);
            if (std::getenv("SOAK_TRACE"))
                std::printf("%s refused %d won %d frames %d squad %d\n", stage.c_str(), o.refused,
                            o.won, o.frames, o.squadSize);
            ++battle;
            ++totals.battles;
            totals.roundTrips += roundTrips(driver, random);
        }
        // At rest on the first scene, with the pools and the unused pictures let go, what is
        // still alive is what the session keeps for good: it must not grow.
        engine::ResetCache::clearAll();
        engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        engine::TextureCache::getInstance()->removeUnusedTextures();
        driver.frames(1);
        const engine::LiveCounts live = engine::liveCounts();
        SoakCheckpoint c = totals;
        c.wallSeconds = wall();
        c.gameSeconds =
            double(engine::Director::getInstance()->getFrameCount() - firstFrame) / 60.0;
        c.residentKiB = residentKiB();
        c.nodes = live.nodes;
        c.actions = live.actions;
        c.textures = live.textures;
        // An hour's checkpoints take most of a MiB: that memory is the soak's, not the game's.
        std::vector<SoakCheckpoint>& list = report.checkpoints;
        if (list.size() == list.capacity())
            list.reserve(2 * list.size() + 64);
        c.heapInUseKiB = heapInUseKiB() - long(list.capacity() * sizeof(SoakCheckpoint) / 1024);
        list.push_back(c);
        if (options.verbose)
            std::printf(
                "%8.1f s wall %9.0f s game  rss %7ld KiB  heap %7ld KiB  nodes %6ld "
                "actions %5ld textures %4ld  battles %5d pauses %4d trips %5d\n",
                c.wallSeconds, c.gameSeconds, c.residentKiB, c.heapInUseKiB, c.nodes, c.actions,
                c.textures, c.battles, c.pauses, c.roundTrips);
        std::fflush(stdout);
    } while (wall() < options.wallSeconds ||
             report.checkpoints.size() < size_t(options.minCheckpoints));

    const auto& cps = report.checkpoints;
    const size_t warm = std::max<size_t>(1, cps.size() / 4);
    auto highest = [&](size_t from, size_t to, long SoakCheckpoint::*field) {
        long best = 0;
        for (size_t i = from; i < to; ++i)
            best = std::max(best, cps[i].*field);
        return best;
    };
    auto median = [&](size_t from, size_t to, long SoakCheckpoint::*field) {
        std::vector<long> values;
        for (size_t i = from; i < to; ++i)
            values.push_back(cps[i].*field);
        if (values.empty())
            return 0L;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const size_t n = cps.size();
    if (n > warm) {
        // At rest the resident memory still swings by tens of MiB with what the allocator
        // kept of the last battle's pictures (freed, not handed back), so the highest value
        // of a stretch is one lucky or unlucky moment; a leak lifts the whole stretch. The
        // medians of the last quarter and of the quarter after the warm-up are compared.
        const size_t last = std::max(warm + 1, n - n / 4);
        const size_t second = std::max(std::min(last, 2 * warm), warm + 1);
        auto growth = [&](long SoakCheckpoint::*field) {
            return median(last, n, field) - median(warm, second, field);
        };
        report.residentGrowthKiB = growth(&SoakCheckpoint::residentKiB);
        report.heapGrowthKiB = growth(&SoakCheckpoint::heapInUseKiB);
        report.nodesLeaked = cps.back().nodes - highest(0, warm, &SoakCheckpoint::nodes);
        report.actionsLeaked = cps.back().actions - highest(0, warm, &SoakCheckpoint::actions);
        report.texturesLeaked = cps.back().textures - highest(0, warm, &SoakCheckpoint::textures);
    }
    return report;
}

}  // namespace balance
