#pragma once
// COMPLETE.plist: one array per opened map (map w at index w-1), holding the best star count
// ("1".."3") of each cleared level in level order. The number of arrays is the number of
// pages of the campaign map.

#include "data/SaveFiles.h"

class CompleteFile {
public:
    static constexpr int kMaps = 15;
    static constexpr int kLevels = 10;
    static CompleteFile load();

    int mapCount() const { return int(values_.size()); }
    int clearedLevels(int map) const;
    // Best stars of a level, 0 when it was not cleared.
    int stars(int map, int level) const;

    enum class Win { Unchanged, Raised, Appended, MapFinished };
    // A win on (map, level) with `stars`: appended while the map has fewer than `level`
    // entries, otherwise the entry is raised when `stars` is better. The append that makes the
    // tenth entry opens the next map (maps 1..14) and answers MapFinished: the caller pays the
    // map's boss reward.
    Win recordWin(int map, int level, int stars);

    bool save() const { return SavePList(kCompleteFile, values_); }
    const PArray& values() const { return values_; }

private:
    const PValue* mapArray(int map) const;
    PArray values_;
};
