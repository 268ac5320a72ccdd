#include "data/UserCheck.h"

#include "data/SaveFiles.h"
#include "data/SaveGroup.h"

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
    // Missing, or just set aside because it did not parse; one that cannot be read stays.
    if (saveAccess(kItemFile) == SaveAccess::Missing)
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
    // The three files change together: a USER.plist of six fields without TUTORAIL.plist
    // would send the old player into the tutorial.
    if (user.size() == 5 && !hasFile(kTutorialFile)) {
        user.push_back("0");  // rateState
        SaveGroup repair;
        repair.add(kUserFile, user);
        repair.add(kAdsFile, {"1"});
        repair.add(kTutorialFile, {"1"});
        repair.commit();  // on failure nothing changed: the next start tries again
    }
}

}  // namespace

bool checkSaveFiles() {
    // Each save is looked at once first, so that one that cannot be read is told now, at the
    // title, before anything could be made over it.
    for (const char* file : kSaveFiles)
        saveAccess(file, nullptr, true);
    repairItems();
    if (!hasFile(kUserFile))
        return false;
    repairUser();
    // An unreadable USER.plist was set aside while repairing, and one that holds nothing (an
    // empty array, or an unreadable one that could not be set aside) names no player either:
    // the title would otherwise wait for a touch that it then ignores.
    return hasFile(kUserFile) && !LoadPList(kUserFile).empty();
}
