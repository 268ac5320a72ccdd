#pragma once
// The ranking protocol as the game speaks it, without any screen: which script each challenge
// mode posts to, the body, the submission text, and the reading of the answer.
//
// Answer grammar: pieces split on "&&&&&", only the second is read; it splits on "||" into
// the own result, the rows in rank order, and a last element that is ignored; a row splits on
// "^" into country, name, score and one soldier record ("/"-separated) per hero.
//
// Every reader here is bounded: whatever a server sends, the result holds at most kMaxRows
// rows of at most kMaxHeroes heroes, each text cut to a few dozen bytes of valid UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ranking {

inline constexpr int kModeCount = 4;
inline constexpr char kViewText[] = "view";
inline constexpr char kRequestTag[] = "POST sendAndLoadData";
inline constexpr char kPieceSeparator[] = "&&&&&";
inline constexpr char kRowSeparator[] = "||";
inline constexpr size_t kMaxRows = 200;
inline constexpr size_t kMaxHeroes = 5;
inline constexpr size_t kNameBytes = 19;  // what a row shows of a name
inline constexpr int kTopQuestRank = 50;

// ---- request ----

// "Vardelune_normal.php", "Vardelune_speed.php", "Vardelune_heavy.php", "Vardelune_hard.php"
// for modes 1..4; empty for any other mode.
std::string scriptForMode(int mode);
// The base address joined with the mode's script ("http://h:8080" or "http://h:8080/" and
// mode 2 give "http://h:8080/Vardelune_speed.php"); empty for a mode out of range or an empty
// base.
std::string requestUrl(std::string_view baseUrl, int mode);
// Any text but "view" is a submission.
bool isSubmission(std::string_view text);
// "null" in view mode, else "recieve=" and the submission text, unencoded.
std::string requestBody(std::string_view text);

// ---- submission ----

// The text with every separator of the submission or the answer ('-', '^', '|', '&', '/')
// replaced by its full-width look-alike, which the game's font draws and no reader splits on.
// Control characters and bytes that are not UTF-8 become '?'.
std::string withoutSeparators(std::string_view text);
// The pieces of the challenge panel, in order: "userId-", "name-", "score-", then one per
// squad record, "record-" for all but the last, which has no "-". The name (cut to the 18
// characters the name entry allows) and the id lose their separators, and the name loses the
// invisible characters that change how a row reads (bidirectional controls, zero-width and
// other format characters; "?" if nothing else is left); the records keep their
// '/' but lose the other separators. A negative score is sent as 0.
std::vector<std::string> submissionPieces(std::string_view userId, std::string_view playerName,
                                          long long score,
                                          const std::vector<std::string>& squadRecords);
// The pieces joined.
std::string submissionText(std::string_view userId, std::string_view playerName, long long score,
                           const std::vector<std::string>& squadRecords);
// The submission text split on "-", as the my-ranking box reads it: piece 1 the name, piece 2
// the score, pieces 3 and on the squad records (an empty last piece dropped).
std::vector<std::string> splitSubmission(std::string_view text);

// ---- answer ----

// What the game does with an answer.
enum class Reply {
    KeepLoading,      // status 404: the screen stays as it is
    ConnectionError,  // "Internet Connection Error"
    Answer,           // a board to build
};
// Failed exchange, an error status other than 404, an empty body, or a body without "&&&&&"
// (a captive portal's page, a proxy's error) is a connection error.
Reply classify(bool succeeded, long status, std::string_view body);

struct Answer {
    std::string ownResult;          // shown as received (valid UTF-8, at most 64 bytes)
    std::optional<int> ownRank;     // the own result's rank, when it counts (holds a '/')
    std::vector<std::string> rows;  // the row texts, rank 1 first
};
// Reads the second piece of the body; an absent piece gives an empty answer.
Answer parseAnswer(std::string_view body);
// The rows of a second piece: the elements between the first and the last of its "||" split.
std::vector<std::string> boardRows(std::string_view secondPiece);
// The rank of an own result: leading blanks, an optional sign, digits up to the first other
// character (none: 0), clamped to the int range; only when the text holds a '/'.
std::optional<int> ownRankOf(std::string_view ownResult);

struct Hero {
    std::string heroId;  // "T_G", digits only: safe to put into a picture name
    std::string level;
};
struct Row {
    std::string country;       // lower case, letters and digits only; empty when unusable
    std::string name;          // as shown: at most 19 bytes, whole characters, "***" for a
                               // leading blank
    std::string score;         // as received (valid UTF-8, at most 32 bytes)
    std::vector<Hero> heroes;  // the non-empty hero fields with a usable id, at most five
};
Row parseRow(std::string_view row);
// The first 19 bytes of a name, cut at the last whole UTF-8 character; "***" when its first
// byte is a blank.
std::string shownName(std::string_view name);
// "kr-hd.png" for "KR"; empty when the code is empty or holds anything but letters and digits
// (then the row shows the default flag).
std::string flagPicture(std::string_view country);
// "challenge_face_1_1-hd.png" for hero "1_1".
std::string facePicture(const Hero& hero);

// ---- quests ----

// Submitting a score counts for daily quest record 4 (set when the submission is sent).
bool marksDailyQuest(std::string_view text);
// The own rank puts the player in the top 50: one-time quest record 2. Only a real rank
// (1 or more) counts; "0/0" or "-3/9" is no place on the board.
bool marksTopRankQuest(const Answer& answer);

}  // namespace ranking
