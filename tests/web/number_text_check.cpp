// The engine's number texts in the browser's C++ library, against the table the desktop tests
// hold the desktop's library to (tests/engine/NumberTextTable.h). Run by node; prints each
// difference and "N passed, N failed".

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/NumberTextTable.h"
#include "engine/platform/NumberText.h"

namespace {

namespace table = number_text_table;

// `failed` also decides the exit status of the program.
int passed = 0, failed = 0;

void check(bool ok, const std::string& what, const std::string& got) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("differs: %s, got \"%s\"\n", what.c_str(), got.c_str());
}

// T keeps the value's own type, which decides the text: the float 0.1f is shortest as 0.1, but
// widened to double it would need 0.10000000149011612. The end comes from r.ptr, not from a
// closing zero.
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
        // A marker value, set afresh for each row: a failed read must leave it untouched, which
        // both failure cases below test.
        double value = -7.0;
        const auto r = engine::fromChars(c.text, last, value);
        // Characters read, counted from the start of the text: 3 if reading stops at the x of
        // "1.5x".
        const size_t used = size_t(r.ptr - c.text);
        bool ok = false;
        switch (c.result) {
            case table::Read::Ok:
                ok = r.ec == std::errc() && used == c.used && value == c.value;
                break;
            case table::Read::Invalid:
                ok = r.ec == std::errc::invalid_argument && used == 0 && value == -7.0;
                break;
            // Unlike invalid text, a number out of range is still read to its end, so `used` must
            // match the table although no value is stored.
            case table::Read::OutOfRange:
                ok = r.ec == std::errc::result_out_of_range && used == c.used && value == -7.0;
                break;
        }
        // 17 significant digits tell any two different doubles apart, so a difference in the last
        // bit shows in the message.
        char got[96];
        std::snprintf(got, sizeof got, "%zu characters, error %d, %.17g", used, int(r.ec), value);
        check(ok, std::string("parse \"") + c.text + "\"", got);
    }
    std::printf("number texts: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
