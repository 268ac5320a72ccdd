// Numbers as text: the engine's conversions and the portable versions the browser build uses
// both write the table's texts, and the portable ones agree with the C++ library on numbers
// drawn from every part of the range, so a scene dump digests the same bytes everywhere.

#include "engine/platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/NumberTextTable.h"

namespace {

namespace table = number_text_table;

// The shortest text that reads back as the same value, from either implementation. The string is
// built from the pointer pair because nothing here relies on a terminating zero. The check is an
// EXPECT since the ASSERT macros cannot be used in a function that returns a value.
template <class T>
std::string shortest(T value, bool portable) {
    char buffer[128];
    const auto r = portable ? engine::portable::toChars(buffer, buffer + sizeof buffer, value)
                            : engine::toChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

// The reference text from std::to_chars. T must stay the caller's type, because the shortest text
// depends on it: 0.1f is "0.1" as a float but "0.10000000149011612" once widened to double.
template <class T>
std::string library(T value) {
    char buffer[128];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Text with a given number of significant digits, in the style of printf's %g.
std::string general(double value, int precision, bool portable) {
    char buffer[512];
    const auto r =
        portable
            ? engine::portable::toCharsGeneral(buffer, buffer + sizeof buffer, value, precision)
            : engine::toCharsGeneral(buffer, buffer + sizeof buffer, value, precision);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

// The parameter picks the implementation, false for the engine's own conversions and true for the
// portable ones, so each TEST_P below runs once for both.
class NumberTextTest : public ::testing::TestWithParam<bool> {
protected:
    bool portable() const { return GetParam(); }
};

TEST_P(NumberTextTest, WritesTheTablesTexts) {
    for (const auto& c : table::kFloats)
        EXPECT_EQ(shortest(c.value, portable()), c.text) << "float " << c.text;
    for (const auto& c : table::kDoubles)
        EXPECT_EQ(shortest(c.value, portable()), c.text) << "double " << c.text;
    // Six digits is what %g uses when no precision is given.
    for (const auto& c : table::kGeneral6)
        EXPECT_EQ(general(c.value, 6, portable()), c.text) << "%g " << c.text;
}

TEST_P(NumberTextTest, ReadsTheTablesTexts) {
    for (const auto& c : table::kParses) {
        const char* first = c.text;
        const char* last = first + std::strlen(first);
        // A marker that shows whether fromChars() wrote to the value. On both kinds of failure it
        // has to be left alone, so -7 must still be there.
        double value = -7.0;
        const auto r = portable() ? engine::portable::fromChars(first, last, value)
                                  : engine::fromChars(first, last, value);
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        switch (c.result) {
            case table::Read::Ok:
                EXPECT_EQ(r.ec, std::errc());
                // r.ptr is where reading stopped, so its distance from the start is the number of
                // characters taken.
                EXPECT_EQ(size_t(r.ptr - first), c.used);
                EXPECT_EQ(value, c.value);
                break;
            case table::Read::Invalid:
                EXPECT_EQ(r.ec, std::errc::invalid_argument);
                // Text that is not a number takes no characters at all.
                EXPECT_EQ(r.ptr, first);
                EXPECT_EQ(value, -7.0);
                break;
            case table::Read::OutOfRange:
                EXPECT_EQ(r.ec, std::errc::result_out_of_range);
                // A number too large or too small is still read to its end, unlike invalid text,
                // so the caller can carry on behind it.
                EXPECT_EQ(size_t(r.ptr - first), c.used);
                EXPECT_EQ(value, -7.0);
                break;
        }
    }
}

TEST_P(NumberTextTest, SpecialValuesAndShortBuffers) {
    EXPECT_EQ(shortest(std::numeric_limits<float>::infinity(), portable()), "inf");
    EXPECT_EQ(shortest(-std::numeric_limits<double>::infinity(), portable()), "-inf");
    EXPECT_EQ(shortest(std::numeric_limits<double>::quiet_NaN(), portable()), "nan");
    // Negating a NaN flips its sign bit, and the text has to show that sign.
    EXPECT_EQ(shortest(-std::numeric_limits<float>::quiet_NaN(), portable()), "-nan");
    // 12345 needs five characters and there is room for four. As with std::to_chars, the call must
    // then report value_too_large and return the end of the buffer.
    char small[4];
    const auto r = portable() ? engine::portable::toChars(small, small + sizeof small, 12345.f)
                              : engine::toChars(small, small + sizeof small, 12345.f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

// Names the two runs by implementation, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(LibraryAndPortable, NumberTextTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Library"; });

// The desktop's library is the reference the portable versions are held to.
TEST(NumberTextPortable, AgreesWithTheLibraryAcrossTheWholeRange) {
    // The fixed seed makes a failure repeat on the next run.
    std::mt19937_64 random(20240611);
    int differences = 0;
    // A generic lambda, so that floats and doubles each reach their own overload. It compares
    // texts, which also works for NaN, where == would be false. The first five differences are
    // printed and the rest just counted.
    auto compare = [&](auto value) {
        const std::string want = library(value), got = shortest(value, true);
        if (want != got && ++differences <= 5)
            ADD_FAILURE() << "library " << want << ", portable " << got;
    };
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach every exponent, subnormals, infinities and NaNs, where random values
        // from a numeric range would crowd near its top. memcpy is the well-defined way to read
        // the bits as another type.
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        compare(d);
        // The upper half of the same draw serves as the float.
        const uint32_t small = uint32_t(bits >> 32);
        float f;
        std::memcpy(&f, &small, sizeof f);
        compare(f);
    }
    // Every power of two, where the numbers that read back lie closer below than above.
    for (int e = -1074; e <= 1023; ++e)
        compare(std::ldexp(1.0, e));
    // The float bounds are the smallest subnormal and the largest finite power of two, as -1074
    // and 1023 are for double.
    for (int e = -149; e <= 127; ++e)
        compare(std::ldexp(1.f, e));
    // What the scene dump mostly holds: design units in steps of a 64th, and tenths.
    for (int i = -20000; i <= 20000; i += 7) {
        // Steps of a 64th are exact in binary, while the tenths and hundredths below are rounded
        // and test the choice of the shortest digits.
        compare(float(i) / 64.f);
        compare(float(i) * 0.1f);
        compare(double(i) / 100.0);
    }
    EXPECT_EQ(differences, 0);
}

TEST(NumberTextPortable, GeneralAgreesWithTheLibrary) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // One digit forces the most rounding, six is the %g default, and 17 is enough to tell any
        // two doubles apart.
        for (const int precision : {1, 6, 17}) {
            char buffer[512];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, d,
                                         std::chars_format::general, precision);
            ASSERT_EQ(general(d, precision, true), std::string(buffer, r.ptr));
        }
    }
}

}  // namespace
