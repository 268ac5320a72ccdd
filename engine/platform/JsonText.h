#pragma once
// JSON text helpers shared by the platform log and the scene dump.

#include <string>
#include <string_view>

namespace engine {

// `s` as a quoted JSON string. Control characters are escaped; bytes that are not valid UTF-8
// become U+FFFD so the output always parses.
std::string jsonQuote(std::string_view s);
// A float as a JSON number: the shortest text that reads back as the same float; NaN and
// infinities (not representable in JSON) are written as 0.
std::string jsonNumber(float v);

}  // namespace engine
