#pragma once
// Bytes <-> values of a save file, with no file system involved (the loader, the writer and the
// fuzz target share it).

#include <cstddef>
#include <string>

#include "data/PList.h"

// Larger files are not save files of ours; they read as unparseable.
inline constexpr std::size_t kMaxPListBytes = 1024 * 1024;
// Deeper nesting reads as unparseable (every file of ours is at most two levels deep).
inline constexpr int kMaxPListDepth = 64;

// Parses an XML property list whose root is an array. Accepts a UTF-8 byte-order mark, CRLF
// line ends and any formatting. Strings and arrays are kept; integers, reals and booleans read
// as their decimal text ("1"/"0" for booleans); other kinds (dict, data, date) are dropped.
// *ok is false (and the result empty) for anything else: empty or oversized input, NUL bytes,
// malformed XML, a root that is not an array, nesting deeper than kMaxPListDepth.
PArray parsePListBytes(const std::string& bytes, bool* ok);

// The XML plist 1.0 text of `array`. Characters XML cannot carry (control characters other than
// tab, line feed and carriage return; invalid UTF-8) are written as U+FFFD; a carriage return is
// written as "&#13;" so that readers do not fold it into a line feed.
std::string writePListBytes(const PArray& array);

// writePListBytes() for a save: false (errno EFBIG, `bytes` empty) when the loader would refuse
// what it writes, because it is longer than kMaxPListBytes or nested deeper than
// kMaxPListDepth. The writer can make a file longer than the one it was read from (an empty
// "<string/>" comes back as "<string></string>", an invalid byte as a three-byte U+FFFD), so
// a file near the limit may load and still not be savable again.
bool encodeSaveBytes(const PArray& array, std::string& bytes);
