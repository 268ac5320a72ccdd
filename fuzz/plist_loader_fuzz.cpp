// Feeds arbitrary bytes to the save-file parser. Besides not crashing, whatever parses must
// survive a write and a second parse: write(parse(write(v))) == write(v).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/PListCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    const PArray parsed = parsePListBytes(bytes, &ok);
    if (!ok) {
        if (!parsed.empty())
            std::abort();  // a failed parse answers an empty array
        return 0;
    }
    const std::string written = writePListBytes(parsed);
    bool again = false;
    const PArray reparsed = parsePListBytes(written, &again);
    if (!again && written.size() <= kMaxPListBytes)
        std::abort();  // our own output must parse
    if (again && writePListBytes(reparsed) != written)
        std::abort();  // and read back to the same values
    return 0;
}
