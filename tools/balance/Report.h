#pragma once
// Figures from the battles and the campaign run, the checks against the balance targets,
// and docs/balance.md with its difficulty plot.

#include <string>
#include <vector>

#include "Arena.h"
#include "Campaign.h"

namespace balance {

// One stage over its seeds.
struct StageStats {
    std::string stage;
    int seeds = 0;
    double winRate = 0;
    double lives = 0;       // mean lives left (0 for a lost battle)
    double livesSd = 0;     // their standard deviation
    double pressure = 0;    // mean threat (BattleOutcome::threat)
    double difficulty = 0;  // lives lost + pressure
    double seconds = 0;     // mean battle length
    double coins = 0;       // mean coins earned
    int timeouts = 0;
};
StageStats statsOf(const std::string& stage, const std::vector<BattleOutcome>& outcomes);

struct ChallengeStats {
    int mode = 0;
    std::vector<BattleOutcome> runs;
};

struct Check {
    std::string what;
    bool passed = false;
    std::string detail;
};

struct Report {
    std::vector<StageStats> stages;  // campaign order
    StageStats careless11;
    CampaignRun campaign;
    std::vector<ChallengeStats> challenges;           // with the campaign's final files
    std::vector<ChallengeStats> newPlayerChallenges;  // with the new player's
    double benchmarkSeconds = 0;                      // the 150 x seeds battles
    int benchmarkJobs = 0;
    int benchmarkBattles = 0;
    std::vector<Check> checks() const;
};

// The document (Markdown) that refers to the plot by `plotName`.
std::string markdown(const Report& report, const std::string& plotName);
// Draws the difficulty curve into a 960x640 PNG through the engine's offscreen renderer.
bool writePlot(Arena& arena, const Report& report, const std::string& path);

}  // namespace balance
