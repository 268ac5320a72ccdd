#pragma once
// BOSS.plist: the one-time boss reward in coins of each of the 15 maps ("0" once paid).

#include "data/SaveFiles.h"
#include "data/SaveRecord.h"

class BossFile : public SaveRecord {
public:
    static constexpr int kMaps = 15;
    static BossFile load() { return BossFile(); }

    // The reward still to be paid for map 1..15; 0 for any other map.
    int reward(int map) const;
    // Answers the reward and marks it paid ("0"); save() makes that last.
    int takeReward(int map);

private:
    BossFile() : SaveRecord(kBossFile, newplayer::boss()) {}
};
