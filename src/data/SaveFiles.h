#pragma once
// The player's save files in the writable directory and what a new player starts with. Each
// file is one array of strings (or of arrays of strings); the typed views beside this header
// (UserFile, SoldierFile, ItemFile, OptionFile, CompleteFile, BossFile; the quest files
// belong to the quest module) read and
// change single fields and save the whole file back.

#include <string>

#include "data/PList.h"

inline constexpr char kUserFile[] = "USER.plist";
inline constexpr char kSoldierFile[] = "SOLDIER.plist";
inline constexpr char kItemFile[] = "ITEM.plist";
inline constexpr char kOptionFile[] = "OPTION.plist";
inline constexpr char kCompleteFile[] = "COMPLETE.plist";
inline constexpr char kBossFile[] = "BOSS.plist";
inline constexpr char kDailyFile[] = "DAILY.plist";
inline constexpr char kOnceFile[] = "ONCE.plist";
inline constexpr char kTutorialFile[] = "TUTORAIL.plist";
inline constexpr char kAdsFile[] = "ADs.plist";

// New-player contents of each file.
namespace newplayer {
PArray user(const std::string& name, const std::string& userId);
PArray soldiers();
PArray items();
PArray options();
PArray complete();
PArray boss();
// Four random numbers below 10000, "%d_%d_%d_%d".
std::string userId();
}  // namespace newplayer

// A player exists once a name was accepted: USER.plist holds at least one entry. Without one
// (a battle opened from the command line on a fresh install) nothing of a battle is saved.
bool hasPlayer();

// TUTORAIL.plist exists once the tutorial battle was played.
bool isTutorialDone();
bool markTutorialDone();
