// Feeds arbitrary bytes to the stage-file checks, the way a damaged or hand-edited stage file
// reaches the battle: whatever the bytes, checking must not crash, and a record the checks
// accept must hold waves whose enemies add up to its enemyCount.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/StageData.h"
#include "data/PListCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    const PArray file = parsePListBytes(bytes, &ok);
    for (const PValue& record : file) {
        if (!stage::checkRecord(record).empty())
            continue;
        // Accepted: four fields, and the waves' groups add up to enemyCount.
        const auto& fields = record.items();
        if (fields.size() != 4)
            std::abort();
        long long total = 0;
        for (const PValue& wave : fields[3].items()) {
            std::vector<stage::Group> groups;
            std::string fault;
            if (wave.items().size() < 2 ||
                !stage::parseWaveSpec(wave.items()[1].asString(), groups, fault))
                std::abort();
            for (const stage::Group& g : groups)
                total += g.count;
        }
        if (total != fields[1].asInt())
            std::abort();
    }
    // Wave specs on their own, as raw text.
    std::vector<stage::Group> groups;
    std::string fault;
    stage::parseWaveSpec(bytes, groups, fault);
    return 0;
}
