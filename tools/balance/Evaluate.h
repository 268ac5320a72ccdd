#pragma once
// Many battles at once: each task (a stage, a seed, the player's files to start from) is
// played in one of a few worker processes, each with its own headless game, and the
// outcomes come back in task order.

#include <cstdint>
#include <string>
#include <vector>

#include "Arena.h"

namespace balance {

struct Task {
    std::string stage;
    uint64_t seed = 1;
    size_t state = 0;  // index into the states handed to runTasks
    BotKind kind = BotKind::Careful;
    int frameLimit = 60 * 60 * 30;
};

// Plays every task in `jobs` processes (1: in this process, with a game of its own), the
// stage files from `stageDir` (empty: the game's assets).
std::vector<BattleOutcome> runTasks(const std::vector<Task>& tasks,
                                    const std::vector<SaveState>& states, int jobs,
                                    const std::string& stageDir);

}  // namespace balance
