#pragma once
// The public leaderboard: each mode's best players as a small HTML page anyone can open in a
// browser, phones first, in the ranking screen's colours. Everything a player wrote is
// escaped; the page runs no script and loads nothing from elsewhere.

#include <string>
#include <string_view>
#include <vector>

#include "server/Protocol.h"

namespace rankd {

// 1..4 for "/" (mode 1) and "/board/<mode>" with the mode's name ("normal", "speed",
// "heavy", "hard") or number; 0 for any other path.
int modeForPagePath(std::string_view path);
// The page of a mode, the board's rows best first.
std::string boardPage(int mode, const std::vector<BoardRow>& rows);
// Text made safe inside HTML, in element content and in quoted attributes alike.
std::string htmlEscaped(std::string_view text);
// The flag of a two-letter country code (its regional indicator pair), a globe for "ZZ" and
// anything that is no country code.
std::string flagOf(std::string_view country);
// A strong validator of a page: a quoted hash of its bytes.
std::string entityTag(std::string_view page);

}  // namespace rankd
