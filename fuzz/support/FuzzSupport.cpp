/*
 * Gives the fuzz targets files in a temporary folder, a cursor over the input bytes, a UTF-8 check
 * and one way to report a broken rule. The folder is made on the first request for its path, and
 * that path stays the same afterwards. Input only moves a view forward, so the fuzzer's buffer
 * must outlive it and the pieces cut from it.
 */
#include "support/FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        // mkdtemp overwrites the XXXXXX in place, so the string must be writable and holds the
        // real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vd_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            fail("cannot make a scratch folder");
        path = pattern + "/";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& scratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

void emptyFolder(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

bool writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing first makes a write error that was still buffered count in the answer.
    return bool(out.flush());
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

uint8_t Input::byte() {
    if (rest_.empty())
        return 0;
    const auto b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
}

// Consumes the separator too: cutting "a,b" at ',' answers "a" and leaves "b". An empty piece does
// not mean the end, as ",b" starts with one.
std::string_view Input::until(char separator) {
    const size_t at = rest_.find(separator);
    const std::string_view piece = rest_.substr(0, at);
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return piece;
}

bool isUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        size_t n = b0 < 0x80             ? 1
                   : (b0 & 0xE0) == 0xC0 ? 2
                   : (b0 & 0xF0) == 0xE0 ? 3
                   : (b0 & 0xF8) == 0xF0 ? 4
                                         : 0;
        if (n == 0 || i + n > s.size())
            return false;
        uint32_t cp = n == 1 ? b0 : n == 2 ? b0 & 0x1F : n == 3 ? b0 & 0x0F : b0 & 0x07;
        for (size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Smallest code point per sequence length, indexed by n, to refuse overlong forms: C0 80
        // decodes to 0, below the 0x80 that two bytes must reach.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

}  // namespace fuzz
