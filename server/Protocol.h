#pragma once
// The service's side of the ranking grammar: which script is which mode, what a request body
// may hold, and the answer text the game reads. Written apart from the game's reader on
// purpose: the two meet only in the grammar, and the tests hold them to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rankd {

inline constexpr int kModeCount = 4;
inline constexpr size_t kMaxNameCharacters = 18;
inline constexpr size_t kMaxHeroes = 5;
inline constexpr size_t kMaxBoardRows = 100;

// 1..4 for "/Vardelune_normal.php", "/Vardelune_speed.php", "/Vardelune_heavy.php",
// "/Vardelune_hard.php"; 0 for any other path.
int modeForPath(std::string_view path);
const char* scriptForMode(int mode);  // without the leading '/'

// The highest score a challenge battle of the mode can plausibly give (combos plus twice the
// frames of the battle): a few hours of play, far past any real run.
int64_t maxScoreForMode(int mode);

struct Submission {
    int mode = 0;
    std::string userId;
    std::string name;     // valid UTF-8, separators already replaced
    std::string country;  // two upper-case letters, "ZZ" when unknown
    int64_t score = 0;
    std::vector<std::string> heroes;  // soldier records "a/b/c/d/e/f/g/h"
};

struct ParsedBody {
    enum class Kind { View, Submit, Invalid } kind = Kind::Invalid;
    Submission submission;  // for Submit
    std::string problem;    // for Invalid: what was wrong, for the log
};
// "null" is a view; "recieve=" and a submission text "id-name-score-hero-hero..." (with a
// last "-" when no hero follows) is a submission; anything else is invalid.
ParsedBody parseBody(int mode, std::string_view body);

// Replaces '^', '|', '&', '/' (and '-') in a name by their full-width look-alikes, as the
// game does; older clients may still send them. Drops the characters no one sees that change
// how a row is shown (bidirectional controls, zero-width and other format characters, C1
// controls), which the game drops too.
std::string withoutSeparators(std::string_view name);
// Number of code points when `text` is valid UTF-8 without control characters, else nullopt.
std::optional<size_t> characterCount(std::string_view text);

struct BoardRow {
    std::string country;
    std::string name;
    int64_t score = 0;
    std::string heroes;  // the records joined by '^'; empty without heroes
};
struct Standing {
    int64_t rank = 0;   // 1 = best
    int64_t total = 0;  // players on the mode's board
};

// "vardelune-rankd&&&&&" + own result + "||" + one "row||" per row, at most 100 rows. The own
// result is "rank/total" after a submission and "view" (no '/', so no rank) for a view.
std::string answerText(const std::optional<Standing>& own, const std::vector<BoardRow>& rows);
// The two parts of it: "vardelune-rankd&&&&&" + own result + "||", and the rows.
std::string answerHead(const std::optional<Standing>& own);
std::string boardText(const std::vector<BoardRow>& rows);

}  // namespace rankd
