#include "engine/platform/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// The C++ library's own floating-point conversions, where it has them.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define VARDELUNE_LIBRARY_FLOAT_CHARCONV 1
#else
#define VARDELUNE_LIBRARY_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace portable {

namespace {

std::to_chars_result put(char* first, char* last, std::string_view text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// value = d1.d2d3... x 10^exponent, digits without a leading or (but for "0") trailing zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// "d.ddde+XX" as snprintf writes it.
Decimal parseScientific(const char* text) {
    Decimal d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    if (*p == 'e')
        d.exponent = std::atoi(p + 1);
    return d;
}

std::string scientificText(const Decimal& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1)
        text += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%+03d", d.exponent);
    return text + exponent;
}

// The decimal one unit of its last digit away (+1 or -1), in the same normal form.
bool neighbour(Decimal d, int step, Decimal& out) {
    std::string& s = d.digits;
    if (step > 0) {
        int i = int(s.size()) - 1;
        while (i >= 0 && s[i] == '9')
            s[i--] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[i];
        }
    } else {
        int i = int(s.size()) - 1;
        while (i >= 0 && s[i] == '0')
            s[i--] = '9';
        if (i < 0)
            return false;
        --s[i];
        if (s[0] == '0') {
            if (s.size() == 1)
                return false;
            s.erase(s.begin());
            --d.exponent;
        }
    }
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    out = d;
    return true;
}

template <class T>
bool readsBack(const std::string& text, T value) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text.c_str(), nullptr) == value;
    else
        return std::strtod(text.c_str(), nullptr) == value;
}

// The fewest significant digits that read back as `value` (positive, finite, not zero); of
// several with that many, the nearest to it. snprintf gives the nearest decimal of each length;
// at the bottom of a binade the interval that reads back is narrower below the value than above
// it, so the nearest may miss while its upper neighbour still reads back.
template <class T>
Decimal shortestDecimal(T value) {
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char text[64];
    Decimal last;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        Decimal d = parseScientific(text);
        if (readsBack(text, value)) {
            while (d.digits.size() > 1 && d.digits.back() == '0')
                d.digits.pop_back();
            return d;
        }
        for (const int step : {1, -1}) {
            Decimal n;
            if (neighbour(d, step, n) && readsBack(scientificText(n), value))
                return n;
        }
        last = d;
    }
    return last;  // max_digits10 always reads back; not reached
}

template <class T>
std::to_chars_result shortest(char* first, char* last, T value) {
    if (std::isnan(value))
        return put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value))
        return put(first, last, value < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return put(first, last, sign + "0");

    const Decimal d = shortestDecimal(std::fabs(value));
    const std::string& s = d.digits;
    const int n = int(s.size());
    const int x = d.exponent;
    std::string fixed;
    if (x >= n - 1) {
        // A whole number is written with every digit of its exact value, as long as the
        // shortest digits padded with zeros.
        char whole[512];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole;
    } else if (x >= 0) {
        fixed = s.substr(0, size_t(x + 1)) + "." + s.substr(size_t(x + 1));
    } else {
        fixed = "0." + std::string(size_t(-x - 1), '0') + s;
    }
    const std::string scientific = scientificText(d);
    return put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool startsWithNoCase(const char* p, const char* last, std::string_view word) {
    if (last - p < static_cast<std::ptrdiff_t>(word.size()))
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the number at `p` (after an optional '-'), or nullptr when there is none.
const char* scanNumber(const char* p, const char* last) {
    if (startsWithNoCase(p, last, "infinity"))
        return p + 8;
    if (startsWithNoCase(p, last, "inf"))
        return p + 3;
    if (startsWithNoCase(p, last, "nan")) {
        const char* q = p + 3;
        if (q < last && *q == '(') {
            const char* r = q + 1;
            while (r < last && (isDigit(*r) || (*r >= 'a' && *r <= 'z') ||
                                (*r >= 'A' && *r <= 'Z') || *r == '_'))
                ++r;
            if (r < last && *r == ')')
                q = r + 1;
        }
        return q;
    }
    const char* q = p;
    bool digits = false;
    while (q < last && isDigit(*q)) {
        ++q;
        digits = true;
    }
    if (q < last && *q == '.') {
        ++q;
        while (q < last && isDigit(*q)) {
            ++q;
            digits = true;
        }
    }
    if (!digits)
        return nullptr;
    if (q < last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < last && (*e == '+' || *e == '-'))
            ++e;
        if (e < last && isDigit(*e)) {
            while (e < last && isDigit(*e))
                ++e;
            q = e;
        }
    }
    return q;
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, double value) {
    return shortest(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, float value) {
    return shortest(first, last, value);
}

std::to_chars_result toCharsGeneral(char* first, char* last, double value, int precision) {
    if (std::isnan(value))
        return put(first, last, std::signbit(value) ? "-nan" : "nan");
    char text[512];
    const int n = std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (n < 0 || n >= int(sizeof text))
        return {last, std::errc::value_too_large};
    return put(first, last, std::string_view(text, size_t(n)));
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p < last && *p == '-')
        ++p;
    const char* end = scanNumber(p, last);
    if (!end)
        return {first, std::errc::invalid_argument};
    // strtod reads the same grammar, and more (blanks, '+', hexadecimal), which the scan above
    // has already refused; it needs a terminated copy.
    const std::string text(first, end);
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    // ERANGE also comes with a subnormal result, which is a number like any other; only what
    // overflowed or vanished to zero is out of range.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

}  // namespace portable

#if VARDELUNE_LIBRARY_FLOAT_CHARCONV

std::to_chars_result toChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}

std::to_chars_result toCharsGeneral(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

std::to_chars_result toChars(char* first, char* last, double value) {
    return portable::toChars(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, float value) {
    return portable::toChars(first, last, value);
}

std::to_chars_result toCharsGeneral(char* first, char* last, double value, int precision) {
    return portable::toCharsGeneral(first, last, value, precision);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return portable::fromChars(first, last, value);
}

#endif

}  // namespace engine
