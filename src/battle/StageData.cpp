#include "battle/StageData.h"

#include <cstdio>
#include <limits>

#include "engine/platform/FileUtils.h"

namespace stage {

namespace {

// Whole-number text the plist store's conversion reads exactly: 1 to 9 decimal digits.
bool parseCount(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// The kinds an enemy can be drawn as; any other kind gets no picture, and an enemy of no size
// can never be hit while it still costs a life.
constexpr int kFirstKind = 1;
constexpr int kLastKind = 4;

// Empty when `text` is an enemy type the battle can draw, else what is wrong with it.
std::string enemyTypeFault(const char* what, const std::string& text) {
    const size_t cut = text.find('_');
    int kind = 0, property = 0;
    if (cut == std::string::npos || !parseCount(text.substr(0, cut), kind) ||
        !parseCount(text.substr(cut + 1), property))
        return std::string(what) + " \"" + text + "\" is not two numbers joined by _";
    if (kind < kFirstKind || kind > kLastKind)
        return std::string(what) + " \"" + text + "\" has kind " + std::to_string(kind) +
               "; the battle draws kinds 1 to 4";
    return {};
}

std::vector<std::string> splitOn(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(delimiter, begin);
        parts.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos)
            return parts;
        begin = end + 1;
    }
}

std::string numberFault(const char* what, const std::string& text) {
    return std::string(what) + " \"" + text + "\" is not a whole number";
}

}  // namespace

std::string fileName(int mapNo, int levelNo) {
    char name[64];
    if (mapNo == 0)
        std::snprintf(name, sizeof name, "level%d%d.plist", mapNo, levelNo);
    else
        std::snprintf(name, sizeof name, "level%d.plist", mapNo);
    return name;
}

bool parseWaveSpec(const std::string& spec, std::vector<Group>& groups, std::string& fault) {
    groups.clear();
    if (spec.empty()) {
        fault = "empty wave spec";
        return false;
    }
    for (const std::string& text : splitOn(spec, '/')) {
        const std::vector<std::string> fields = splitOn(text, ',');
        if (fields.size() != 4) {
            fault = "wave group \"" + text + "\" does not have four fields";
            return false;
        }
        Group g;
        g.type = fields[0];
        fault = enemyTypeFault("enemy type", g.type);
        if (!fault.empty())
            return false;
        if (!parseCount(fields[1], g.count) || !parseCount(fields[2], g.speed) ||
            !parseCount(fields[3], g.hitPoints)) {
            fault = "wave group \"" + text + "\" has a field that is not a whole number";
            return false;
        }
        // An enemy without speed never arrives and one without hit points cannot be hit
        // twice; either leaves a battle that may never end.
        if (g.count < 1 || g.speed < 1 || g.hitPoints < 1) {
            fault = "wave group \"" + text + "\" needs a count, speed and hit points of 1 or more";
            return false;
        }
        groups.push_back(std::move(g));
    }
    return true;
}

std::string checkRecord(const PValue& record) {
    if (!record.isArray() || record.items().size() != 4)
        return "the stage record does not have four fields";
    const auto& fields = record.items();
    int reward = 0, enemyCount = 0;
    if (fields[0].isArray() || !parseCount(fields[0].asString(), reward))
        return numberFault("reward", fields[0].asString());
    if (fields[1].isArray() || !parseCount(fields[1].asString(), enemyCount))
        return numberFault("enemyCount", fields[1].asString());
    if (enemyCount < 1)
        return "enemyCount is 0";
    if (!fields[2].isArray() || fields[2].items().empty())
        return "previewTypes is not a list of enemy types";
    for (const PValue& type : fields[2].items()) {
        if (type.isArray())
            return "preview type \"\" is not two numbers joined by _";
        const std::string fault = enemyTypeFault("preview type", type.asString());
        if (!fault.empty())
            return fault;
    }
    if (!fields[3].isArray() || fields[3].items().empty())
        return "waves is not a list of waves";

    int total = 0, lastTime = 0;
    std::vector<Group> groups;
    std::string fault;
    for (size_t i = 0; i < fields[3].items().size(); ++i) {
        const PValue& wave = fields[3].items()[i];
        const std::string where = "wave " + std::to_string(i + 1) + ": ";
        if (!wave.isArray() || wave.items().size() != 2 || wave.items()[1].isArray())
            return where + "not a time and a spec";
        int time = 0;
        if (wave.items()[0].isArray() || !parseCount(wave.items()[0].asString(), time))
            return where + numberFault("time", wave.items()[0].asString());
        // The wave clock is compared for equality from 1 on: a time of 0, or one not after the
        // wave before it, is never reached and holds back every later wave.
        if (time <= lastTime)
            return where + "time " + std::to_string(time) + " is not after " +
                   std::to_string(lastTime);
        // The battle counts the wave clock in frames, 60 a second, in an int.
        if (time > std::numeric_limits<int>::max() / 60)
            return where + "time " + std::to_string(time) + " is past the end of the wave clock";
        lastTime = time;
        if (!parseWaveSpec(wave.items()[1].asString(), groups, fault))
            return where + fault;
        for (const Group& g : groups) {
            total += g.count;
            if (total > 100000)
                return where + "more than 100000 enemies";
        }
    }
    if (total != enemyCount)
        return "enemyCount " + std::to_string(enemyCount) + " does not match the " +
               std::to_string(total) + " enemies of the waves";
    return {};
}

PArray load(const std::string& name, size_t recordIndex, std::string& fault) {
    if (engine::FileUtils::getInstance()->fullPathForFilename(name).empty()) {
        fault = "stage file not found";
        return {};
    }
    PArray file = LoadPList(name, {}, false);
    if (file.empty()) {
        fault = "stage file is empty or not a property list";
        return {};
    }
    if (recordIndex >= file.size()) {
        fault = "no stage record " + std::to_string(recordIndex + 1) + " (the file has " +
                std::to_string(file.size()) + ")";
        return {};
    }
    for (size_t i = 0; i < file.size(); ++i) {
        const std::string f = checkRecord(file[i]);
        if (!f.empty()) {
            fault = "record " + std::to_string(i + 1) + ": " + f;
            return {};
        }
    }
    fault.clear();
    return file;
}

}  // namespace stage
