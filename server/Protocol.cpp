#include "server/Protocol.h"

#include <array>

namespace rankd {

namespace {

constexpr std::array<const char*, kModeCount> kScripts = {
    "Vardelune_normal.php",
    "Vardelune_speed.php",
    "Vardelune_heavy.php",
    "Vardelune_hard.php",
};

// Score = combos + 2 x frames at 60 frames a second. Four hours of one challenge battle is
// 1,728,000 from the frames alone; no stage of any mode lasts a fraction of that.
constexpr std::array<int64_t, kModeCount> kMaxScores = {2'000'000, 2'000'000, 2'000'000, 2'000'000};

constexpr size_t kMaxUserIdBytes = 64;
// Ten digits reach 9,999,999,999 at most, which fits int64_t, so the std::stoll in parseBody
// cannot overflow.
constexpr size_t kMaxScoreDigits = 10;
constexpr size_t kSoldierFields = 8;
constexpr size_t kMaxStatDigits = 9;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text fails, and so do signs, spaces and decimal points. Leading zeros pass and count
// towards maxDigits.
bool allDigits(std::string_view s, size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits)
        return false;
    for (char c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates, nothing
// past U+10FFFF), 0 when there is none.
size_t sequenceLength(std::string_view s, size_t i, uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    // The high bits of the first byte give the length, and its low bits start the code point. E2
    // 82 AC gives n = 3 and cp = 2, then 130, then 8364, which is U+20AC.
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or anything from 0xF8 up cannot start a
        // sequence.
        return 0;
    }
    // Has to come before the loop, which reads up to s[i + n - 1].
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point that needs n bytes, indexed by n. C0 80 decodes to 0 with n = 2, below
    // 0x80, so it is refused as overlong.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Characters a viewer does not see but that change what is shown around them: the C1
// controls, the bidirectional controls (U+202E turns the rest of a row around), the
// zero-width ones, the line and paragraph separators, the tags, the fillers that make a
// name look blank, and the other format characters (Unicode's Cf).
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

bool validUserId(std::string_view id) {
    if (id.empty() || id.size() > kMaxUserIdBytes)
        return false;
    for (char c : id)
        if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
            return false;
    return true;
}

// "T_G/statA/power/statB/price/level/extra/unlocked": a hero id of two short numbers and
// seven whole numbers.
bool validSoldierRecord(std::string_view record) {
    size_t field = 0, start = 0;
    for (;;) {
        const size_t at = record.find('/', start);
        // For the last field `at` is npos; the count is then huge and substr cuts it at the end of
        // the record.
        const std::string_view value = record.substr(start, at - start);
        if (field == 0) {
            // "12_3" splits into "12" and "3". A second underscore stays in the right half and
            // fails the digit test.
            const size_t u = value.find('_');
            if (u == std::string_view::npos || !allDigits(value.substr(0, u), 3) ||
                !allDigits(value.substr(u + 1), 3))
                return false;
        } else if (!allDigits(value, kMaxStatDigits)) {
            return false;
        }
        ++field;
        if (at == std::string_view::npos)
            break;
        // A slash after the eighth field means a ninth would follow, so the record is refused
        // without reading on.
        if (field == kSoldierFields)
            return false;
        start = at + 1;
    }
    return field == kSoldierFields;
}

// Gives at least one piece, and keeps empty ones: "a-b-" becomes "a", "b" and "". The pieces point
// into `text` and must not outlive it.
std::vector<std::string_view> splitDash(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('-', start);
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return pieces;
        start = at + 1;
    }
}

ParsedBody invalid(std::string problem) {
    ParsedBody p;
    p.kind = ParsedBody::Kind::Invalid;
    p.problem = std::move(problem);
    return p;
}

}  // namespace

int modeForPath(std::string_view path) {
    // The size is compared first, so path[0] is not read on an empty path.
    for (int m = 1; m <= kModeCount; ++m)
        if (path.size() == 1 + std::string_view(kScripts[m - 1]).size() && path[0] == '/' &&
            path.substr(1) == kScripts[m - 1])
            return m;
    return 0;
}

const char* scriptForMode(int mode) {
    return mode >= 1 && mode <= kModeCount ? kScripts[mode - 1] : "";
}

int64_t maxScoreForMode(int mode) {
    return mode >= 1 && mode <= kModeCount ? kMaxScores[mode - 1] : 0;
}

std::string withoutSeparators(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        uint32_t cp = 0;
        if (const size_t n = sequenceLength(name, i, cp); n > 1) {
            if (!isInvisible(cp))
                out.append(name.substr(i, n));
            i += n - 1;
            continue;
        }
        // ASCII, or a byte that is no UTF-8: kept for characterCount to refuse.
        switch (c) {
            case '-':
                out += "\xEF\xBC\x8D";
                break;
            case '^':
                out += "\xEF\xBC\xBE";
                break;
            case '|':
                out += "\xEF\xBD\x9C";
                break;
            case '&':
                out += "\xEF\xBC\x86";
                break;
            case '/':
                out += "\xEF\xBC\x8F";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Empty text gives 0, not nullopt, which is why parseBody tests for 0 separately.
std::optional<size_t> characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        uint32_t cp = 0;
        const size_t n = sequenceLength(text, i, cp);
        if (n == 0 || cp < 0x20 || cp == 0x7F)
            return std::nullopt;
        i += n;
    }
    return count;
}

ParsedBody parseBody(int mode, std::string_view body) {
    if (body == "null") {
        ParsedBody p;
        p.kind = ParsedBody::Kind::View;
        return p;
    }
    constexpr std::string_view kPrefix = "recieve=";
    if (body.substr(0, kPrefix.size()) != kPrefix)
        return invalid("body is neither null nor recieve=");
    const std::vector<std::string_view> pieces = splitDash(body.substr(kPrefix.size()));
    // id, name, score, then the heroes; with no hero the text ends in "-" after the score.
    if (pieces.size() < 4)
        return invalid("submission has fewer than four pieces");
    // "id-name-100-" splits into four pieces with an empty last one, so it has no hero.
    // "id-name-100-h1-h2" gives five pieces and two heroes. An empty piece elsewhere among the
    // heroes fails validSoldierRecord.
    const bool noHero = pieces.size() == 4 && pieces[3].empty();
    const size_t heroCount = noHero ? 0 : pieces.size() - 3;
    if (heroCount > kMaxHeroes)
        return invalid("more than five heroes");

    Submission s;
    s.mode = mode;
    if (!validUserId(pieces[0]))
        return invalid("bad user id");
    s.userId = std::string(pieces[0]);

    s.name = withoutSeparators(pieces[1]);
    const std::optional<size_t> chars = characterCount(s.name);
    if (!chars || *chars == 0 || *chars > kMaxNameCharacters)
        return invalid("name is not 1 to 18 characters of UTF-8 text");

    if (!allDigits(pieces[2], kMaxScoreDigits))
        return invalid("score is not a whole number");
    s.score = std::stoll(std::string(pieces[2]));
    if (s.score > maxScoreForMode(mode))
        return invalid("score out of the plausible range");

    for (size_t i = 0; i < heroCount; ++i) {
        if (!validSoldierRecord(pieces[3 + i]))
            return invalid("hero " + std::to_string(i + 1) + " is no soldier record");
        s.heroes.emplace_back(pieces[3 + i]);
    }
    // A placeholder, since the body carries no country; the request handler sets the real one
    // before storing.
    s.country = "ZZ";

    ParsedBody p;
    p.kind = ParsedBody::Kind::Submit;
    p.submission = std::move(s);
    return p;
}

std::string answerText(const std::optional<Standing>& own, const std::vector<BoardRow>& rows) {
    return answerHead(own) + boardText(rows);
}

std::string answerHead(const std::optional<Standing>& own) {
    std::string out = "vardelune-rankd&&&&&";
    out += own ? std::to_string(own->rank) + "/" + std::to_string(own->total) : "view";
    out += "||";
    return out;
}

std::string boardText(const std::vector<BoardRow>& rows) {
    std::string out;
    size_t n = 0;
    for (const BoardRow& row : rows) {
        if (n++ == kMaxBoardRows)
            break;
        // The store checked these on the way in; a shared database may hold rows from
        // elsewhere, so they are made safe for the grammar once more.
        const bool countryOk = row.country.size() == 2 && row.country[0] >= 'A' &&
                               row.country[0] <= 'Z' && row.country[1] >= 'A' &&
                               row.country[1] <= 'Z';
        out += countryOk ? row.country : std::string("ZZ");
        out += '^';
        out += characterCount(row.name) ? withoutSeparators(row.name) : std::string("?");
        out += '^';
        out += std::to_string(row.score);
        if (!row.heroes.empty() && row.heroes.find_first_of("-|&") == std::string::npos) {
            out += '^';
            out += row.heroes;
        }
        out += "||";
    }
    return out;
}

}  // namespace rankd
