// What a new player starts with: the file-making half of the name entry screen.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "data/CompleteFile.h"
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
#include "data/UserFile.h"
#include "data/UserSelect.h"
#include "engine/platform/Utf8.h"

bool UserSelect::makeUserFile(const std::string& name) {
    return SavePList(kUserFile, newplayer::user(name, newplayer::userId()));
}

bool UserSelect::makeSoldierFile() {
    return SavePList(kSoldierFile, newplayer::soldiers());
}

bool UserSelect::makeCompleteData() {
    return SavePList(kCompleteFile, newplayer::complete());
}

bool UserSelect::makeBossCoinFile() {
    return SavePList(kBossFile, newplayer::boss());
}

bool UserSelect::makeItemFile() {
    return SavePList(kItemFile, newplayer::items());
}

bool UserSelect::makeOptionFile() {
    return SavePList(kOptionFile, newplayer::options());
}

namespace {

// The name as the field takes it: at most kMaxNameLength characters, whatever the platform's
// field handed over.
std::string cappedName(const std::string& name) {
    size_t end = 0;
    for (int count = 0; end < name.size() && count < UserSelect::kMaxNameLength; ++count) {
        const size_t n = engine::utf8SequenceLength(name, end);
        end += n ? n : 1;
    }
    return name.substr(0, end);
}

}  // namespace

bool UserSelect::makeNewPlayer(const std::string& name) {
    // A player whose files could not be read may still be whole: no new one is made over him.
    if (playerState() == PlayerState::Unreadable) {
        std::fprintf(stderr, "Vardelune: no new player is made: a save could not be read\n");
        errno = EACCES;
        return false;
    }
    // The name is asked for when there is no USER.plist, or one that could not be read (set
    // aside as USER.plist.corrupt). Soldiers or campaign progress still standing mean the
    // second: that player's other files are kept, and only what is missing or unreadable is
    // made new. After a reset (which deletes both) or on a fresh install they are all made.
    const bool playerLeft = !LoadPList(kSoldierFile).empty() || !LoadPList(kCompleteFile).empty();
    auto keep = [playerLeft](const char* file) { return playerLeft && !LoadPList(file).empty(); };
    // One group: a player is made whole or not at all, and a player made earlier stays as it
    // was when the new one cannot be saved.
    SaveGroup player;
    PArray user = newplayer::user(cappedName(name), newplayer::userId());
    if (playerLeft) {
        // The furthest stage the kept progress opened: the next level of the last map.
        const CompleteFile complete = CompleteFile::load();
        const int map = std::clamp(complete.mapCount(), 1, CompleteFile::kMaps);
        const int level = std::min(complete.clearedLevels(map) + 1, CompleteFile::kLevels);
        user[UserFile::kTopStage] = PValue(StageKey{map, level}.toString());
    }
    player.add(kUserFile, std::move(user));
    if (!keep(kSoldierFile))
        player.add(kSoldierFile, newplayer::soldiers());
    if (!keep(kCompleteFile))
        player.add(kCompleteFile, newplayer::complete());
    if (!keep(kBossFile))
        player.add(kBossFile, newplayer::boss());
    if (!keep(kItemFile))
        player.add(kItemFile, newplayer::items());
    if (!hasFile(kOptionFile))
        player.add(kOptionFile, newplayer::options());
    return player.commit();
}
