// The engine's platform seams in the browser's C++ library, run by node: the number texts
// against the table the desktop tests hold the desktop's library to
// (tests/engine/NumberTextTable.h), and the random numbers that stand in for arc4random.
// Prints each fault and "N passed, N failed".

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/NumberTextTable.h"
#include "engine/platform/NumberText.h"
#include "engine/platform/Random.h"

namespace {

namespace table = number_text_table;

int passed = 0, failed = 0;

void check(bool ok, const std::string& what, const std::string& got) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("differs: %s, got \"%s\"\n", what.c_str(), got.c_str());
}

template <class T>
std::string shortest(T value) {
    char buffer[128];
    const auto r = engine::toChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

}  // namespace

int main() {
    for (const auto& c : table::kFloats) {
        const std::string got = shortest(c.value);
        check(got == c.text, std::string("float ") + c.text, got);
    }
    for (const auto& c : table::kDoubles) {
        const std::string got = shortest(c.value);
        check(got == c.text, std::string("double ") + c.text, got);
    }
    for (const auto& c : table::kGeneral6) {
        char buffer[64];
        const auto r = engine::toCharsGeneral(buffer, buffer + sizeof buffer, c.value, 6);
        const std::string got(buffer, r.ptr);
        check(got == c.text, std::string("%g ") + c.text, got);
    }
    for (const auto& c : table::kParses) {
        const char* last = c.text + std::strlen(c.text);
        double value = -7.0;
        const auto r = engine::fromChars(c.text, last, value);
        const size_t used = size_t(r.ptr - c.text);
        bool ok = false;
        switch (c.result) {
            case table::Read::Ok:
                ok = r.ec == std::errc() && used == c.used && value == c.value;
                break;
            case table::Read::Invalid:
                ok = r.ec == std::errc::invalid_argument && used == 0 && value == -7.0;
                break;
            case table::Read::OutOfRange:
                ok = r.ec == std::errc::result_out_of_range && used == c.used && value == -7.0;
                break;
        }
        char got[96];
        std::snprintf(got, sizeof got, "%zu characters, error %d, %.17g", used, int(r.ec), value);
        check(ok, std::string("parse \"") + c.text + "\"", got);
    }
    // The platform's random numbers: unseeded, spread over all 32 bits, low ones included
    // (the game reduces them with a modulo), and different from one run to the next.
    auto source = engine::makePlatformRandom();
    std::set<uint32_t> values, low;
    uint32_t high = 0;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t v = source->next();
        values.insert(v);
        low.insert(v % 7);
        high |= v;
    }
    char got[64];
    std::snprintf(got, sizeof got, "%zu distinct, %zu residues, bits %08x", values.size(),
                  low.size(), high);
    check(values.size() > 990 && low.size() == 7 && high == 0xffffffffu,
          "1000 platform random numbers", got);
    std::printf("platform check: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
