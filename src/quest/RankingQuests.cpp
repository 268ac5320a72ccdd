/*
 * Sets the progress field of one quest record to "1" in either list, after making the list whole
 * enough to be indexed, and saves it at once. A whole record keeps its claim flag, so repeating a
 * mark does not offer a taken reward again.
 */
#include "quest/RankingQuests.h"

#include <cstdio>

#include "app/Util2.h"
#include "data/PList.h"

namespace quest {

namespace {

const char* const kDaily = "DAILY.plist";
const char* const kOnce = "ONCE.plist";
constexpr size_t kDailyRecords = 5;
constexpr size_t kOnceRecords = 5;
constexpr size_t kSubmittedRecord = 4;  // in DAILY.plist, after the date
constexpr size_t kTopRankRecord = 2;    // in ONCE.plist

PValue zeroRecord() {
    return PValue::array({"0", "0", "0"});
}

bool isRecord(const PValue& value) {
    return value.isArray() && value.items().size() >= 3;
}

bool dailyUsable(const PArray& daily) {
    // The first entry must be a plain value, the date, and five records have to follow it;
    // markScoreSubmitted() then indexes its record without further tests.
    if (daily.size() < 1 + kDailyRecords || daily[0].isArray())
        return false;
    for (size_t r = 1; r <= kDailyRecords; ++r)
        if (!isRecord(daily[r]))
            return false;
    return true;
}

}  // namespace

bool markScoreSubmitted() {
    PArray daily = LoadPList(kDaily);
    if (!dailyUsable(daily)) {
        if (hasFile(kDaily))
            std::fprintf(stderr, "DAILY.plist is damaged; starting today's quests afresh\n");
        daily = {PValue(Util2::getStringFromDate())};
        for (size_t r = 0; r < kDailyRecords; ++r)
            daily.push_back(zeroRecord());
    }
    daily[kSubmittedRecord].items()[0] = PValue("1");
    return SavePList(kDaily, daily);
}

bool markTopRank() {
    PArray once = LoadPList(kOnce);
    // Claims already taken stay taken: only what is missing or unreadable is made fresh.
    if (once.size() < kOnceRecords)
        once.resize(kOnceRecords, zeroRecord());
    // resize() fills the missing tail and this pass replaces short records in between: a file with
    // two whole records keeps both and gains three.
    for (PValue& record : once)
        if (!isRecord(record))
            record = zeroRecord();
    once[kTopRankRecord].items()[0] = PValue("1");
    return SavePList(kOnce, once);
}

}  // namespace quest
