/*
 * Converts stage keys to and from text such as "2_5" and keeps the stored furthest stage from
 * moving backwards.
 */
#include "data/UserFile.h"

#include "app/Util2.h"

StageKey StageKey::parse(const std::string& text) {
    const std::vector<std::string> parts = Util2::split(text, "_", true);
    if (parts.size() < 2)
        return {};
    return {str2int(parts[0]), str2int(parts[1])};
}

std::string StageKey::toString() const {
    return format_string("%d_%d", map, level);
}

bool UserFile::raiseTopStage(StageKey stage) {
    const StageKey top = topStage();
    // Map outranks level: 2_1 lies beyond 1_9, and an equal stage stores nothing.
    if (stage.map > top.map || (stage.map == top.map && stage.level > top.level)) {
        setField(kTopStage, stage.toString());
        return true;
    }
    return false;
}
