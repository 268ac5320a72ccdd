#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include "data/PList.h"

namespace balance {

namespace {

constexpr double kWinTarget = 0.9;
constexpr int kMaxReplays = 3;
constexpr double kMinChallengeMinutes = 3, kMaxChallengeMinutes = 15;

int mapOf(const std::string& stage) {
    return str2int(stage.substr(0, stage.find('_')));
}
int levelOf(const std::string& stage) {
    return str2int(stage.substr(stage.find('_') + 1));
}

std::string percent(double x) {
    return format_string("%.0f %%", x * 100);
}

}  // namespace

StageStats statsOf(const std::string& stage, const std::vector<BattleOutcome>& outcomes) {
    StageStats s;
    s.stage = stage;
    s.seeds = int(outcomes.size());
    if (outcomes.empty())
        return s;
    double wins = 0, lives = 0, lives2 = 0, pressure = 0, frames = 0, coins = 0;
    for (const BattleOutcome& o : outcomes) {
        const int l = o.won ? o.lives : 0;
        wins += o.won;
        lives += l;
        lives2 += double(l) * l;
        pressure += o.threat;
        frames += o.frames;
        coins += o.coinsEarned;
        s.timeouts += o.timedOut;
    }
    const double n = double(outcomes.size());
    s.winRate = wins / n;
    s.lives = lives / n;
    s.livesSd = std::sqrt(std::max(0.0, lives2 / n - s.lives * s.lives));
    s.pressure = pressure / n;
    s.difficulty = (3.0 - s.lives) + s.pressure;
    s.seconds = frames / n / 60.0;
    s.coins = coins / n;
    return s;
}

std::vector<Check> Report::checks() const {
    std::vector<Check> out;
    {
        Check c{"every campaign stage won in at least 90 % of the seeds", true, ""};
        for (const StageStats& s : stages)
            if (s.winRate < kWinTarget) {
                c.passed = false;
                c.detail += format_string("%s %s; ", s.stage.c_str(), percent(s.winRate).c_str());
            }
        if (c.passed) {
            double worst = 1;
            for (const StageStats& s : stages)
                worst = std::min(worst, s.winRate);
            c.detail = "lowest " + percent(worst);
        }
        out.push_back(c);
    }
    out.push_back(
        {"stage 1_1 won by the careless bot (random heights and holds, no magic)",
         careless11.winRate >= kWinTarget,
         format_string("%s of %d seeds", percent(careless11.winRate).c_str(), careless11.seeds)});
    {
        int most = 0;
        std::string where;
        for (const StageRun& r : campaign.stages)
            if (r.replays > most) {
                most = r.replays;
                where = r.stage;
            }
        out.push_back(
            {"no stage needs more than three replays in the campaign run", most <= kMaxReplays,
             most == 0 ? "no replays" : format_string("most: %d (%s)", most, where.c_str())});
    }
    out.push_back({"the campaign run finishes map 15", campaign.finished,
                   campaign.finished ? "15_10 won" : "stuck at " + campaign.stuckAt});
    {
        // Lives left may rise from one level to the next only within the noise of the seeds:
        // three standard errors of the difference, so that the 140 pairs of neighbouring
        // levels raise a false alarm about once in five hundred runs rather than every run.
        Check c{"within a map, mean lives left does not rise from level to level beyond noise",
                true, ""};
        for (size_t i = 1; i < stages.size(); ++i) {
            const StageStats &a = stages[i - 1], &b = stages[i];
            if (mapOf(a.stage) != mapOf(b.stage))
                continue;
            const double se =
                std::sqrt((a.livesSd * a.livesSd + b.livesSd * b.livesSd) / std::max(1, b.seeds));
            const double noise = std::max(0.15, 3 * se);
            if (b.lives > a.lives + noise) {
                c.passed = false;
                c.detail +=
                    format_string("%s %.2f after %.2f; ", b.stage.c_str(), b.lives, a.lives);
            }
        }
        if (c.passed)
            c.detail = "noise: three standard errors of the difference, at least 0.15";
        out.push_back(c);
    }
    {
        Check c{"each boss level is the hardest of its map (difficulty: lives lost + threat)", true,
                ""};
        std::map<int, double> hardest;
        std::map<int, double> boss;
        for (const StageStats& s : stages) {
            if (levelOf(s.stage) == 10)
                boss[mapOf(s.stage)] = s.difficulty;
            else
                hardest[mapOf(s.stage)] = std::max(hardest[mapOf(s.stage)], s.difficulty);
        }
        double margin = 1e9;
        int closest = 0;
        for (const auto& [map, d] : boss) {
            if (d + 1e-9 < hardest[map]) {
                c.passed = false;
                c.detail +=
                    format_string("map %d: boss %.2f, a level %.2f; ", map, d, hardest[map]);
            }
            if (d - hardest[map] < margin) {
                margin = d - hardest[map];
                closest = map;
            }
        }
        if (c.passed && closest)
            c.detail = format_string("closest: map %d, boss %.2f against %.2f", closest,
                                     boss[closest], hardest[closest]);
        out.push_back(c);
    }
    {
        Check c{
            "a challenge run with the campaign's final squad ends by lost lives after 3 to 15 "
            "minutes",
            !challenges.empty(), ""};
        for (const ChallengeStats& ch : challenges) {
            for (const BattleOutcome& o : ch.runs) {
                const double minutes = o.frames / 3600.0;
                if (o.won || o.timedOut || minutes < kMinChallengeMinutes ||
                    minutes > kMaxChallengeMinutes)
                    c.passed = false;
            }
            double lo = 1e9, hi = 0;
            for (const BattleOutcome& o : ch.runs) {
                lo = std::min(lo, o.frames / 3600.0);
                hi = std::max(hi, o.frames / 3600.0);
            }
            c.detail += format_string("mode %d: %.1f-%.1f min; ", ch.mode, lo, hi);
        }
        out.push_back(c);
    }
    out.push_back(
        {format_string("all 150 stages x 20 seeds in under 2 minutes on %d cores", benchmarkJobs),
         benchmarkSeconds < 120,
         format_string("%d battles in %.1f s", benchmarkBattles, benchmarkSeconds)});
    return out;
}

std::string markdown(const Report& r, const std::string& plotName) {
    std::string md;
    auto add = [&md](const std::string& s) { md += s + "\n"; };
    add("# Balance");
    add("");
    add("Written by `tools/balance` (`build/release/tools/balance/balance --report "
        "docs/balance.md`); do not edit by hand. The bot plays the real battle headless through "
        "the touches a player has: it drags its best five soldiers into the squad, holds the "
        "finger at the height that turns the cannon to the angle it wants and lifts it on the "
        "frame the gauge gives the power it wants, choosing each shot by working out the "
        "hero's flight against where the enemies will be, and uses light and ice when an enemy "
        "nears the edge and the shoe while the heroes walk back. Between battles it shops by "
        "the shop rules (`src/shop/ShopRules.h`).");
    add("");
    add("Difficulty of a stage = mean lives lost (a lost battle loses all three) + mean "
        "threat, where the threat of a battle is the most, over the battle, of how far across "
        "the field an enemy came (0 where it enters, 1 at the edge) times the lives its escape "
        "takes (one; a boss all three). Lives left and difficulty are means over the seeds.");
    add("");
    add("## Targets");
    add("");
    add("| Target | Met | Figures |");
    add("|---|---|---|");
    for (const Check& c : r.checks())
        add("| " + c.what + " | " + (c.passed ? "yes" : "**no**") + " | " + c.detail + " |");
    add("");
    add("## Difficulty curve");
    add("");
    add("![difficulty by stage](" + plotName + ")");
    add("");
    add("Bars: difficulty of each stage in campaign order (boss levels darker); dots: win rate.");
    add("");
    add("## Stages");
    add("");
    add(
        format_string("Each stage over %d seeds, starting from the player's files the campaign "
                      "run had before it.",
                      r.stages.empty() ? 0 : r.stages.front().seeds));
    add("");
    add("| Stage | Won | Lives left | Difficulty | Battle (s) | Coins earned |");
    add("|---|---|---|---|---|---|");
    for (const StageStats& s : r.stages)
        add(format_string("| %s | %s | %.2f | %.2f | %.0f | %.0f |", s.stage.c_str(),
                          percent(s.winRate).c_str(), s.lives, s.difficulty, s.seconds, s.coins));
    add("");
    add(
        format_string("Stage 1_1 by the careless bot (random finger heights, holds of 40 to 100 "
                      "frames, no magic) over %d seeds from the new player's files: won %s, "
                      "lives left %.2f, %.0f s.",
                      r.careless11.seeds, percent(r.careless11.winRate).c_str(), r.careless11.lives,
                      r.careless11.seconds));
    add("");
    add("## Campaign run");
    add("");
    add("A new player from the new-player files, stage after stage; it shops before every "
        "battle and replays a lost stage.");
    add("");
    add("| Stage | Replays | Coins before | Coins after | Gems | Squad | Bought before it |");
    add("|---|---|---|---|---|---|---|");
    for (const StageRun& s : r.campaign.stages) {
        std::string squad, bought;
        for (const std::string& x : s.squad)
            squad += (squad.empty() ? "" : ", ") + x;
        std::map<std::string, int> counts;
        std::vector<std::string> order;
        for (const std::string& b : s.bought) {
            // "bought a light for 50" x 3 reads better as one entry.
            if (!counts[b]++)
                order.push_back(b);
        }
        for (const std::string& b : order)
            bought += (bought.empty() ? "" : "; ") + b +
                      (counts[b] > 1 ? format_string(" (x%d)", counts[b]) : std::string());
        add(format_string("| %s | %d | %d | %d | %d | %s | %s |", s.stage.c_str(), s.replays,
                          s.coinsBefore, s.coinsAfter, s.gemsAfter, squad.c_str(),
                          bought.empty() ? "-" : bought.c_str()));
    }
    add("");
    add("## Challenge runs");
    add("");
    add("With the campaign's final squad and items, and for comparison with the new player's; a "
        "challenge ends when the lives are gone (or a boss gets through); score = combos + 2 x "
        "frames.");
    add("");
    add("| Mode | Squad | Seed | Ended by | Length (min) | Score | Combos | Shots |");
    add("|---|---|---|---|---|---|---|---|");
    auto rows = [&add](const std::vector<ChallengeStats>& list, const char* squad) {
        for (const ChallengeStats& ch : list)
            for (size_t i = 0; i < ch.runs.size(); ++i) {
                const BattleOutcome& o = ch.runs[i];
                const char* end = o.timedOut ? "time limit" : o.won ? "**win**" : "lost lives";
                add(format_string("| %d | %s | %zu | %s | %.1f | %d | %d | %d |", ch.mode, squad,
                                  i + 1, end, o.frames / 3600.0, o.score, o.combos, o.shots));
            }
    };
    rows(r.challenges, "campaign's final");
    rows(r.newPlayerChallenges, "new player's");
    add("");
    add("## Benchmark");
    add("");
    add(format_string(
        "%d battles (%zu stages x %d seeds) in %.1f s of wall time with %d worker "
        "processes (each battle from its opening to its result panel, nothing "
        "drawn), on a machine of %u cores shared with other work.",
        r.benchmarkBattles, r.stages.size(), r.stages.empty() ? 0 : r.stages.front().seeds,
        r.benchmarkSeconds, r.benchmarkJobs, std::thread::hardware_concurrency()));
    return md;
}

}  // namespace balance
