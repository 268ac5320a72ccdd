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

// The player, as the save folder holds it. Present: USER.plist can be read and holds at least
// one entry. None: no player yet (a fresh install, a reset, a USER.plist set aside), so the
// title asks for a name. Unreadable: USER.plist is there but cannot be read, or there is no
// player but another file a new player would replace cannot be read: no new player may be made
// over it, and the game plays on without saving to what it could not read.
enum class PlayerState { None, Present, Unreadable };
PlayerState playerState();
// Present. Without a player (a battle opened from the command line on a fresh install) nothing
// of a battle is saved.
bool hasPlayer();
// The files a new player writes, USER.plist first.
inline constexpr const char* kNewPlayerFiles[] = {kUserFile, kSoldierFile, kCompleteFile,
                                                  kBossFile, kItemFile,    kOptionFile};
// Every save file of the player, to look at once when the game starts.
inline constexpr const char* kSaveFiles[] = {kUserFile,     kSoldierFile, kItemFile,  kOptionFile,
                                             kCompleteFile, kBossFile,    kDailyFile, kOnceFile,
                                             kTutorialFile, kAdsFile};

// TUTORAIL.plist exists once the tutorial battle was played.
bool isTutorialDone();
bool markTutorialDone();
