// balance: the bot plays the campaign and the challenge modes headless and reports.
//
//   balance --report docs/balance.md [--seeds 20] [--jobs 2] [--challenge-seeds 3]
//       the campaign run, every stage over the seeds from the campaign's files at that
//       point, the careless bot on 1_1, the challenge runs; writes the document and its plot
//   balance --stage M_L [--seeds N] [--careless]
//       one stage from the new player's files (or --squad mid|end), one line per seed
//   common: --stage-dir DIR  (stage files; default: the source tree's assets/stage_data)
//           --smoke          (the report's run cut short: maps 1 and 2, 2 seeds)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Arena.h"
#include "Campaign.h"
#include "Evaluate.h"
#include "Report.h"
#include "app/Util2.h"
#include "data/PList.h"

namespace {

using namespace balance;

struct Options {
    std::string report;
    std::string stage;
    std::string stageDir = std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data";
    int seeds = 20;
    int jobs = 2;
    int challengeSeeds = 3;
    bool careless = false;
    bool smoke = false;
    std::string squad = "new";
};

// A squad to try a stage with: the new player's, a middle one or the campaign's end.
SaveState squadState(const std::string& squad) {
    SaveState s = SaveState::newPlayer();
    const char* mid[] = {"7_1/70/10/77/7000/1/0/1", "3_1/22/10/65/500/2/0/1",
                         "16_1/30/8/92/5000/1/0/1", "1_1/45/12/48/500/1/0/1",
                         "1_1/40/10/48/500/1/0/1"};
    const char* end[] = {"1_2/110/10/110/50000/1/0/1", "1_2/110/10/110/50000/1/0/1",
                         "3_2/65/8/150/50000/1/0/1", "6_2/65/8/150/50000/1/0/1",
                         "1_2/110/10/110/50000/1/0/1"};
    if (squad == "mid" || squad == "end") {
        PArray& soldiers = s.files["SOLDIER.plist"];
        for (int i = 0; i < 5; ++i) {
            const std::vector<std::string> f =
                Util2::split(squad == "mid" ? mid[i] : end[i], "/", true);
            PArray record;
            for (const std::string& x : f)
                record.push_back(x);
            soldiers[size_t(i)] = PValue::array(record);
        }
        if (squad == "end")
            s.files["ITEM.plist"] = PArray{"5", "5", "5", "3", "3"};
    }
    return s;
}

int usage() {
    std::fprintf(stderr,
                 "usage: balance --report FILE [--seeds N] [--jobs N] [--challenge-seeds N] "
                 "[--smoke]\n"
                 "       balance --stage M_L [--seeds N] [--careless]\n"
                 "       (both: [--stage-dir DIR])\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        auto number = [&](int& out) {
            std::string text;
            if (!value(text))
                return false;
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (!end || *end || n < 1 || n > 100000)
                return false;
            out = int(n);
            return true;
        };
        bool ok = true;
        if (a == "--report")
            ok = value(o.report);
        else if (a == "--stage")
            ok = value(o.stage);
        else if (a == "--stage-dir")
            ok = value(o.stageDir);
        else if (a == "--seeds")
            ok = number(o.seeds);
        else if (a == "--jobs")
            ok = number(o.jobs);
        else if (a == "--challenge-seeds")
            ok = number(o.challengeSeeds);
        else if (a == "--squad")
            ok = value(o.squad) && (o.squad == "new" || o.squad == "mid" || o.squad == "end");
        else if (a == "--careless")
            o.careless = true;
        else if (a == "--smoke")
            o.smoke = true;
        else
            ok = false;
        if (!ok)
            return false;
    }
    return !o.report.empty() != !o.stage.empty();
}

const char* endOf(const BattleOutcome& o) {
    return o.refused ? "refused" : o.timedOut ? "timeout" : o.won ? "won" : "lost";
}

int playStage(const Options& o) {
    Arena arena(o.stageDir);
    if (!arena.ready())
        return 1;
    for (int s = 1; s <= o.seeds; ++s) {
        arena.load(squadState(o.squad));
        const BattleOutcome r =
            arena.play(o.stage, uint64_t(s), o.careless ? BotKind::Careless : BotKind::Careful);
        std::printf(
            "%s seed %d: %s, lives %d, %.1f s, coins %d, shots %d, magic %d/%d/%d, "
            "threat %.2f\n",
            o.stage.c_str(), s, endOf(r), r.lives, r.frames / 60.0, r.coinsEarned, r.shots,
            r.magic[1], r.magic[2], r.magic[3], r.threat);
        if (r.refused)
            return 1;
    }
    return 0;
}

void printRun(const StageRun& s) {
    const BattleOutcome& last = s.tries.back();
    std::printf("campaign %-5s %s after %d replays, lives %d, %.0f s, coins %d -> %d\n",
                s.stage.c_str(), last.won ? "won" : "NOT won", s.replays, last.lives,
                last.frames / 60.0, s.coinsBefore, s.coinsAfter);
    std::fflush(stdout);
}

int writeReport(const Options& o) {
    Report report;
    const std::vector<std::string> all = campaignStages();
    const size_t stageCount = o.smoke ? 20 : all.size();
    const int seeds = o.smoke ? std::min(o.seeds, 2) : o.seeds;
    {
        Arena arena(o.stageDir);
        if (!arena.ready())
            return 1;
        report.campaign = runCampaign(arena, 1, o.smoke ? 4 : 10, printRun, stageCount);
    }

    // Every stage from the files the campaign run had before it (a stage it never reached:
    // from its last files).
    std::vector<SaveState> states;
    std::vector<Task> tasks;
    for (size_t i = 0; i < stageCount; ++i) {
        states.push_back(i < report.campaign.stages.size() ? report.campaign.stages[i].before
                                                           : report.campaign.final);
        for (int seed = 1; seed <= seeds; ++seed)
            tasks.push_back({all[i], uint64_t(seed), i, BotKind::Careful});
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BattleOutcome> outcomes = runTasks(tasks, states, o.jobs, o.stageDir);
    report.benchmarkSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.benchmarkJobs = o.jobs;
    // A worker that died leaves its battles unplayed: say so rather than count them as lost.
    size_t unplayed = 0;
    for (const BattleOutcome& r : outcomes)
        unplayed += !r.played;
    if (unplayed > 0) {
        std::fprintf(stderr, "balance: %zu of %zu battles were not played\n", unplayed,
                     outcomes.size());
        return 1;
    }
    report.benchmarkBattles = int(tasks.size());
    for (size_t i = 0; i < stageCount; ++i) {
        std::vector<BattleOutcome> mine(outcomes.begin() + long(i) * seeds,
                                        outcomes.begin() + long(i + 1) * seeds);
        report.stages.push_back(statsOf(all[i], mine));
    }

    // The careless bot on 1_1 from the new player's files; the challenges with the final squad.
    std::vector<SaveState> more{SaveState::newPlayer(), report.campaign.final};
    std::vector<Task> extra;
    // The careless bot's shots are a lottery: more seeds for a steadier figure.
    const int carelessSeeds = o.smoke ? seeds : 5 * seeds;
    for (int seed = 1; seed <= carelessSeeds; ++seed)
        extra.push_back({"1_1", uint64_t(seed), 0, BotKind::Careless});
    const int challengeSeeds = o.smoke ? 1 : o.challengeSeeds;
    for (int mode = 1; mode <= 4; ++mode)
        for (int seed = 1; seed <= challengeSeeds; ++seed)
            extra.push_back(
                {"0_" + std::to_string(mode), uint64_t(seed), 1, BotKind::Careful, 60 * 60 * 20});
    for (int mode = 1; mode <= 4; ++mode)
        extra.push_back({"0_" + std::to_string(mode), 1, 0, BotKind::Careful, 60 * 60 * 20});
    const std::vector<BattleOutcome> extraOut = runTasks(extra, more, o.jobs, o.stageDir);
    report.careless11 = statsOf(
        "1_1", std::vector<BattleOutcome>(extraOut.begin(), extraOut.begin() + carelessSeeds));
    for (int mode = 1; mode <= 4; ++mode) {
        ChallengeStats ch;
        ch.mode = mode;
        for (int seed = 0; seed < challengeSeeds; ++seed)
            ch.runs.push_back(extraOut[size_t(carelessSeeds + (mode - 1) * challengeSeeds + seed)]);
        report.challenges.push_back(ch);
        ChallengeStats fresh;
        fresh.mode = mode;
        fresh.runs.push_back(extraOut[size_t(carelessSeeds + 4 * challengeSeeds + mode - 1)]);
        report.newPlayerChallenges.push_back(fresh);
    }

    const std::filesystem::path doc = o.report;
    std::error_code ec;
    if (doc.has_parent_path())
        std::filesystem::create_directories(doc.parent_path(), ec);
    const std::string plotName = doc.stem().string() + "_difficulty.png";
    {
        Arena arena(o.stageDir);
        if (!arena.ready() || !writePlot(arena, report, (doc.parent_path() / plotName).string()))
            std::fprintf(stderr, "balance: could not write the plot\n");
    }
    std::ofstream(doc) << markdown(report, plotName);
    bool all_met = true;
    for (const Check& c : report.checks()) {
        std::printf("%s %s: %s\n", c.passed ? "met " : "MISS", c.what.c_str(), c.detail.c_str());
        all_met = all_met && c.passed;
    }
    return o.smoke ? 0 : (all_met ? 0 : 3);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    // The generated pictures of the build (the hit boxes are the pictures' sizes).
    setenv("VARDELUNE_ASSETS", VARDELUNE_ASSET_DIR, 0);
    return o.report.empty() ? playStage(o) : writeReport(o);
}
