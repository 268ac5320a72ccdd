// The battle screen under load, run headless through the real GameLayer, with a counting
// allocator so every figure comes with the heap allocations it made:
// - BM_BusiestTick: one GameLayer::tick with 60 live enemies, 5 heroes in flight, 50 hit
//   markers, 30 combo coins and every head-up label changing, run by the scheduler as in play
//   (target: a median of at most 10 us, and at most 3 allocations in every tick);
// - BM_BusiestLogicFrame: the same state stepped by one Director::stepFrame (the tick plus the
//   heroes' flight, the markers' counters, every action, the clean-ups and the autorelease
//   drain);
// - BM_BusiestDrawnFrame: one frame of that state drawn offscreen by the software renderer;
// - BM_EventCost: what one removal (an enemy that falls), one hit (a hero on an enemy) and one
//   timer (a step scheduled and unscheduled) cost with 20, 60, 200 and 1,000 live enemies on
//   the field, each with its running animation and a step of its own (target: flat);
// - BM_SteadyFrame: frames of play in which nothing happens but the play itself: 60 enemies
//   walking, heroes flying high and walking back, the gauge swinging under a held finger that
//   moves every frame, and fingers going down, moving and up while the cannon is empty
//   (target: 0 allocations in every frame);
// - BM_SetupThroughInn: from building the battle's scene to the first hero sitting in the
//   cannon, through the opening, the inn and the squad (target: at most 10 ms);
// - BM_ThreeMinuteBattle: 10,800 frames of a busy stage played by a seeded bot, nothing drawn
//   (target: at least 10,000x real time, 18 ms, for the median of five battles).
// The busy states are rebuilt before every timed step (not timed), so each iteration times the
// same worst case rather than a field that empties as it is played. Paired figures (a tick with
// an event and the same tick without) are measured in alternating iterations, so neither side
// gets the warmer cache. The summary after the table gives each figure against its target, and
// the program exits with 1 when one is missed.

#include "AllocCounter.h"  // the program's global operator new

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "BattleHarness.h"
#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Ref.h"

namespace {

using namespace bench;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile90(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 9 / 10];
}

// Replaces the battle's tick schedule with a wrapper under the same key that times the tick
// and counts its allocations; answers the place the figures of the last tick land in.
struct TickProbe {
    double seconds = 0;
    long allocations = 0;
};

void probeTick(GameLayer& g, TickProbe& probe) {
    g.schedule(
        [&g, &probe](float dt) {
            alloc_counter::Scope count;
            const Clock::time_point start = Clock::now();
            P::tick(g, dt);
            probe.seconds = secondsSince(start);
            probe.allocations = count.count();
        },
        "tick");
}

// ---- the busiest tick -------------------------------------------------------------------

// One busiest step per iteration: `step` runs it and answers the seconds and allocations to
// count; the rebuild before it (and the logic step when `logicFirst`) is not counted.
template <class Step>
void runBusiest(benchmark::State& state, bool logicFirst, Step step) {
    Battle b(kQuietStage);
    if (!b.ready()) {
        state.SkipWithError("the battle did not reach the cannon");
        return;
    }
    GameLayer& g = b.layer();
    TickProbe probe;
    probeTick(g, probe);
    // Warm-up, not timed: the first combo pictures and item sheets of a battle load their
    // files; the figures are for a battle already running.
    for (int i = 0; i < 20; ++i) {
        buildBusiest(b);
        step(b, probe);
    }
    Load load;
    size_t changedMin = SIZE_MAX;
    // Per-step times: the median and 90th percentile shrug off the odd preempted step.
    std::vector<double> samples, allocs;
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
        const auto [took, allocations] = step(b, probe);
        state.SetIterationTime(took);
        samples.push_back(took);
        allocs.push_back(double(allocations));
        const std::vector<std::string> after = labelTexts(g);
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        changedMin = std::min(changedMin, changed);
    }
    state.counters["enemies"] = double(load.liveEnemies);
    state.counters["flying"] = double(load.heroesInFlight);
    state.counters["markers"] = double(load.markers);
    state.counters["coins"] = double(load.coins);
    state.counters["labels_changed"] = double(changedMin);
    state.counters["median_us"] = median(samples) * 1e6;
    state.counters["p90_us"] = percentile90(samples) * 1e6;
    state.counters["allocs"] = median(allocs);
    state.counters["allocs_max"] = *std::max_element(allocs.begin(), allocs.end());
    if (changedMin != hudLabels(g).size())
        state.SkipWithError("not every head-up label changed");
}

struct Measured {
    double seconds;
    long allocations;
};

void BM_BusiestTick(benchmark::State& state) {
    runBusiest(state, false, [](Battle&, const TickProbe& probe) {
        engine::Director::getInstance()->stepFrame();
        return Measured{probe.seconds, probe.allocations};
    });
}

void BM_BusiestLogicFrame(benchmark::State& state) {
    runBusiest(state, false, [](Battle&, const TickProbe&) {
        alloc_counter::Scope count;
        const Clock::time_point start = Clock::now();
        engine::Director::getInstance()->stepFrame();
        return Measured{secondsSince(start), count.count()};
    });
}

void BM_BusiestDrawnFrame(benchmark::State& state) {
    // The state is stepped once (untimed, so the labels change); the draw is what is timed.
    runBusiest(state, true, [](Battle& b, const TickProbe&) {
        alloc_counter::Scope count;
        const Clock::time_point start = Clock::now();
        b.driver().drawFrame();
        if (auto* v =
                dynamic_cast<engine::OffscreenView*>(engine::Director::getInstance()->getView()))
            SDL_RenderFlush(v->getSDLRenderer());
        return Measured{secondsSince(start), count.count()};
    });
}

BENCHMARK(BM_BusiestTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BusiestLogicFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BusiestDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// ---- the cost of one event against the number of enemies -----------------------------------

enum EventKind { kRemoval = 0, kHit = 1, kTimer = 2 };
const char* const kEventNames[] = {"removal", "hit", "timer"};

constexpr char kOwnStep[] = "bench.ownStep";
constexpr char kTimerKey[] = "bench.timer";

// A still enemy (speed 0) with a step of its own, so the field's schedules grow with it too.
EnemySprite* addStillEnemy(GameLayer& g, Vec2 at) {
    EnemySprite* e = addEnemy(g, "1_1/0/100000", at);
    e->schedule([](float) {}, kOwnStep);
    return e;
}

// The i-th place of a grid over the field, clear of the spot where the events happen.
Vec2 gridSpot(int i) {
    return {100.f + 18.f * float(i % 40), 130.f + 19.f * float(i / 40 % 25)};
}

void BM_EventCost(benchmark::State& state) {
    const auto kind = EventKind(state.range(0));
    const int n = int(state.range(1));
    Battle b(kQuietStage);
    if (!b.ready()) {
        state.SkipWithError("the battle did not reach the cannon");
        return;
    }
    GameLayer& g = b.layer();
    clearField(g);
    P::remainingEnemies(g) = 1000000000;
    P::lives(g) = 3;
    P::battleState(g) = GameLayer::kPlaying;
    // n - 1 enemies in the grid; the n-th is the one the event happens to.
    for (int i = 0; i < n - 1; ++i)
        addStillEnemy(g, gridSpot(i));
    TickProbe probe;
    probeTick(g, probe);
    auto* director = engine::Director::getInstance();
    HeroSprite* hero = P::heroes(g).back().get();
    // The hero hangs where the event happens, in flight, but falls no further than a step.
    const Vec2 eventSpot{900.f, 600.f};
    const Vec2 awaySpot{900.f, 400.f};
    const PArray records = P::squadRecords(g);

    std::vector<double> with, without, timers;
    const int pairs = int(state.max_iterations);
    for (auto _ : state) {
        // One pair a round: the tick with the event, then the same tick without it.
        for (int side = 0; side < 2; ++side) {
            const bool event = side == 0;
            if (kind == kTimer) {
                if (!event)
                    continue;
                EnemySprite* e = P::enemies(g)[P::enemies(g).size() / 2].get();
                const Clock::time_point start = Clock::now();
                e->schedule([](float) {}, kTimerKey);
                e->unschedule(kTimerKey);
                const double took = secondsSince(start);
                timers.push_back(took);
                state.SetIterationTime(took);
                continue;
            }
            // The n-th enemy: live under the hero for a hit, else dying a step above the
            // ground for a removal (it falls this tick), else live out of reach.
            EnemySprite* e = nullptr;
            if (kind == kHit || !event) {
                e = addStillEnemy(g, kind == kHit && event ? eventSpot : Vec2(900.f, 300.f));
            } else {
                e = addStillEnemy(g, {900.f, 100.f + float(g_nMargin_y) + 1.f});
                e->hit(1000000, false);
            }
            hero->stopAllActions();
            hero->setData(records.back().asString(), &g, P::soundOn(g), false);
            hero->setRotation(0.f);
            hero->setPosition(kind == kHit && event ? eventSpot : awaySpot);
            hero->shot(0);
            director->stepFrame();
            (event ? with : without).push_back(probe.seconds);
            state.SetIterationTime(probe.seconds);
            // The n-th enemy goes again (untimed), and with it what the tick left.
            if (!P::enemies(g).empty() && P::enemies(g).back().get() == e) {
                e->removeFromParent();
                P::enemies(g).pop_back();
            }
            while (P::hitMarkers(g).size() > 40) {
                P::hitMarkers(g).back()->removeFromParent();
                P::hitMarkers(g).pop_back();
            }
            director->stepFrame();  // frees what went
        }
    }
    (void)pairs;
    const double eventUs =
        kind == kTimer ? median(timers) * 1e6 : (median(with) - median(without)) * 1e6;
    state.counters["event_us"] = eventUs;
    state.counters["tick_us"] = kind == kTimer ? 0.0 : median(without) * 1e6;
    state.counters["enemies"] = double(n);
    state.SetLabel(kEventNames[kind]);
}

BENCHMARK(BM_EventCost)
    ->ArgsProduct({{kRemoval, kHit, kTimer}, {20, 60, 200, 1000}})
    ->ArgNames({"event", "enemies"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// ---- a steady frame of play ------------------------------------------------------------------

void BM_SteadyFrame(benchmark::State& state) {
    Battle b(kQuietStage);
    if (!b.ready()) {
        state.SkipWithError("the battle did not reach the cannon");
        return;
    }
    GameLayer& g = b.layer();
    engine::Driver& d = b.driver();
    clearField(g);
    P::remainingEnemies(g) = 1000000;
    P::battleState(g) = GameLayer::kPlaying;
    // 60 enemies walking in from the right, well above the walk back and below the flights.
    const char* kinds[] = {"1_1/5/100000", "1_2/5/100000", "1_3/5/100000", "3_1/5/100000"};
    for (int i = 0; i < 60; ++i)
        addEnemy(g, kinds[i % 4], {420.f + 36.f * float(i % 15), 250.f + 70.f * float(i / 15)});
    // Of the four heroes in line, two go high into the sky and two walk back from the right.
    auto& squad = P::squad(g);
    std::vector<engine::RefPtr<HeroSprite>> line(squad.begin(), squad.end());
    for (size_t k = 0; k < line.size() && k < 4; ++k) {
        HeroSprite* hero = line[k].get();
        hero->stopAllActions();
        hero->setRotation(0.f);
        if (k < 2) {
            hero->setPosition(300.f + 200.f * float(k), 700.f);
            hero->shot(100);  // straight up at 14 units a frame
        } else {
            hero->setPosition(880.f + 30.f * float(k), 90.f);
            hero->shot(0);  // lands at once and walks back
        }
    }
    squad.erase(squad.begin(), squad.begin() + std::min<ptrdiff_t>(4, ptrdiff_t(squad.size())));
    // Settles the new state (landings, first steps), untimed.
    d.frames(5);

    // Phase A (even tens): a hero sits in the cannon and a held finger moves every frame, so
    // the gauge swings and the cannon turns. Phase B (odd tens): the cannon is empty and a
    // second finger goes down, moves and goes up again.
    int frame = 0;
    auto play = [&] {
        const bool seated = (frame / 10) % 2 == 0;
        const int f = frame % 10;
        const float y = 200.f + float(frame % 50) * 4.f;
        P::heroSeated(g) = seated;
        alloc_counter::Scope count;
        const Clock::time_point start = Clock::now();
        if (seated) {
            if (f == 0)
                d.down(300, y);
            d.move(300, y);
        } else {
            if (f == 0)
                d.up(300, y);  // the cannon is empty: nothing fires
            if (f == 2)
                d.down(250, y, 1);
            if (f > 2 && f < 8)
                d.move(250 + float(f), y, 1);
            if (f == 8)
                d.up(250, y, 1);
        }
        d.frames(1);
        ++frame;
        return Measured{secondsSince(start), count.count()};
    };
    // One round of both phases first, untimed: the first swing of the gauge makes its bar.
    for (int i = 0; i < 20; ++i)
        play();
    std::vector<double> samples, allocs;
    samples.reserve(size_t(state.max_iterations));
    allocs.reserve(size_t(state.max_iterations));
    const size_t enemiesBefore = P::enemies(g).size();
    const size_t childrenBefore = g.getChildrenCount();
    for (auto _ : state) {
        const Measured m = play();
        state.SetIterationTime(m.seconds);
        samples.push_back(m.seconds);
        allocs.push_back(double(m.allocations));
    }
    if (P::enemies(g).size() != enemiesBefore || g.getChildrenCount() != childrenBefore)
        state.SkipWithError("something happened in the steady frames");
    state.counters["median_us"] = median(samples) * 1e6;
    state.counters["allocs"] = median(allocs);
    state.counters["allocs_max"] = *std::max_element(allocs.begin(), allocs.end());
    double total = 0;
    for (double a : allocs)
        total += a;
    state.counters["allocs_total"] = total;
}

BENCHMARK(BM_SteadyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// ---- set-up and a whole battle ---------------------------------------------------------------

void BM_SetupThroughInn(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        Battle b(kBusyStage);
        if (!b.ready()) {
            state.SkipWithError("the battle did not reach the cannon");
            return;
        }
        state.SetIterationTime(b.setupSeconds());
        samples.push_back(b.setupSeconds());
    }
    state.counters["median_ms"] = median(samples) * 1e3;
}

BENCHMARK(BM_SetupThroughInn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ThreeMinuteBattle(benchmark::State& state) {
    double frameMax = 0, enemySum = 0;
    size_t enemyPeak = 0;
    int shots = 0, hits = 0, kills = 0, lost = 0, endState = 0;
    std::vector<double> battles;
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
        battles.push_back(total);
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
    state.counters["median_ms"] = median(battles) * 1e3;
}

BENCHMARK(BM_ThreeMinuteBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- the summary -------------------------------------------------------------------------

// After the usual table, one line per figure against its target, the table of event costs, and
// the exit code: 1 when a figure misses its target.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                runs_.push_back(run);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        std::map<std::string, std::map<int, double>> events;
        for (const Run& run : runs_) {
            const std::string name = run.benchmark_name();
            const double s =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto counter = [&](const char* key) {
                auto it = run.counters.find(key);
                return it == run.counters.end() ? 0.0 : double(it->second);
            };
            // Times are checked by their medians: a step preempted by another process on a
            // shared machine says nothing about the step.
            if (name.rfind("BM_BusiestTick", 0) == 0) {
                check("busiest tick (median)", counter("median_us"), "us", 10);
                check("busiest tick, allocations (median)", counter("allocs"), "", 3);
                check("busiest tick, allocations (most in one tick)", counter("allocs_max"), "", 3);
            } else if (name.rfind("BM_BusiestLogicFrame", 0) == 0) {
                std::printf("busiest logic frame: %.1f us, %.0f allocations\n", s * 1e6,
                            counter("allocs"));
            } else if (name.rfind("BM_BusiestDrawnFrame", 0) == 0) {
                std::printf("busiest frame drawn offscreen: %.2f ms\n", s * 1e3);
            } else if (name.rfind("BM_EventCost", 0) == 0) {
                events[run.report_label][int(counter("enemies"))] = counter("event_us");
            } else if (name.rfind("BM_SteadyFrame", 0) == 0) {
                std::printf("steady frame: %.1f us (median)\n", counter("median_us"));
                check("steady frame, allocations (most in one frame)", counter("allocs_max"), "",
                      0);
            } else if (name.rfind("BM_SetupThroughInn", 0) == 0) {
                check("set-up through the inn (median)", counter("median_ms"), "ms", 10);
            } else if (name.rfind("BM_ThreeMinuteBattle", 0) == 0) {
                const double battle = counter("median_ms") * 1e-3;
                std::printf("three-minute battle, no drawing: %.1f ms (median), %.0fx real time\n",
                            battle * 1e3, 180.0 / battle);
                checkAtLeast("three-minute battle, times real time (median)", 180.0 / battle,
                             10000);
            }
        }
        if (!events.empty()) {
            std::printf("\ncost of one event (us) by live enemies:\n%-10s", "event");
            for (int n : {20, 60, 200, 1000})
                std::printf("%10d", n);
            std::printf("\n");
            for (const auto& [label, byCount] : events) {
                std::printf("%-10s", label.c_str());
                for (const auto& [n, us] : byCount)
                    std::printf("%10.2f", us);
                std::printf("\n");
            }
        }
    }
    bool failed() const { return failed_; }

private:
    void check(const char* what, double value, const char* unit, double target) {
        const bool ok = value <= target;
        failed_ = failed_ || !ok;
        std::printf("%-48s %10.1f %-3s target <= %g: %s\n", what, value, unit, target,
                    ok ? "met" : "MISSED");
    }
    void checkAtLeast(const char* what, double value, double target) {
        const bool ok = value >= target;
        failed_ = failed_ || !ok;
        std::printf("%-48s %10.0f     target >= %g: %s\n", what, value, target,
                    ok ? "met" : "MISSED");
    }
    std::vector<Run> runs_;
    bool failed_ = false;
};

}  // namespace

// `--busy-screenshot=FILE`: draws the busiest state a few frames after its tick (combo
// pictures popping up, coins rising, the head-up labels changed) into FILE, to look at.
int busyScreenshot(const std::string& file) {
    Battle b(kQuietStage);
    if (!b.ready())
        return 1;
    for (int i = 0; i < 3; ++i) {
        buildBusiest(b);
        b.driver().frames(i == 2 ? 12 : 1);
    }
    return b.driver().screenshot(file) ? 0 : 1;
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--busy-screenshot=", 0) == 0)
            return busyScreenshot(std::string(argv[i] + std::strlen("--busy-screenshot=")));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
