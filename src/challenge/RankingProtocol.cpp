#include "challenge/RankingProtocol.h"

#include <climits>

#include "data/SubmissionText.h"
#include "engine/platform/Utf8.h"

namespace ranking {

namespace {

// These limits count bytes, not characters: of three-byte letters, only ten fit into the 32 bytes
// of a score.
constexpr size_t kOwnResultBytes = 64;
constexpr size_t kScoreBytes = 32;
constexpr size_t kLevelBytes = 8;
constexpr size_t kCountryBytes = 8;
constexpr size_t kRowBytes = 4096;  // far above any real row; a longer one is cut

constexpr const char* kScripts[kModeCount] = {
    "Vardelune_normal.php",
    "Vardelune_speed.php",
    "Vardelune_heavy.php",
    "Vardelune_hard.php",
};

bool isControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

// Characters no one sees that change how the rows around them read: C1 controls, the
// bidirectional controls (U+202E turns a row around), zero-width and other format characters,
// line and paragraph separators, tags and the fillers that make a name look blank.
bool isInvisible(uint32_t cp) {
    struct Range {
        uint32_t first, last;
    };
    static constexpr Range kInvisible[] = {
        {0x0080, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
        {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
        {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    for (const Range& r : kInvisible)
        if (cp >= r.first && cp <= r.last)
            return true;
    return false;
}

// The name without those characters; "?" when nothing else was in it, so the score still
// goes on the board.
std::string withoutInvisible(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        const size_t n = engine::utf8SequenceLength(name, i, &cp);
        if (n == 0) {
            out += name[i++];  // no UTF-8: the separators' pass makes it '?'
            continue;
        }
        if (!isInvisible(cp))
            out.append(name.substr(i, n));
        i += n;
    }
    return out.empty() && !name.empty() ? std::string("?") : out;
}

// Whole characters of `text` up to `maxBytes`, with control characters and bytes that are no
// UTF-8 turned into '?'.
std::string cleanText(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    // A piece that would pass the limit ends the loop whole, so no character is cut in half: with
    // a limit of 8, seven ASCII letters and a three-byte one give seven bytes. A bad byte advances
    // by one, which keeps the loop moving.
    while (i < text.size()) {
        uint32_t cp = 0;
        size_t n = engine::utf8SequenceLength(text, i, &cp);
        std::string_view piece = text.substr(i, n);
        if (n == 0 || isControl(cp)) {
            piece = "?";
            n = n ? n : 1;
        }
        if (out.size() + piece.size() > maxBytes)
            break;
        out.append(piece);
        i += n;
    }
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "T_G" with one to three digits on each side.
bool usableHeroId(std::string_view id) {
    // "12_3" passes; "_3", "1234_1" and "1_2_3" fail, the last because its second underscore is no
    // digit. The id goes into a picture's file name, so nothing but digits and one underscore may
    // get through.
    const size_t u = id.find('_');
    if (u == std::string_view::npos || u == 0 || u > 3 || id.size() - u - 1 == 0 ||
        id.size() - u - 1 > 3)
        return false;
    for (size_t i = 0; i < id.size(); ++i)
        if (i != u && !isDigit(id[i]))
            return false;
    return true;
}

// Calls `f(element)` for each part of `text` split on `sep`, empty parts included, until `f`
// answers false.
template <class F>
void forEachPart(std::string_view text, std::string_view sep, F f) {
    // "a--b" split on "-" gives "a", "" and "b", and an empty text gives one empty part. `sep`
    // must not be empty, or `start` would never advance.
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        const std::string_view part =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!f(part) || at == std::string_view::npos)
            return;
        start = at + sep.size();
    }
}

}  // namespace

// ---- request ----

std::string scriptForMode(int mode) {
    // Modes count from 1, the table from 0. A mode outside the range gives an empty name, which
    // requestUrl turns into an empty URL.
    return mode >= 1 && mode <= kModeCount ? kScripts[mode - 1] : "";
}

std::string requestUrl(std::string_view baseUrl, int mode) {
    const std::string script = scriptForMode(mode);
    // Trailing slashes go so that exactly one joins base and script. A base made only of slashes
    // ends up empty and gives no URL.
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.remove_suffix(1);
    if (script.empty() || baseUrl.empty())
        return {};
    return std::string(baseUrl) + "/" + script;
}

bool isSubmission(std::string_view text) {
    // Anything but the exact view text counts as a submission, an empty text included.
    return text != kViewText;
}

std::string requestBody(std::string_view text) {
    return isSubmission(text) ? "recieve=" + std::string(text) : std::string("null");
}

// ---- submission ----

std::string withoutSeparators(std::string_view text) {
    return submission::withoutSeparators(text);
}

std::vector<std::string> submissionPieces(std::string_view userId, std::string_view playerName,
                                          long long score,
                                          const std::vector<std::string>& squadRecords) {
    return submission::pieces(userId, withoutInvisible(playerName), score, squadRecords);
}

std::string submissionText(std::string_view userId, std::string_view playerName, long long score,
                           const std::vector<std::string>& squadRecords) {
    std::string text;
    for (const std::string& piece : submissionPieces(userId, playerName, score, squadRecords))
        text += piece;
    return text;
}

// "id-name-" keeps its empty third piece, since only a fourth or later one can be dropped as a
// missing record.
std::vector<std::string> splitSubmission(std::string_view text) {
    std::vector<std::string> pieces;
    forEachPart(text, "-", [&](std::string_view part) {
        pieces.emplace_back(part);
        return true;
    });
    // "id-name-score-" (no hero) ends in the separator: that last piece is no record.
    if (pieces.size() > 3 && pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

// ---- answer ----

Reply classify(bool succeeded, long status, std::string_view body) {
    // Must come before the range check below, which would otherwise report a 404 as a connection
    // error.
    if (succeeded && status == 404)
        return Reply::KeepLoading;
    if (!succeeded || status < 200 || status > 299 || body.empty())
        return Reply::ConnectionError;
    if (body.find(kPieceSeparator) == std::string_view::npos)
        return Reply::ConnectionError;
    return Reply::Answer;
}

// "12/345" gives 12. Without a slash there is no rank at all, while a slash with no leading
// digits, as in "abc/9", gives 0; callers have to tell the two apart.
std::optional<int> ownRankOf(std::string_view ownResult) {
    const size_t slash = ownResult.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view part = ownResult.substr(0, slash);
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || (part[i] >= '\t' && part[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-'))
        negative = part[i++] == '-';
    long long value = 0;
    for (; i < part.size() && isDigit(part[i]); ++i) {
        value = value * 10 + (part[i] - '0');
        // The cap is one above INT_MAX so that a negative value can still reach INT_MIN; a
        // positive one is brought down to INT_MAX after the sign is applied. Capping at each digit
        // also keeps the multiplication far from overflow.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturates; more digits change nothing
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

std::vector<std::string> boardRows(std::string_view secondPiece) {
    std::vector<std::string> rows;
    // An element counts as a row when a "||" follows it; the first is the own result.
    size_t start = secondPiece.find(kRowSeparator);
    if (start == std::string_view::npos)
        return rows;
    start += 2;
    // "own||a||b||" gives "a" and "b", but "own||a||b" gives only "a", so an unfinished last row
    // is dropped. An empty element between two separators still takes a place and thus a rank.
    while (rows.size() < kMaxRows) {
        const size_t at = secondPiece.find(kRowSeparator, start);
        if (at == std::string_view::npos)
            break;
        rows.emplace_back(secondPiece.substr(start, std::min(at - start, kRowBytes)));
        start = at + 2;
    }
    return rows;
}

Answer parseAnswer(std::string_view body) {
    Answer answer;
    const size_t first = body.find(kPieceSeparator);
    if (first == std::string_view::npos)
        return answer;
    // The 5 stands for the length of kPieceSeparator and must change with it. Text before the
    // first separator and after the second is ignored.
    std::string_view second = body.substr(first + 5);
    if (const size_t end = second.find(kPieceSeparator); end != std::string_view::npos)
        second = second.substr(0, end);

    const size_t ownEnd = second.find(kRowSeparator);
    const std::string_view own = second.substr(0, ownEnd);
    answer.ownResult = cleanText(own, kOwnResultBytes);
    // The rank is read from the raw text, so the cleaning and the byte limit of the shown result
    // cannot alter it.
    answer.ownRank = ownRankOf(own);
    answer.rows = boardRows(second);
    return answer;
}

std::string shownName(std::string_view name) {
    if (!name.empty() && name[0] == ' ')
        return "***";
    return cleanText(name, kNameBytes);
}

std::string flagPicture(std::string_view country) {
    // A code that is too long or holds any other character is refused rather than cut, and the
    // empty result makes the row fall back to the default flag. "KR" gives "kr-hd.png".
    if (country.empty() || country.size() > kCountryBytes)
        return {};
    std::string lower;
    for (char c : country) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (!isDigit(c) && !(c >= 'a' && c <= 'z'))
            return {};
        lower += c;
    }
    return lower + "-hd.png";
}

std::string facePicture(const Hero& hero) {
    return "challenge_face_" + hero.heroId + "-hd.png";
}

Row parseRow(std::string_view text) {
    Row row;
    text = text.substr(0, kRowBytes);
    size_t index = 0;
    forEachPart(text, "^", [&](std::string_view field) {
        if (index == 0) {
            const std::string picture = flagPicture(field);
            // The picture name starts with the lowercased code, so its first field.size() bytes
            // are that code: "KR" gives "kr-hd.png", then "kr".
            row.country = picture.empty() ? std::string() : picture.substr(0, field.size());
        } else if (index == 1) {
            row.name = shownName(field);
        } else if (index == 2) {
            row.score = cleanText(field, kScoreBytes);
        } else if (!field.empty()) {
            Hero hero;
            size_t k = 0;
            // Value 0 is the id and value 5 the level, so "12_3/a/b/c/d/40" gives level 40;
            // splitting stops there. A usable id has at most 7 characters, so one cut to 8 still
            // fails the check below.
            forEachPart(field, "/", [&](std::string_view value) {
                if (k == 0)
                    hero.heroId = std::string(value.substr(0, 8));
                else if (k == 5)
                    hero.level = cleanText(value, kLevelBytes);
                return ++k <= 5;
            });
            if (usableHeroId(hero.heroId))
                row.heroes.push_back(std::move(hero));
        }
        ++index;
        // Only accepted heroes count towards the limit, so a field with an unusable id does not
        // use up a place.
        return row.heroes.size() < kMaxHeroes;
    });
    return row;
}

// ---- quests ----

bool marksDailyQuest(std::string_view text) {
    return isSubmission(text);
}

bool marksTopRankQuest(const Answer& answer) {
    // The lower bound shuts out the 0 that ownRankOf gives for a result without digits.
    return answer.ownRank && *answer.ownRank >= 1 && *answer.ownRank <= kTopQuestRank;
}

}  // namespace ranking
