#include "quest/QuestFiles.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/Util2.h"
#include "data/PList.h"
#include "data/SaveGroup.h"

namespace quest {
namespace {

const char* const kDaily = "DAILY.plist";
const char* const kOnce = "ONCE.plist";
constexpr int kDailyRecords = 5;
constexpr int kOnceRecords = 5;
constexpr std::array<const char*, 5> kSpecialHeroes = {"1_2", "2_2", "3_2", "6_2", "5_2"};

PValue zeroRecord() {
    return PValue::array({"0", "0", "0"});
}

// A record's field, or "0" where an older or damaged file is too short to hold it.
std::string field(const PArray& file, size_t record, size_t index) {
    if (record >= file.size() || !file[record].isArray())
        return "0";
    const auto& items = file[record].items();
    return index < items.size() ? items[index].asString() : "0";
}

// Only a record whose claim flag reads exactly "0" can still be claimed; the quest screen
// offers its button on the same condition.
bool unclaimed(const PArray& file, size_t record) {
    return field(file, record, 2) == "0";
}

bool dailyFileUsable(const PArray& daily) {
    if (daily.size() < 1 + kDailyRecords || daily[0].isArray())
        return false;
    for (int r = 1; r <= kDailyRecords; ++r)
        if (!daily[r].isArray() || daily[r].items().size() < 3)
            return false;
    return true;
}

bool isToday(const PArray& daily) {
    return !daily.empty() && !daily[0].isArray() &&
           daily[0].asString() == Util2::getStringFromDate();
}

// Today's list with five whole records: a record that lost fields keeps those it still has,
// in their places (a missing one reads "0"), and one that is no record at all starts at
// ["0", "0", "0"]. So one damaged record does not reset the progress and claims of the others.
PArray repairedDaily(const PArray& daily) {
    PArray whole = daily;
    whole.resize(std::max<size_t>(whole.size(), 1 + kDailyRecords));
    for (size_t r = 1; r <= kDailyRecords; ++r) {
        if (!whole[r].isArray())
            whole[r] = zeroRecord();
        while (whole[r].items().size() < 3)
            whole[r].items().emplace_back("0");
    }
    return whole;
}

PArray freshDaily() {
    PArray daily;
    daily.emplace_back(Util2::getStringFromDate());
    for (int i = 0; i < kDailyRecords; ++i)
        daily.push_back(zeroRecord());
    return daily;
}

// The goals, record by record, for the menu's count and the quest screen alike.
bool dailyFinished(const PArray& daily, int record) {
    const int progress = progressOf(daily, size_t(record));
    switch (record) {
        case 2:
            return progress >= kDailyKills1_4Cap;
        case 3:
            return progress >= kDailyKills1_5Cap;
        case 5:
            return progress >= kDailyKillsAllCap;
        default:  // records 1 and 4
            return progress == 1;
    }
}

bool onceFinished(const PArray& once, int record, const SoldierCounts& soldiers, int stars) {
    switch (record) {
        case 1:
            return soldiers.maxed >= 1;
        case 3:
            return stars == kCampaignStarGoal;
        case 4:
            return soldiers.special >= 3;
        default:  // records 0 and 2
            return progressOf(once, size_t(record)) == 1;
    }
}

QuestState stateOf(const PArray& list, size_t record, bool finished) {
    const std::string claimed = field(list, record, 2);
    if (claimed == "1")
        return QuestState::Claimed;
    return finished && claimed == "0" ? QuestState::Claimable : QuestState::Open;
}

}  // namespace

int progressOf(const PArray& list, size_t record) {
    return str2int(field(list, record, 0));
}

QuestState dailyState(const PArray& daily, int record) {
    return stateOf(daily, size_t(record), dailyFinished(daily, record));
}

QuestState onceState(const PArray& once, int record, const SoldierCounts& soldiers, int starTotal) {
    return stateOf(once, size_t(record), onceFinished(once, record, soldiers, starTotal));
}

void markClaimed(PArray& list, size_t record) {
    if (record < list.size() && list[record].isArray() && list[record].items().size() >= 3)
        list[record].items()[2] = PValue("1");
}

PArray todaysDailyList() {
    const PArray daily = LoadPList(kDaily);
    return isToday(daily) ? repairedDaily(daily) : freshDaily();
}

PArray onceList() {
    PArray once = LoadPList(kOnce);
    once.resize(std::max<size_t>(once.size(), kOnceRecords));
    for (size_t r = 0; r < kOnceRecords; ++r) {
        PValue whole = zeroRecord();
        for (size_t f = 0; f < 3; ++f)
            whole.items()[f] = PValue(field(once, r, f));
        once[r] = std::move(whole);
    }
    return once;
}

void makeDailyQuest() {
    SavePList(kDaily, freshDaily());
}

void makeOnceQuest() {
    PArray once;
    for (int i = 0; i < kOnceRecords; ++i)
        once.push_back(zeroRecord());
    SavePList(kOnce, once);
}

SoldierCounts countSoldiers() {
    SoldierCounts counts;
    const PArray soldiers = LoadPList("SOLDIER.plist");
    for (size_t slot = 0; slot < 9 && slot < soldiers.size(); ++slot) {
        const std::string heroId = field(soldiers, slot, 0);
        if (heroId == "0")
            continue;
        if (std::find(kSpecialHeroes.begin(), kSpecialHeroes.end(), heroId) != kSpecialHeroes.end())
            ++counts.special;
        if (field(soldiers, slot, 5) == "9")
            ++counts.maxed;
    }
    return counts;
}

int campaignStarTotal() {
    const PArray complete = LoadPList("COMPLETE.plist");
    if (complete.size() < 6)
        return 0;
    int total = 0;
    for (size_t map = 0; map < 5; ++map) {
        if (!complete[map].isArray())
            continue;
        const auto& levels = complete[map].items();
        for (size_t level = 0; level < 10 && level < levels.size(); ++level)
            if (levels[level].asString() == "3")
                total += 3;
    }
    return total;
}

int checkQuestFiles() {
    int claimable = 0;

    if (hasFile(kDaily)) {
        PArray daily = LoadPList(kDaily);
        if (!isToday(daily)) {
            makeDailyQuest();
        } else {
            if (!dailyFileUsable(daily)) {
                daily = repairedDaily(daily);
                SavePList(kDaily, daily);
            }
            for (int r = 1; r <= kDailyRecords; ++r)
                if (dailyFinished(daily, r) && unclaimed(daily, size_t(r)))
                    ++claimable;
        }
    } else {
        makeDailyQuest();
    }

    if (hasFile(kOnce)) {
        const PArray once = LoadPList(kOnce);
        const SoldierCounts soldiers = countSoldiers();
        const int stars = unclaimed(once, 3) ? campaignStarTotal() : 0;
        for (int r = 0; r < kOnceRecords; ++r)
            if (onceFinished(once, r, soldiers, stars) && unclaimed(once, size_t(r)))
                ++claimable;
    } else {
        makeOnceQuest();
    }
    return claimable;
}

void addBattleToDailyQuests(int kills1_4, int kills1_5, int killsAll) {
    SaveGroup group;
    addBattleToDailyQuests(kills1_4, kills1_5, killsAll, group);
    group.commit();
}

void addBattleToDailyQuests(int kills1_4, int kills1_5, int killsAll, SaveGroup& group) {
    // A battle opened straight from the command line never passed the main menu, so the
    // daily list may not exist yet; without this the kills would index an empty file.
    PArray daily = LoadPList(kDaily);
    if (!dailyFileUsable(daily)) {
        if (isToday(daily)) {
            daily = repairedDaily(daily);
        } else {
            if (hasFile(kDaily))
                std::fprintf(stderr, "DAILY.plist is damaged; starting today's quests afresh\n");
            daily = freshDaily();
        }
    }
    auto raise = [&daily](size_t record, int add, int cap) {
        // Summed wide: a damaged progress near the int limit must not overflow.
        const long long sum = static_cast<long long>(progressOf(daily, record)) + add;
        const int value = int(std::min<long long>(sum, cap));
        daily[record].items()[0] = PValue(format_string("%d", value));
    };
    raise(2, kills1_4, kDailyKills1_4Cap);
    raise(3, kills1_5, kDailyKills1_5Cap);
    raise(5, killsAll, kDailyKillsAllCap);
    group.add(kDaily, std::move(daily));
}

}  // namespace quest
