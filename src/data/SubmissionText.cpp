/*
 * Turns a player's id, name, score and squad into submission pieces whose own text cannot be
 * mistaken for separators. Both public cleaners share cleaned(), which walks the text one UTF-8
 * sequence at a time, and pieces() adds the real "-" only after a value has been cleaned.
 */
#include "data/SubmissionText.h"

#include <climits>
#include <cstdint>

#include "engine/platform/Utf8.h"

namespace submission {

namespace {

// The full-width forms: the font has them, and they read as the same character.
const char* lookAlike(char c) {
    switch (c) {
        case '-':
            return "\xEF\xBC\x8D";  // U+FF0D
        case '^':
            return "\xEF\xBC\xBE";  // U+FF3E
        case '|':
            return "\xEF\xBD\x9C";  // U+FF5C
        case '&':
            return "\xEF\xBC\x86";  // U+FF06
        case '/':
            return "\xEF\xBC\x8F";  // U+FF0F
        default:
            return nullptr;
    }
}

bool isControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

std::string cleaned(std::string_view text, bool keepSlash) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        const size_t n = engine::utf8SequenceLength(text, i, &cp);
        if (n == 0 || isControl(cp)) {
            out += '?';
            // A length of 0 marks a byte that starts no valid sequence; stepping over one byte
            // keeps the loop moving, and gives one '?' per such byte.
            i += n ? n : 1;
            continue;
        }
        // Looking at the first byte is enough: the bytes of a multi-byte UTF-8 sequence are all
        // 0x80 or above, so none can equal an ASCII separator.
        const char* alike = keepSlash && text[i] == '/' ? nullptr : lookAlike(text[i]);
        if (alike)
            out += alike;
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

// The first `count` characters of valid UTF-8 text.
std::string firstCharacters(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t k = 0; k < count && i < text.size(); ++k) {
        const size_t n = engine::utf8SequenceLength(text, i);
        i += n ? n : 1;
    }
    return text.substr(0, i);
}

}  // namespace

std::string withoutSeparators(std::string_view text) {
    return cleaned(text, false);
}

std::string recordWithoutSeparators(std::string_view record) {
    return cleaned(record, true);
}

std::vector<std::string> pieces(std::string_view userId, std::string_view playerName,
                                long long score, const std::vector<std::string>& squadRecords) {
    std::vector<std::string> out;
    out.push_back(withoutSeparators(userId) + "-");
    // Cleaning comes before cutting because firstCharacters expects valid UTF-8. A look-alike
    // takes three bytes but counts as one character, so it does not shorten the name.
    out.push_back(firstCharacters(withoutSeparators(playerName), kNameCharacters) + "-");
    // The score is clamped to 0..INT_MAX: 3000000000 is sent as 2147483647.
    const long long sent = score < 0 ? 0 : score > INT_MAX ? INT_MAX : score;
    out.push_back(std::to_string(sent) + "-");
    for (size_t i = 0; i < squadRecords.size(); ++i) {
        std::string record = recordWithoutSeparators(squadRecords[i]);
        if (i + 1 < squadRecords.size())
            record += "-";
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace submission
