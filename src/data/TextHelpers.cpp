// The text helpers in which every saved number is written and read.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/PList.h"

std::string format_string(const char* format, ...) {
    std::size_t size = std::char_traits<char>::length(format) * 2;
    if (size == 0)
        size = 1;
    std::string buffer;
    for (;;) {
        buffer.resize(size);
        va_list args;
        va_start(args, format);
        const int needed = std::vsnprintf(buffer.data(), size, format, args);
        va_end(args);
        if (needed < 0) {
            // An encoding error never fits, however large the buffer; stop before memory does.
            if (size > (std::size_t{1} << 20))
                return {};
            size *= 2;
        } else if (static_cast<std::size_t>(needed) >= size) {
            size = static_cast<std::size_t>(needed) + 1;
        } else {
            buffer.resize(static_cast<std::size_t>(needed));
            return buffer;
        }
    }
}

int str2int(const std::string& text) {
    // Unsigned arithmetic wraps by definition; the conversion back to int is modulo 2^32.
    uint32_t value = 0;
    for (const char c : text)
        value =
            value * 10u + (static_cast<uint32_t>(static_cast<unsigned char>(c)) - uint32_t{'0'});
    return static_cast<int>(value);
}
