#include "data/UserCheck.h"

#include "data/SaveFiles.h"

namespace {

void repairItems() {
    if (hasFile(kItemFile)) {
        PArray items = LoadPList(kItemFile);
        // Older versions had no cannonOwned: the player owns the cannon in use.
        if (items.size() == 4) {
            items.push_back(items[3]);
            SavePList(kItemFile, items);
        }
    }
    // Missing, or just set aside because it could not be read.
    if (!hasFile(kItemFile))
        SavePList(kItemFile, newplayer::items());
}

void repairUser() {
    PArray user = LoadPList(kUserFile);
    if (user.size() == 4) {
        user.push_back("0");  // gems
        if (!SavePList(kUserFile, user))
            return;  // the next start tries again
    }
    // A player from a version before the tutorial and the review prompt skips the tutorial.
    if (user.size() == 5 && !hasFile(kTutorialFile)) {
        user.push_back("0");  // rateState
        if (!SavePList(kUserFile, user))
            return;
        SavePList(kAdsFile, {"1"});
        SavePList(kTutorialFile, {"1"});
    }
}

}  // namespace

bool checkSaveFiles() {
    repairItems();
    if (!hasFile(kUserFile))
        return false;
    repairUser();
    // An unreadable USER.plist was set aside while repairing: there is no player to start
    // with, and the title would otherwise wait for a touch it then ignores.
    return hasFile(kUserFile);
}
