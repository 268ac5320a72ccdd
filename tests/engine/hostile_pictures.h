#pragma once
// Pictures that would take the game down if it decoded them: a PNG of a few dozen bytes whose
// header claims 60000x60000 pixels (14 GB once decoded), and a real, valid PNG of 20000x20000
// black pixels (1.6 GB once decoded, a few MB on disk). Made in the test's own folder, never
// kept in the repository. The deflate stream is written by hand (one block of fixed codes: a
// literal zero, then copies of 258 bytes at distance 1), so no compression library is needed.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace hostile {

inline uint32_t crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline std::string bigEndian32(uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

inline std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return bigEndian32(uint32_t(data.size())) + body + bigEndian32(crc32(body));
}

// The zlib stream of `total` zero bytes.
inline std::string zeros(uint64_t total) {
    std::string out = "\x78\x01";
    uint64_t bits = 0;
    int count = 0;
    const auto put = [&](uint32_t value, int n) {  // least significant bit first
        bits |= uint64_t(value) << count;
        count += n;
        while (count >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    const auto code = [&](uint32_t c, int n) {  // Huffman codes go most significant bit first
        uint32_t reversed = 0;
        for (int i = 0; i < n; ++i)
            reversed |= ((c >> i) & 1u) << (n - 1 - i);
        put(reversed, n);
    };
    put(1, 1);  // the last block
    put(1, 2);  // fixed codes
    uint64_t left = total;
    if (left > 0) {
        code(0x30, 8);  // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        code(0xC5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7);  // end of block
    if (count > 0)
        put(0, 8 - count);
    const uint32_t adler = (uint32_t(total % 65521) << 16) | 1u;
    return out + bigEndian32(adler);
}

// A PNG of black RGB pixels whose header says width x height, holding `rows` rows of them
// (all of them for a real picture, one for a bomb).
inline std::string png(uint32_t width, uint32_t height, uint64_t rows) {
    std::string ihdr = bigEndian32(width) + bigEndian32(height);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", zeros(rows * (1 + uint64_t(width) * 3))) + chunk("IEND", "");
}

inline std::string bomb() {
    return png(60000, 60000, 0);
}

inline bool write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

// Resident memory of this process in bytes.
inline uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * uint64_t(::sysconf(_SC_PAGESIZE));
}

}  // namespace hostile
