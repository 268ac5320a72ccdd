#include "data/SaveNotice.h"

#include <cerrno>
#include <cstring>
#include <map>

#include "engine/platform/Dialogs.h"

void SaveFailureNotice::tell() {
    if (told_)
        return;
    told_ = true;
    engine::showMessageBox(kProgressNotSaved, "");
}

namespace {

// What was told per folder in this run, by kind, so that each is told once.
struct Told {
    std::string unreadable;
    std::string setAside;
};

std::map<std::string, Told>& told() {
    static std::map<std::string, Told> byFolder;
    return byFolder;
}

// Why a file could not be read, in a player's words.
std::string reason(const std::string& file, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return file + ": permission denied";
        case EISDIR:
            return "a folder stands where " + file + " belongs";
        case EIO:
            return file + ": the disk could not read it";
        default:
            break;
    }
    std::string why = std::strerror(error);
    if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z')
        why[0] = char(why[0] - 'A' + 'a');
    return file + ": " + why;
}

}  // namespace

void tellUnreadableSave(const std::string& folder, const std::string& file, int error) {
    Told& t = told()[folder];
    if (!t.unreadable.empty())
        return;
    t.unreadable = "Your saved game could not be read (" + reason(file, error) +
                   "). Nothing was changed, and nothing is saved over it while the game runs. "
                   "Make the files in the folder yours and readable again (or move away what "
                   "is in the way), then start the game again. Folder: " +
                   folder;
    engine::showMessageBox(t.unreadable, "");
}

void tellUserFileSetAside(const std::string& folder) {
    Told& t = told()[folder];
    if (!t.setAside.empty())
        return;
    t.setAside =
        "Your player file could not be read. It is kept as USER.plist.corrupt and nothing "
        "else was changed: enter a name to go on with your soldiers, stars and items. "
        "Folder: " +
        folder;
    engine::showMessageBox(t.setAside, "");
}

std::string unreadableSaveNotice(const std::string& folder) {
    const auto it = told().find(folder);
    return it == told().end() ? std::string() : it->second.unreadable;
}
