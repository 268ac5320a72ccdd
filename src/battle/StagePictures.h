#pragma once
// The pictures a battle shows, named before it is built so that the texture cache decodes
// them on its worker threads while the battle sets itself up (the opening, the inn, the pan
// back) instead of one after the other on the main thread, some of them in the middle of play.

#include <string>
#include <vector>

#include "data/PList.h"

namespace battle {

// The cannon, the head-up display and its fonts, the inn with the player's soldiers, every
// kind of enemy the stage record sends, the combo pictures and the coin and item sheets.
// `stageRecord` is the stage's record of the stage file (its enemy types and waves).
std::vector<std::string> stagePictures(const PArray& stageRecord, int cannonType);

// Hands those of record `record` of the stage file to the texture cache to decode ahead.
void prefetchStagePictures(const PArray& stageFile, size_t record, int cannonType);

}  // namespace battle
