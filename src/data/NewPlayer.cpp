// What a new player starts with: the file-making half of the name entry screen.
#include "data/SaveFiles.h"
#include "data/UserSelect.h"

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

bool UserSelect::makeNewPlayer(const std::string& name) {
    if (!makeUserFile(name))
        return false;
    const bool made = makeSoldierFile() && makeCompleteData() && makeBossCoinFile() &&
                      makeItemFile() && (hasFile(kOptionFile) || makeOptionFile());
    if (!made)
        FileRemove(kUserFile);
    return made;
}
