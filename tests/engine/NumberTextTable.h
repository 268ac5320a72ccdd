#pragma once
// The number texts every platform must write and read alike: the desktop tests hold both the
// desktop's C++ library and the portable versions to this table, and the browser build's
// check (tests/web/platform_check.cpp, run by node) holds the browser's to it.

#include <charconv>
#include <cstddef>

namespace number_text_table {

struct FloatCase {
    float value;
    const char* text;
};

struct DoubleCase {
    double value;
    const char* text;
};

// Positions, sizes and scales as the scene dump writes them; the bottoms of binades (powers of
// two) are where a nearest-digits shortcut goes wrong.
inline constexpr FloatCase kFloats[] = {
    {0.f, "0"},
    {-0.f, "-0"},
    {1.f, "1"},
    {-1.f, "-1"},
    {0.1f, "0.1"},
    {0.5f, "0.5"},
    {1.5f, "1.5"},
    {480.f, "480"},
    {320.5f, "320.5"},
    {-12.25f, "-12.25"},
    {0.3f, "0.3"},
    {2.f / 3.f, "0.6666667"},
    {960.f / 7.f, "137.14285"},
    {1e-7f, "1e-07"},
    {0.0001f, "1e-04"},
    {123456.79f, "123456.79"},
    {16777216.f, "16777216"},
    {16777217.f, "16777216"},
    {1e10f, "1e+10"},
    {1.2345678e20f, "1.2345678e+20"},
    {3.4028235e38f, "3.4028235e+38"},
    {1.17549435e-38f, "1.1754944e-38"},
    {1e-45f, "1e-45"},
    {0.016666668f, "0.016666668"},
    {-90.f, "-90"},
    {1.6f, "1.6"},
    {0x1p-100f, "7.888609e-31"},
    {0x1p100f, "1.2676506e+30"},
    {0x1p90f, "1.2379401e+27"},
};

// Real numbers of a save file: whole numbers past 2^53 keep every digit of their value.
inline constexpr DoubleCase kDoubles[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {0.1, "0.1"},
    {1.0 / 3.0, "0.3333333333333333"},
    {100.0, "100"},
    {1234567.0, "1234567"},
    {0.000001, "1e-06"},
    {1e-7, "1e-07"},
    {1e21, "1e+21"},
    {1e22, "1e+22"},
    {123456789012345680000.0, "123456789012345683968"},
    {12345678901234567890.0, "12345678901234567168"},
    {9007199254740993.0, "9007199254740992"},
    {5e-324, "5e-324"},
    {2.2250738585072014e-308, "2.2250738585072014e-308"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {-2.5, "-2.5"},
    {299792.458, "299792.458"},
    {0x1p-1000, "9.332636185032189e-302"},
    {0x1p1000, "1.0715086071862673e+301"},
};

// Volumes as the call log writes them ("%g").
inline constexpr DoubleCase kGeneral6[] = {
    {0.5, "0.5"},
    {0.8, "0.8"},
    {1.0, "1"},
    {double(0.7f), "0.7"},
    {1.0 / 3.0, "0.333333"},
    {123456789.0, "1.23457e+08"},
    {1e-5, "1e-05"},
    {0.0001, "0.0001"},
    {100000.0, "100000"},
    {1e6, "1e+06"},
    {0.0, "0"},
};

enum class Read { Ok, Invalid, OutOfRange };

struct ParseCase {
    const char* text;
    std::size_t used;  // characters read
    Read result;
    double value;  // when Ok
};

// Numbers of a headless script: the strict grammar (no '+', no blank, no hexadecimal).
inline constexpr ParseCase kParses[] = {
    {"0", 1, Read::Ok, 0.0},
    {"0.5", 3, Read::Ok, 0.5},
    {"-2.25", 5, Read::Ok, -2.25},
    {".5", 2, Read::Ok, 0.5},
    {"5.", 2, Read::Ok, 5.0},
    {"1e3", 3, Read::Ok, 1000.0},
    {"1E-2", 4, Read::Ok, 0.01},
    {"1e", 1, Read::Ok, 1.0},
    {"1e+", 1, Read::Ok, 1.0},
    {"12x", 2, Read::Ok, 12.0},
    {"0x1p3", 1, Read::Ok, 0.0},
    {"00012", 5, Read::Ok, 12.0},
    {"4.9e-324", 8, Read::Ok, 4.9e-324},
    {"1.7976931348623157e308", 22, Read::Ok, 1.7976931348623157e308},
    {"+1", 0, Read::Invalid, 0},
    {" 1", 0, Read::Invalid, 0},
    {"", 0, Read::Invalid, 0},
    {".", 0, Read::Invalid, 0},
    {"-", 0, Read::Invalid, 0},
    {"e5", 0, Read::Invalid, 0},
    {"1e400", 5, Read::OutOfRange, 0},
    {"-1e400", 6, Read::OutOfRange, 0},
    {"1e-400", 6, Read::OutOfRange, 0},
};

}  // namespace number_text_table
