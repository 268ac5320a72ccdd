/*
 * Pays each map's boss reward once, reading map 1..15 from record field 0..14.
 */
#include "data/BossFile.h"

int BossFile::reward(int map) const {
    if (map < 1 || map > kMaps)
        return 0;
    return intField(size_t(map - 1));
}

int BossFile::takeReward(int map) {
    const int coins = reward(map);
    if (map >= 1 && map <= kMaps)
        setField(size_t(map - 1), "0");
    return coins;
}
