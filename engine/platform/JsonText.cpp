/*
 * Builds JSON text from strings and floats, keeping no state between calls. jsonQuote walks its
 * input one UTF-8 sequence at a time; jsonNumber leaves the digits to toChars.
 */
#include "engine/platform/JsonText.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/NumberText.h"
#include "engine/platform/Utf8.h"

namespace engine {

std::string jsonQuote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = utf8SequenceLength(s, i);
        // Skipping a single byte lets the scan pick up again at the next valid sequence.
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Longer sequences are copied whole, so the switch below sees only single bytes.
        if (n > 1) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonNumber(float v) {
    if (!std::isfinite(v))
        return "0";
    if (v == 0.f)
        return "0";  // also folds -0
    char buf[32];
    // toChars writes no terminator, so the result is cut at end.
    auto [end, ec] = toChars(buf, buf + sizeof buf, v);
    if (ec != std::errc())
        return "0";
    return std::string(buf, end);
}

}  // namespace engine
