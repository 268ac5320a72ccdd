/*
 * Keeps the best stars per level and opens the next map when one is finished. Reads go through
 * mapArray, which turns a map number into an index and answers null for a missing or damaged page;
 * recordWin changes the arrays in memory, and save writes them.
 */
#include "data/CompleteFile.h"

CompleteFile CompleteFile::load() {
    CompleteFile file;
    file.values_ = LoadPList(kCompleteFile);
    return file;
}

const PValue* CompleteFile::mapArray(int map) const {
    if (map < 1 || map > int(values_.size()) || !values_[size_t(map - 1)].isArray())
        return nullptr;
    return &values_[size_t(map - 1)];
}

int CompleteFile::clearedLevels(int map) const {
    const PValue* entries = mapArray(map);
    return entries ? int(entries->items().size()) : 0;
}

int CompleteFile::stars(int map, int level) const {
    const PValue* entries = mapArray(map);
    if (!entries || level < 1 || level > int(entries->items().size()))
        return 0;
    return entries->items()[size_t(level - 1)].asInt();
}

CompleteFile::Win CompleteFile::recordWin(int map, int level, int stars) {
    if (map < 1 || map > kMaps || level < 1)
        return Win::Unchanged;
    // A win on a map whose page is missing (a damaged file) still counts.
    while (int(values_.size()) < map)
        values_.push_back(PValue::array());
    PValue& slot = values_[size_t(map - 1)];
    if (!slot.isArray())
        slot = PValue::array();
    std::vector<PValue>& entries = slot.items();
    if (int(entries.size()) < level) {
        entries.push_back(format_string("%d", stars));
        if (entries.size() != size_t(kLevels))
            return Win::Appended;
        // Only finishing the last opened map adds a page: with three arrays, map 3 opens map 4,
        // while map 2 opens nothing. The push can move the arrays, so slot and entries must not be
        // used after it.
        if (map < kMaps && int(values_.size()) == map)
            values_.push_back(PValue::array());
        return Win::MapFinished;
    }
    PValue& entry = entries[size_t(level - 1)];
    if (stars > entry.asInt()) {
        entry = PValue(format_string("%d", stars));
        return Win::Raised;
    }
    return Win::Unchanged;
}
