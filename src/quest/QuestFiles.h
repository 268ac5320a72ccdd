#pragma once
// The daily and one-time quest lists: creating and resetting their files, counting the quests
// that can be claimed, and adding a finished battle's kills to the daily progress.
// The main menu (checkQuest) and the result panels (GameEnd::QUEST) call these.

#include <string>

#include "data/PList.h"

class SaveGroup;

// Daily records 1..5 of DAILY.plist (index 0 is the date); one-time records 0..4 of ONCE.plist.
namespace quest {

inline constexpr int kDailyKills1_4Cap = 100;   // record 2
inline constexpr int kDailyKills1_5Cap = 100;   // record 3
inline constexpr int kDailyKillsAllCap = 3500;  // record 5
inline constexpr int kCampaignStarGoal = 150;   // one-time record 3: maps 1 to 5, all three stars

// DAILY.plist = [today's date text, then five records ["0", "0", "0"]].
void makeDailyQuest();
// ONCE.plist = five records ["0", "0", "0"].
void makeOnceQuest();

// The daily and one-time parts of the main menu's quest check: creates or resets the files
// and answers how many quests are finished and not yet claimed.
int checkQuestFiles();

// Counted afresh from SOLDIER.plist: soldiers whose heroId is one of the five grade-2 heroes
// of the one-time quest, and soldiers at level "9". Empty slots ("0") never count.
struct SoldierCounts {
    int special = 0;
    int maxed = 0;
};
SoldierCounts countSoldiers();
// Three per level of maps 1 to 5 whose best is exactly "3"; 0 unless COMPLETE.plist holds at
// least six map arrays.
int campaignStarTotal();

// ---- the quest screen's view of the lists ----

// A quest row: its goal not reached (or its claim flag damaged), its reward waiting, or taken.
enum class QuestState { Open, Claimable, Claimed };

// DAILY.plist when it is today's list (a record that lost fields keeps the others, missing
// ones read "0"); otherwise today's fresh list, which the next main menu saves. A list of
// another day is never claimed from.
PArray todaysDailyList();
// ONCE.plist with five whole records: a missing or damaged record reads as ["0", "0", "0"].
PArray onceList();
// A record's progress (str2int of field 0; 0 where the record lacks it).
int progressOf(const PArray& list, size_t record);
// Daily record 1..5 of `daily`.
QuestState dailyState(const PArray& daily, int record);
// One-time record 0..4 of `once`, with the soldier counts and star total counted afresh.
QuestState onceState(const PArray& once, int record, const SoldierCounts& soldiers, int starTotal);
// Sets a record's claim flag to "1".
void markClaimed(PArray& list, size_t record);

// Adds a battle's counters to daily records 2, 3 and 5, each capped.
void addBattleToDailyQuests(int kills1_4, int kills1_5, int killsAll);
// The same as part of `group`, the other saves of the action that ends the battle: the new
// DAILY.plist (made afresh for today when missing or damaged) joins the group.
void addBattleToDailyQuests(int kills1_4, int kills1_5, int killsAll, SaveGroup& group);

}  // namespace quest
