// The battle screen under load, run headless through the real GameLayer:
// - BM_BusiestTick: one GameLayer::tick with 60 live enemies, 5 heroes in flight, 50 hit
//   markers, 30 combo coins and every head-up label changing (target: under 100 us), run by
//   the scheduler as in play (so the engine's clean-up of what it removed waits for the end of
//   the scheduler's pass, which the logic frame below includes);
// - BM_BusiestLogicFrame: the same state stepped by one Director::stepFrame (the tick plus the
//   heroes' flight, the markers' counters, every action, the clean-ups and the autorelease
//   drain);
// - BM_BusiestDrawnFrame: one frame of that state drawn offscreen by the software renderer;
// - BM_ThreeMinuteBattle: 10,800 frames of a busy stage played by a seeded bot, nothing drawn
//   (target: under 0.2 s, 900x real time).
// The busy state is rebuilt before every timed step (not timed), so each iteration times the
// same worst case rather than a field that empties as it is played.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/ComboCoinSprite.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "battle/HeroSprite.h"
#include "battle/Hit_particle.h"
#include "data/PList.h"
#include "data/SoldierFile.h"
#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"

// The battle's private state, read and set by the benchmark (the battle names this friend).
struct GameLayerProbe {
#define VD_PROBE(field)                \
    static auto& field(GameLayer& g) { \
        return g.field;                \
    }
    VD_PROBE(innFaces)
    VD_PROBE(heroes)
    VD_PROBE(squadRecords)
    VD_PROBE(heroSeated)
    VD_PROBE(enemies)
    VD_PROBE(hitMarkers)
    VD_PROBE(comboCoins)
    VD_PROBE(remainingEnemies)
    VD_PROBE(lives)
    VD_PROBE(battleState)
    VD_PROBE(lightCooldown)
    VD_PROBE(iceCooldown)
    VD_PROBE(speedCooldown)
    VD_PROBE(lightCooldownLabel)
    VD_PROBE(iceCooldownLabel)
    VD_PROBE(speedCooldownLabel)
    VD_PROBE(livesLabel)
    VD_PROBE(remainingLabel)
    VD_PROBE(coinLabel)
    VD_PROBE(upgradeLabel)
    VD_PROBE(lightCountLabel)
    VD_PROBE(iceCountLabel)
    VD_PROBE(shoeCountLabel)
    VD_PROBE(waveClock)
    VD_PROBE(soundOn)
#undef VD_PROBE
    static void tick(GameLayer& g, float dt) {
        g.tick(dt);
    }
};

namespace {

using P = GameLayerProbe;
using Clock = std::chrono::steady_clock;
using engine::Vec2;

constexpr int kThreeMinutes = 3 * 60 * 60;
constexpr uint64_t kSeed = 20261222;

// The benchmark's own stage file (bench/data/level2.plist): record 1 keeps the field busy for
// three minutes, record 2 has only a far-off wave so the busy state below is all there is.
const std::string kBusyStage = "2_1";
const std::string kQuietStage = "2_2";

std::string benchDataDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "data").string();
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A launched game in the headless driver (temporary data directory, seeded random source) with
// a five-soldier squad in one battle, played through the opening and the inn up to the first
// hero sitting in the cannon.
class Battle {
public:
    explicit Battle(const std::string& stage) {
        engine::DriverOptions options;
        options.assetRoot = VARDELUNE_TEST_ASSETS;
        options.seed = kSeed;
        driver_ = std::make_unique<engine::Driver>(options);
        if (!driver_->launch(app_))
            return;
        driver_->frames(1);
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(benchDataDir(), true);
        files->purgeCachedEntries();

        // A full inn of five: the new player's three soldiers and two more like them.
        SoldierFile soldiers = SoldierFile::load();
        for (int i = 0; i < 5; ++i) {
            SoldierRecord r = SoldierFile::newPlayerSlot(i % 3);
            r.unlocked.assign(
                1, '1');  // (assigning a literal trips a false -Wrestrict in GCC 12 at -O3)
            soldiers.setSlot(i, r);
        }
        if (!soldiers.save())
            return;

        engine::Director::getInstance()->pushScene(GameLayer::sceneForStage(stage));
        layer_ = static_cast<GameLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
        if (!layer_)
            return;
        for (int i = 0; i < 600 && !P::innFaces(*layer_)[4]; ++i)
            driver_->frames(1);
        if (!P::innFaces(*layer_)[4])
            return;
        for (int slot = 0; slot < 5; ++slot)
            dragToSquad(slot);
        driver_->tap(850, 110);  // start
        for (int i = 0; i < 600 && !P::heroSeated(*layer_); ++i)
            driver_->frames(1);
        ready_ = P::heroSeated(*layer_) && P::heroes(*layer_).size() == 5;
    }
    ~Battle() {
        driver_.reset();
        engine::PlatformLog::clear();
    }

    bool ready() const { return ready_; }
    engine::Driver& driver() { return *driver_; }
    GameLayer& layer() { return *layer_; }

private:
    void dragToSquad(int slot) {
        FaceSprite* face = P::innFaces(*layer_)[size_t(slot)];
        const Vec2 p = face->getPosition() + Vec2(20, 20);
        driver_->down(p.x, p.y);
        driver_->frames(1);
        driver_->move(600, 300);
        driver_->frames(1);
        driver_->up(600, 300);
        driver_->frames(1);
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
    GameLayer* layer_ = nullptr;
    bool ready_ = false;
};

// Where the five heroes fly through, each over a cluster of three enemies and one ready coin.
Vec2 heroSpot(int k) {
    return {220.f + 150.f * float(k), 480.f};
}

// The head-up labels the busiest tick changes, in a fixed order.
std::vector<engine::Label*> hudLabels(GameLayer& g) {
    return {P::livesLabel(g),        P::remainingLabel(g),     P::coinLabel(g),
            P::upgradeLabel(g),      P::lightCountLabel(g),    P::iceCountLabel(g),
            P::shoeCountLabel(g),    P::lightCooldownLabel(g), P::iceCooldownLabel(g),
            P::speedCooldownLabel(g)};
}

std::vector<std::string> labelTexts(GameLayer& g) {
    std::vector<std::string> out;
    for (engine::Label* l : hudLabels(g))
        out.push_back(l ? l->getString() : std::string());
    return out;
}

// What the busy state holds just before the timed step.
struct Load {
    size_t liveEnemies = 0, heroesInFlight = 0, markers = 0, coins = 0;
};

Load loadOf(GameLayer& g) {
    Load l;
    for (const auto& e : P::enemies(g))
        l.liveEnemies += e->getState() == "live";
    for (const auto& h : P::heroes(g))
        l.heroesInFlight += h->getState() == "attack";
    l.markers = P::hitMarkers(g).size();
    l.coins = P::comboCoins(g).size();
    return l;
}

EnemySprite* addEnemy(GameLayer& g, const std::string& spec, Vec2 at) {
    // The battle's own entry step (makeEnemy) without the wait between entries.
    EnemySprite* e = EnemySprite::create();
    e->setData(spec, &g, false);
    e->setPosition(at);
    g.addChild(e, 1, 1);
    P::enemies(g).push_back(e);
    return e;
}

// Clears the field and sets up the busiest tick:
// - 60 live enemies: three over each hero's spot, the rest in rows below the flight paths, one
//   of them a step from the left edge (it escapes: lives and remaining labels); plus one dead
//   enemy a step above the ground (it falls: the remaining label);
// - 5 heroes freshly shot through their spots, so each hits three enemies (combos, drops);
// - 50 hit markers, so the tick's first hit clears them all;
// - 30 combo coins, 15 of them ready, five under the heroes (items 0..4: every item label);
// - the three magics cooling down (their labels count down).
void buildBusiest(Battle& b) {
    GameLayer& g = b.layer();
    for (auto& e : P::enemies(g))
        e->removeFromParent();
    P::enemies(g).clear();
    for (auto& m : P::hitMarkers(g))
        m->removeFromParent();
    P::hitMarkers(g).clear();
    for (auto& c : P::comboCoins(g))
        c->removeFromParent();
    P::comboCoins(g).clear();
    std::vector<engine::Node*> pictures;
    for (engine::Node* n : g.getChildren())
        if (std::string(n->className()) == "ComboSprite")
            pictures.push_back(n);
    for (engine::Node* n : pictures)
        n->removeFromParent();
    engine::PlatformLog::clear();
    // Frees what was removed (the game's tick runs once on the empty field).
    engine::Director::getInstance()->stepFrame();

    const float mx = float(g_nMargin_x), my = float(g_nMargin_y);
    const char* kinds[] = {"1_1/20/100000", "1_2/20/100000", "1_3/20/100000", "3_1/20/100000"};
    int made = 0;
    for (int k = 0; k < 5; ++k)
        for (int i = -1; i <= 1; ++i, ++made)
            addEnemy(g, kinds[made % 4], heroSpot(k) + Vec2(6.f * float(i), 0));
    addEnemy(g, "1_1/20/100000", {mx + 0.05f, 200.f});
    ++made;
    for (int i = 0; made < 60; ++i, ++made)
        addEnemy(g, kinds[made % 4], {120.f + 56.f * float(i % 15), 150.f + 80.f * float(i / 15)});
    EnemySprite* dying = addEnemy(g, "1_1/20/10", {900.f, 100.f + my + 1.f});
    dying->hit(100, false);

    P::remainingEnemies(g) = 1000000;
    P::lives(g) = 3;
    P::battleState(g) = GameLayer::kPlaying;

    for (int i = 0; i < 50; ++i) {
        Hit_particle* marker = Hit_particle::create();
        g.addChild(marker, 5);
        marker->particleView(1, false, {100.f + 16.f * float(i), 400.f});
        P::hitMarkers(g).push_back(marker);
    }

    for (int i = 0; i < 30; ++i) {
        const bool underHero = i < 5;
        const Vec2 at = underHero ? heroSpot(i) : Vec2(80.f + 30.f * float(i), 580.f);
        g.comboCoin(at, underHero ? i : i % 5);
        if (i < 15) {
            ComboCoinSprite* coin = P::comboCoins(g).back().get();
            coin->stopAllActions();
            coin->setScale(1.f);
            coin->setPosition(at);
            coin->Ready();
        }
    }

    P::lightCooldown(g) = 600;  // the tick turns it to 599: "9" seconds shown
    P::iceCooldown(g) = 600;
    P::speedCooldown(g) = 600;
    for (engine::Label* l : {P::lightCooldownLabel(g), P::iceCooldownLabel(g),
                             P::speedCooldownLabel(g), P::livesLabel(g), P::remainingLabel(g)}) {
        l->setString("--");
        l->setVisible(true);
    }

    const PArray& records = P::squadRecords(g);
    for (size_t k = 0; k < P::heroes(g).size(); ++k) {
        HeroSprite* hero = P::heroes(g)[k].get();
        hero->stopAllActions();
        // A fresh record: the combo count starts from 0 in every iteration.
        hero->setData(records[k].asString(), &g, P::soundOn(g), false);
        hero->setScaleX(1.f);
        hero->setRotation(30.f);
        hero->setPosition(heroSpot(int(k)));
        hero->shot(100);
    }
}

// Checks the state is what the figures claim; empty when it is.
std::string checkLoad(const Load& l) {
    if (l.liveEnemies != 60 || l.heroesInFlight != 5 || l.markers != 50 || l.coins != 30)
        return "busy state is " + std::to_string(l.liveEnemies) + " live enemies, " +
               std::to_string(l.heroesInFlight) + " heroes in flight, " +
               std::to_string(l.markers) + " markers, " + std::to_string(l.coins) + " coins";
    return {};
}

void reportLoad(benchmark::State& state, const Load& l, double labelsChanged) {
    state.counters["enemies"] = double(l.liveEnemies);
    state.counters["flying"] = double(l.heroesInFlight);
    state.counters["markers"] = double(l.markers);
    state.counters["coins"] = double(l.coins);
    state.counters["labels_changed"] = labelsChanged;
}

// One busiest step per iteration: `step` runs it and answers the seconds to count; the
// rebuild before it (and the logic step when `logicFirst`) is not counted. The battle's tick
// runs through a timing wrapper under the game's own schedule key, so `lastTick` holds the
// seconds of the last tick the scheduler ran.
template <class Step>
void runBusiest(benchmark::State& state, bool logicFirst, Step step) {
    Battle b(kQuietStage);
    if (!b.ready()) {
        state.SkipWithError("the battle did not reach the cannon");
        return;
    }
    GameLayer& g = b.layer();
    double lastTick = 0;
    g.schedule(
        [&g, &lastTick](float dt) {
            const Clock::time_point start = Clock::now();
            P::tick(g, dt);
            lastTick = secondsSince(start);
        },
        "tick");
    // Warm-up, not timed: the first combo pictures and item sheets of a battle load their
    // files; the figures are for a battle already running.
    for (int i = 0; i < 20; ++i) {
        buildBusiest(b);
        step(b, lastTick);
    }
    Load load;
    size_t changedMin = SIZE_MAX;
    // Per-step times: the median and 90th percentile shrug off the odd preempted step.
    std::vector<double> samples;
    samples.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        buildBusiest(b);
        load = loadOf(g);
        if (const std::string fault = checkLoad(load); !fault.empty()) {
            state.SkipWithError(fault.c_str());
            return;
        }
        const std::vector<std::string> before = labelTexts(g);
        if (logicFirst)
            engine::Director::getInstance()->stepFrame();
        const double took = step(b, lastTick);
        state.SetIterationTime(took);
        samples.push_back(took);
        const std::vector<std::string> after = labelTexts(g);
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        changedMin = std::min(changedMin, changed);
    }
    reportLoad(state, load, double(changedMin));
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
        state.counters["p90_us"] = samples[samples.size() * 9 / 10] * 1e6;
    }
    if (changedMin != hudLabels(g).size())
        state.SkipWithError("not every head-up label changed");
}

void BM_BusiestTick(benchmark::State& state) {
    runBusiest(state, false, [](Battle&, const double& lastTick) {
        engine::Director::getInstance()->stepFrame();
        return lastTick;
    });
}

void BM_BusiestLogicFrame(benchmark::State& state) {
    runBusiest(state, false, [](Battle&, const double&) {
        const Clock::time_point start = Clock::now();
        engine::Director::getInstance()->stepFrame();
        return secondsSince(start);
    });
}

void BM_BusiestDrawnFrame(benchmark::State& state) {
    // The state is stepped once (untimed, so the labels change); the draw is what is timed.
    runBusiest(state, true, [](Battle& b, const double&) {
        const Clock::time_point start = Clock::now();
        b.driver().drawFrame();
        if (auto* v =
                dynamic_cast<engine::OffscreenView*>(engine::Director::getInstance()->getView()))
            SDL_RenderFlush(v->getSDLRenderer());
        return secondsSince(start);
    });
}

BENCHMARK(BM_BusiestTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BusiestLogicFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BusiestDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The player: fires whenever a hero sits in the cannon, aiming at a random height and holding
// the finger a random number of frames (the gauge swings meanwhile). Its numbers come from its
// own seeded source, so the game's random draws are those of a run with these touches.
class Bot {
public:
    explicit Bot(uint64_t seed) : random_(engine::makeSeededRandom(seed)) {}
    void step(Battle& b) {
        GameLayer& g = b.layer();
        if (holding_ > 0) {
            b.driver().move(300, aimY_);
            if (--holding_ == 0) {
                b.driver().up(300, aimY_);
                ++shots_;
            }
            return;
        }
        if (!P::heroSeated(g))
            return;
        // Low rotations with a gauge held near full reach the whole field.
        aimY_ = 180.f + float(random_->next() % 240);
        holding_ = 50 + int(random_->next() % 50);
        b.driver().down(300, aimY_);
    }
    int shots() const { return shots_; }

private:
    std::unique_ptr<engine::RandomSource> random_;
    float aimY_ = 0.f;
    int holding_ = 0;
    int shots_ = 0;
};

void BM_ThreeMinuteBattle(benchmark::State& state) {
    double frameMax = 0, enemySum = 0;
    size_t enemyPeak = 0;
    int shots = 0, hits = 0, kills = 0, lost = 0, endState = 0;
    for (auto _ : state) {
        Battle b(kBusyStage);
        if (!b.ready()) {
            state.SkipWithError("the battle did not reach the cannon");
            return;
        }
        GameLayer& g = b.layer();
        Bot bot(kSeed + 1);
        const int remainingAtStart = P::remainingEnemies(g);
        enemySum = 0;
        enemyPeak = 0;
        frameMax = 0;
        double total = 0;
        for (int f = 0; f < kThreeMinutes; ++f) {
            const Clock::time_point start = Clock::now();
            bot.step(b);
            b.driver().frames(1);
            const double t = secondsSince(start);
            total += t;
            frameMax = std::max(frameMax, t);
            enemySum += double(P::enemies(g).size());
            enemyPeak = std::max(enemyPeak, P::enemies(g).size());
        }
        state.SetIterationTime(total);
        shots = bot.shots();
        lost = 3 - P::lives(g);
        kills = remainingAtStart - P::remainingEnemies(g) - lost;
        endState = P::battleState(g);
        // Each hit on an enemy plays its marker's sound (the call log of the headless run).
        hits = 0;
        for (const engine::PlatformCall& c : engine::PlatformLog::find("effect"))
            hits += c.name.rfind("chang_", 0) == 0;
        // Every frame counted: a battle that ended early would time an idle screen.
        if (P::waveClock(g) < kThreeMinutes - 300) {
            state.SkipWithError("the battle did not run for three minutes");
            return;
        }
    }
    state.counters["shots"] = shots;
    state.counters["hits"] = hits;
    state.counters["kills"] = kills;
    state.counters["lives_lost"] = lost;
    state.counters["enemies_mean"] = enemySum / kThreeMinutes;
    state.counters["enemies_peak"] = double(enemyPeak);
    state.counters["frame_max_us"] = frameMax * 1e6;
    state.counters["end_state"] = endState;
}

BENCHMARK(BM_ThreeMinuteBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// After the usual table, one line per figure against its target.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_.push_back(
                    {run.benchmark_name(),
                     run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit)});
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, s] : seconds_) {
            if (name.rfind("BM_BusiestTick", 0) == 0)
                std::printf("busiest tick: %.1f us (target < 100 us)\n", s * 1e6);
            else if (name.rfind("BM_BusiestLogicFrame", 0) == 0)
                std::printf("busiest logic frame: %.1f us\n", s * 1e6);
            else if (name.rfind("BM_BusiestDrawnFrame", 0) == 0)
                std::printf("busiest frame drawn offscreen: %.2f ms\n", s * 1e3);
            else if (name.rfind("BM_ThreeMinuteBattle", 0) == 0)
                std::printf(
                    "three-minute battle, no drawing: %.3f s, %.0fx real time (target < "
                    "0.2 s, 900x)\n",
                    s, 180.0 / s);
        }
    }

private:
    std::vector<std::pair<std::string, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
