#include "Campaign.h"

#include "Shopper.h"
#include "data/PList.h"
#include "data/UserFile.h"
#include "engine/platform/Random.h"

namespace balance {

std::vector<std::string> campaignStages() {
    std::vector<std::string> out;
    for (int map = 1; map <= 15; ++map)
        for (int level = 1; level <= 10; ++level)
            out.push_back(format_string("%d_%d", map, level));
    return out;
}

CampaignRun runCampaign(Arena& arena, uint64_t seed, int maxTries,
                        void (*progress)(const StageRun&), size_t maxStages) {
    CampaignRun run;
    arena.load(SaveState::newPlayer());
    uint64_t battle = 0;
    for (const std::string& stage : campaignStages()) {
        if (run.stages.size() >= maxStages)
            break;
        StageRun s;
        s.stage = stage;
        bool won = false;
        for (int attempt = 0; attempt < maxTries && !won; ++attempt) {
            // The shop's draws (stock, upgrade odds) come from the run's own sequence.
            engine::setRandomSource(engine::makeSeededRandom(seed * 7919 + battle));
            std::vector<std::string> bought = goShopping();
            s.bought.insert(s.bought.end(), bought.begin(), bought.end());
            if (attempt == 0) {
                s.before = arena.save();
                s.coinsBefore = UserFile::load().coins();
                s.squad = describeSquad();
            }
            const BattleOutcome o = arena.play(stage, seed * 1000003 + battle++, BotKind::Careful);
            s.tries.push_back(o);
            won = o.won;
            if (!won)
                ++s.replays;
        }
        const UserFile user = UserFile::load();
        s.coinsAfter = user.coins();
        s.gemsAfter = user.gems();
        run.stages.push_back(s);
        if (progress)
            progress(run.stages.back());
        if (!won) {
            run.stuckAt = stage;
            break;
        }
    }
    run.finished = run.stuckAt.empty() && run.stages.size() == campaignStages().size();
    engine::setRandomSource(engine::makeSeededRandom(seed * 7919 + battle));
    goShopping();
    run.final = arena.save();
    return run;
}

}  // namespace balance
