#pragma once
// The campaign as a new player plays it: from the new player's files, stage after stage in
// the map's order, shopping before every battle, replaying a lost stage until it is won.

#include <cstdint>
#include <string>
#include <vector>

#include "Arena.h"

namespace balance {

struct StageRun {
    std::string stage;  // "M_L"
    int replays = 0;    // battles lost before the win
    SaveState before;   // the player's files before the first battle (after shopping)
    int coinsBefore = 0, coinsAfter = 0, gemsAfter = 0;
    std::vector<std::string> squad;    // before the battle, best first
    std::vector<std::string> bought;   // what the shopping before it bought
    std::vector<BattleOutcome> tries;  // every battle of the stage, the win last
};

struct CampaignRun {
    std::vector<StageRun> stages;
    bool finished = false;  // map 15 level 10 was won
    std::string stuckAt;    // the stage that was never won, if any
    SaveState final;
};

// Plays the campaign (its first `maxStages` stages); gives up on a stage after `maxTries`
// battles. `progress` (may be null) is told each stage as it is won.
CampaignRun runCampaign(Arena& arena, uint64_t seed, int maxTries,
                        void (*progress)(const StageRun&) = nullptr, size_t maxStages = 150);

// Every campaign stage in the order of play.
std::vector<std::string> campaignStages();

}  // namespace balance
