#pragma once
// Stage files: read-only plists among the assets, one record per campaign level (or one per
// challenge mode). A record is [reward, enemyCount, previewTypes, waves]; a wave is
// [time in seconds, "T,N,P1,P2/..."]. The battle refuses a file it could not finish: the checks
// here name the first fault so the player and the log can be told what is wrong.

#include <string>
#include <vector>

#include "data/PList.h"

namespace stage {

// "level%d.plist" for a campaign map, "level%d%d.plist" (0 and the mode) in challenge mode.
std::string fileName(int mapNo, int levelNo);

// One group "T,N,P1,P2" of a wave spec.
struct Group {
    std::string type;  // "A_B"
    int count = 0;
    int speed = 0;
    int hitPoints = 0;
};

// Parses a wave spec; false (with `fault` set) when a group is not four fields or a number or
// an enemy type does not parse, or names a kind the battle cannot draw (outside 1 to 4).
bool parseWaveSpec(const std::string& spec, std::vector<Group>& groups, std::string& fault);

// Empty when the record can be played to its end, else what is wrong with it.
std::string checkRecord(const PValue& record);

// Loads `name` from the assets and checks the record the battle will use (`recordIndex`) and
// every other record of the file. Answers the file's array, or empty with `fault` set.
PArray load(const std::string& name, size_t recordIndex, std::string& fault);

}  // namespace stage
