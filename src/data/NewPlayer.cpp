// What a new player starts with: the file-making half of the name entry screen.
#include "data/SaveFiles.h"
#include "data/SaveGroup.h"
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
    // One group: a player is made whole or not at all, and a player made earlier stays as it
    // was when the new one cannot be saved.
    SaveGroup player;
    player.add(kUserFile, newplayer::user(cappedName(name), newplayer::userId()));
    player.add(kSoldierFile, newplayer::soldiers());
    player.add(kCompleteFile, newplayer::complete());
    player.add(kBossFile, newplayer::boss());
    player.add(kItemFile, newplayer::items());
    if (!hasFile(kOptionFile))
        player.add(kOptionFile, newplayer::options());
    return player.commit();
}
