// The helpers in which every saved number is written and read.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/Util2.h"
#include "data/PList.h"
#include "engine/platform/Clock.h"

// One rule gives all the values: the total times 10 plus the byte minus '0', with no check for
// digits or sign, cut to 32 bits. So "-1" gives (45 - 48) * 10 + 1 = -29. The "\xff" case needs
// bytes read as unsigned: 255 - 48 = 207, where a signed char would give -49.
TEST(TextHelpers, Str2intParsesDigitsAndWrapsOnAnythingElse) {
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"12", 12},
        {"30000", 30000},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},  // 32-bit two's-complement wraparound
        {"4294967296", 0},
        {"1_1", 571},  // the underscore is byte 95: 1*100 + 47*10 + 1
        {"-1", (('-' - '0') * 10) + 1},
        {" 5", ((' ' - '0') * 10) + 5},
        {"99999999999999999999", static_cast<int>(1661992959u)},  // 10^20 - 1 mod 2^32
        {"\xff", 0xff - '0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str2int(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, FormatStringGrowsPastItsFirstBuffer) {
    EXPECT_EQ(format_string("%d", 1234567), "1234567");  // first buffer holds 4 bytes
    // INT_MIN is spelled as a subtraction because 2147483648 does not fit an int, and its negation
    // would have a wider type than %d takes.
    EXPECT_EQ(format_string("%d", -2147483647 - 1), "-2147483648");
    EXPECT_EQ(format_string("%d_%d", 3, 7), "3_7");
    EXPECT_EQ(format_string("%s", ""), "");
    const std::string longText(5000, 'x');
    EXPECT_EQ(format_string("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(format_string("%s%s%d", "03", "07", 2016), "03072016");
}

// The delimiter matches as a whole string, and n matches give n + 1 tokens when empty ones are
// kept. An empty delimiter leaves the text as one token. With empty tokens dropped, an empty text
// gives an empty vector, so a caller cannot rely on a first element.
TEST(TextHelpers, SplitKeepsEmptyTokensOnRequest) {
    using Tokens = std::vector<std::string>;
    const struct {
        std::string text, delimiter;
        bool keepEmpty;
        Tokens expected;
    } cases[] = {
        {"4_2", "_", true, {"4", "2"}},
        {"1_1", "_", true, {"1", "1"}},
        {"", "/", true, {""}},
        {"a/b/", "/", true, {"a", "b", ""}},
        {"a__b", "_", true, {"a", "", "b"}},
        {"a_", "_", true, {"a", ""}},
        {"/a", "/", true, {"", "a"}},
        {"abc", "/", true, {"abc"}},
        {"a/b", "", true, {"a/b"}},
        {"", "", true, {""}},
        {"1/2/3/4/5/6/7/8", "/", true, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"a&&&&&b&&&&&", "&&&&&", true, {"a", "b", ""}},
        {"a||b", "||", true, {"a", "b"}},
        {"a/b/", "/", false, {"a", "b"}},
        {"a__b", "_", false, {"a", "b"}},
        {"", "/", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util2::split(c.text, c.delimiter, c.keepEmpty), c.expected)
            << '"' << c.text << "\" on \"" << c.delimiter << '"';
}

// Inserted text is not searched again: "ab" replaced by "abab" ends after one match, although the
// result contains the target twice.
TEST(TextHelpers, ReplaceEveryOccurrenceWithoutOverlap) {
    const struct {
        std::string text, target, replacement, expected;
    } cases[] = {
        {"1", "1", "01", "01"},
        {"a.b.c", ".", "", "abc"},
        {"aaa", "aa", "b", "ba"},  // resumes behind a match
        {"aaaa", "aa", "b", "bb"},
        {"abc", "", "x", "abc"},  // an empty target changes nothing
        {"abc", "z", "x", "abc"},
        {"", "a", "b", ""},
        {"x^y^z", "^", "<sep>", "x<sep>y<sep>z"},
        {"ab", "ab", "abab", "abab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util2::stringByReplacingOccurrencesOfString(c.text, c.target, c.replacement),
                  c.expected)
            << '"' << c.text << "\" / \"" << c.target << '"';
}

TEST(TextHelpers, DateIsMonthDayYearWithTwoDigitMonthAndDay) {
    const struct {
        engine::LocalDate date;
        const char* expected;
    } cases[] = {
        {{2016, 3, 7}, "03072016"}, {{2026, 12, 25}, "12252026"}, {{2026, 10, 1}, "10012026"},
        {{2027, 1, 9}, "01092027"}, {{2024, 11, 30}, "11302024"},
    };
    for (const auto& c : cases) {
        engine::setFixedDate(c.date);
        EXPECT_EQ(Util2::getStringFromDate(), c.expected);
    }
    // The loop leaves its last case, 30 November 2024, as the fixed date; clearing it keeps that
    // date out of tests that run later in the same process.
    engine::setFixedDate(std::nullopt);
}
