#pragma once
// Numbers as text, the same on every platform: the shortest text that reads back as the same
// float or double (what std::to_chars writes without a format: fixed or scientific, whichever
// is shorter, fixed on a tie), printf's "%.Ng", and the strict decimal parse of
// std::from_chars. The scene dump, the save files and the script reader go through these, so a
// golden replay digests the same bytes in a browser as on the desktop.
//
// Where the C++ library has floating-point to_chars and from_chars (the desktop's), these are
// those; elsewhere (the browser's library has neither) they are the portable versions below,
// built on snprintf and strtod, which the tests hold to the library's output.

#include <charconv>

namespace engine {

std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
// "%.<precision>g" (precision 1 to 17).
std::to_chars_result toCharsGeneral(char* first, char* last, double value, int precision);
// An optional '-', digits with an optional '.', an optional exponent ("e-5", "E+12"), or
// "inf", "infinity", "nan" in any case; no leading blank or '+'. Out of range: errc::
// result_out_of_range and `value` untouched; no number at the start: errc::invalid_argument.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

namespace portable {

std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toCharsGeneral(char* first, char* last, double value, int precision);
std::from_chars_result fromChars(const char* first, const char* last, double& value);

}  // namespace portable

}  // namespace engine
