#include "data/SaveFiles.h"

#include "engine/platform/Random.h"

namespace newplayer {

PArray user(const std::string& name, const std::string& userId) {
    return {name, "0", "1_1", userId, "0", "0"};
}

PArray soldiers() {
    PArray slots = {
        PValue::array({"1_1", "45", "12", "48", "500", "1", "0", "1"}),
        PValue::array({"2_1", "54", "5", "34", "500", "1", "0", "1"}),
        PValue::array({"3_1", "22", "10", "64", "500", "1", "0", "1"}),
        PValue::array({"0", "0", "0", "0", "0", "0", "0", "1"}),
    };
    // Four slots are listed above, so this adds five all-zero ones to reach nine.
    while (slots.size() < 9)
        slots.push_back(PValue::array({"0", "0", "0", "0", "0", "0", "0", "0"}));
    return slots;
}

PArray items() {
    return {"5", "5", "5", "0", "0"};
}

PArray options() {
    return {"on", "on", "on", "touch"};
}

// The one empty inner array keeps the file from loading as an empty array, which makeNewPlayer
// takes for missing or unreadable.
PArray complete() {
    return {PValue::array()};
}

PArray boss() {
    PArray rewards = {"500", "1000", "1500", "2000", "3000", "5000", "10000", "15000", "20000"};
    while (rewards.size() < 15)
        rewards.push_back("30000");
    return rewards;
}

std::string userId() {
    // Four separate draws, in order, so a scripted source gives a known identity.
    const unsigned a = engine::random32() % 10000;
    const unsigned b = engine::random32() % 10000;
    const unsigned c = engine::random32() % 10000;
    const unsigned d = engine::random32() % 10000;
    return format_string("%d_%d_%d_%d", int(a), int(b), int(c), int(d));
}

}  // namespace newplayer

PlayerState playerState() {
    switch (saveAccess(kUserFile)) {
        case SaveAccess::Unreadable:
            return PlayerState::Unreadable;
        case SaveAccess::Readable:
            if (!LoadPList(kUserFile).empty())
                return PlayerState::Present;
            // Read and set aside, or an empty array: as if there were none, unless reading it
            // just now found it unreadable.
            if (saveAccess(kUserFile) == SaveAccess::Unreadable)
                return PlayerState::Unreadable;
            break;
        case SaveAccess::Missing:
            break;
    }
    for (const char* file : kNewPlayerFiles)
        if (saveAccess(file) == SaveAccess::Unreadable)
            return PlayerState::Unreadable;
    return PlayerState::None;
}

bool hasPlayer() {
    return playerState() == PlayerState::Present;
}

bool isTutorialDone() {
    return hasFile(kTutorialFile);
}

bool markTutorialDone() {
    return SavePList(kTutorialFile, {"1"});
}
