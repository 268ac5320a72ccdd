#pragma once
// Several save files that one action of the player changes together (a reward and the flag
// that it was paid, a price and the goods): either every file of the group gets its new
// contents or none does, whenever the process dies and whatever call of the disk fails.
//
//     SaveGroup group;
//     group.add(user);              // a SaveRecord, or add(name, array)
//     group.add(kBossFile, boss.values());
//     if (!group.commit())
//         ...                       // nothing changed on disk: tell the player
//
// commit() writes and flushes each new file as a temporary beside its target and keeps a
// second name (a hard link) for each old file. It then writes and flushes a small intent file
// naming the temporaries and their targets: from that moment the group counts as made. The
// temporaries are renamed over their targets, the folder is flushed and the intent removed. A
// failure before the intent is in place removes the temporaries; a failure among the renames
// puts the old files back under their names.
//
// Before anything reads a save in a folder, an intent left there is acted on: a whole one is
// completed; a damaged one (cut short, naming anything but a save file of this folder, naming
// a temporary that is not there) is discarded with its temporaries, and renames it had already
// made are undone from the kept old files. Nothing outside the save folder is ever renamed or
// removed. A group of one file is an ordinary atomic save.
//
// A group may also delete files (remove()): the old file is moved to a reserved second name in
// the renames step and deleted with the other second names at the end, so a deletion is undone
// or completed together with the rest of its group.

#include <string>
#include <string_view>
#include <vector>

#include "data/PList.h"

class SaveRecord;

class SaveGroup {
public:
    static constexpr size_t kMaxFiles = 16;

    // The new contents of save file `name`; a second add of the same name replaces the first.
    void add(const std::string& name, PArray contents);
    void add(const SaveRecord& record);
    // Save file `name` is deleted with the group; a file that is not there stays absent. An add
    // of the same name replaces the removal, and a removal replaces an earlier add.
    void remove(const std::string& name);
    bool empty() const { return files_.empty(); }
    size_t size() const { return files_.size(); }
    bool contains(const std::string& name) const;

    // Saves every file of the group, or none: false (errno says why; the log names the file)
    // when nothing was changed on disk. A file that would grow past what the loader reads
    // fails the whole group before anything is written.
    bool commit();

private:
    struct File {
        std::string name;
        PArray contents;
        bool removal = false;
    };
    std::vector<File> files_;
};

// The intent file in the writable directory while a group is being applied.
inline constexpr char kSaveGroupIntent[] = ".savegroup-intent";
// The fingerprint the intent file gives `bytes` (its temporaries and its own seal).
std::string saveFingerprint(std::string_view bytes);

enum class GroupRecovery {
    Nothing,    // no intent file
    Completed,  // the group was applied whole
    Discarded,  // the intent was damaged: the group was dropped, the old files stand
    Stuck,      // the folder refused a rename or removal: the intent stays for a later try
};
// Acts on an intent file left in the writable directory (see above).
GroupRecovery recoverSaveGroup();
// True when no group is left half-applied in the writable directory. The first call for a
// folder (and every call after a group got stuck) runs recoverSaveGroup() first. The store
// asks before every load and save, so a save never lands under a group still to be finished.
bool saveFolderReady();
// Empty when the writable directory is a folder (or is not there yet); else, in words, that it
// is something else (a file), which no save can get past.
std::string saveFolderFault();
