#pragma once
// The ranking submission of a challenge score as text: "userId-name-score-record-...-record".
// The challenge panel writes it and the ranking screen sends and reads it.
//
// A player's name may hold any character, and the separators of the submission and of the
// ranking's answer ('-', '^', '|', '&', '/') would break both: each is replaced by its
// full-width look-alike, which the game's font draws and no reader splits on. Control
// characters and bytes that are not UTF-8 become '?'.

#include <string>
#include <string_view>
#include <vector>

namespace submission {

// What the name entry allows; a longer name (an older or edited save) is cut to it.
inline constexpr size_t kNameCharacters = 18;

// The text with every separator replaced by its look-alike.
std::string withoutSeparators(std::string_view text);
// A soldier record keeps its '/' between fields and loses the other separators.
std::string recordWithoutSeparators(std::string_view record);

// The pieces in order: "userId-", "name-", "score-", then one per squad record, "record-" for
// all but the last, which has no "-" (with no record the text ends in the "-" after the
// score). A negative score is sent as 0, so no '-' enters the grammar through it.
std::vector<std::string> pieces(std::string_view userId, std::string_view playerName,
                                long long score, const std::vector<std::string>& squadRecords);

}  // namespace submission
