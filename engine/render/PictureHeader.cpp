#include "engine/render/PictureHeader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readBytes(std::FILE* f, unsigned char* out, size_t n) {
    return std::fread(out, 1, n, f) == n;
}

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

uint32_t littleEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Sides past the int range are as refused as any other too large one.
int side(uint64_t v) {
    return v > uint64_t(INT32_MAX) ? INT32_MAX : int(v);
}

// The signature, the IHDR chunk's length and type, its width and height.
bool pngSize(std::FILE* f, PictureSize& size) {
    unsigned char h[24];
    if (!readBytes(f, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0)
        return false;
    size = {side(bigEndian(h + 16, 4)), side(bigEndian(h + 20, 4))};
    return true;
}

// The markers up to the first start of frame, which holds the size. Each segment is skipped by
// its length, so metadata of any size before it costs only a seek.
bool jpegSize(std::FILE* f, PictureSize& size) {
    if (std::fseek(f, 2, SEEK_SET) != 0)
        return false;
    for (int segments = 0; segments < 4096; ++segments) {
        int c = std::fgetc(f);
        if (c != 0xFF)
            return false;
        while (c == 0xFF)  // fill bytes
            c = std::fgetc(f);
        if (c == EOF)
            return false;
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // markers without a length
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // the end, or the scan, before any frame
        unsigned char len[2];
        if (!readBytes(f, len, 2))
            return false;
        const long length = long(bigEndian(len, 2));
        if (length < 2)
            return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            unsigned char sof[5];
            if (length < 7 || !readBytes(f, sof, sizeof sof))
                return false;
            size = {side(bigEndian(sof + 3, 2)), side(bigEndian(sof + 1, 2))};
            return true;
        }
        if (std::fseek(f, length - 2, SEEK_CUR) != 0)
            return false;
    }
    return false;
}

// The logical screen of "GIF87a"/"GIF89a": every frame is drawn into it.
bool gifSize(std::FILE* f, PictureSize& size) {
    unsigned char h[10];
    if (!readBytes(f, h, sizeof h))
        return false;
    size = {side(littleEndian(h + 6, 2)), side(littleEndian(h + 8, 2))};
    return true;
}

// "BM", then the info header: 16-bit sides in the oldest one, else signed 32-bit ones (a
// negative height means rows top down).
bool bmpSize(std::FILE* f, PictureSize& size) {
    unsigned char h[26];
    if (!readBytes(f, h, sizeof h))
        return false;
    if (littleEndian(h + 14, 4) == 12) {
        size = {side(littleEndian(h + 18, 2)), side(littleEndian(h + 20, 2))};
        return true;
    }
    const auto width = int32_t(littleEndian(h + 18, 4));
    const auto height = int32_t(littleEndian(h + 22, 4));
    size = {width < 0 ? 0 : side(uint64_t(width)),
            side(height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height))};
    return true;
}

}  // namespace

bool readPictureSize(const std::string& path, PictureSize& size, std::string& why) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    std::array<unsigned char, 8> magic{};
    const size_t got = std::fread(magic.data(), 1, magic.size(), f.get());
    std::rewind(f.get());
    const auto starts = [&](const char* with, size_t n) {
        return got >= n && std::memcmp(magic.data(), with, n) == 0;
    };
    bool known = true;
    bool read = false;
    if (starts("\x89PNG\r\n\x1a\n", 8))
        read = pngSize(f.get(), size);
    else if (starts("\xFF\xD8", 2))
        read = jpegSize(f.get(), size);
    else if (starts("GIF87a", 6) || starts("GIF89a", 6))
        read = gifSize(f.get(), size);
    else if (starts("BM", 2))
        read = bmpSize(f.get(), size);
    else
        known = false;
    if (!known)
        why = "it is not a PNG, JPEG, GIF or BMP picture";
    else if (!read)
        why = "its header is cut short or damaged";
    return known && read;
}

std::string pictureRefusal(PictureSize size, int maxTextureWidth, int maxTextureHeight) {
    const std::string dims = std::to_string(size.width) + "x" + std::to_string(size.height);
    if (size.width < 1 || size.height < 1)
        return "it claims " + dims + " pixels";
    const int maxW = maxTextureWidth > 0 && maxTextureWidth < kMaxPictureSide ? maxTextureWidth
                                                                              : kMaxPictureSide;
    const int maxH = maxTextureHeight > 0 && maxTextureHeight < kMaxPictureSide ? maxTextureHeight
                                                                                : kMaxPictureSide;
    if (size.width > maxW || size.height > maxH)
        return "it is " + dims + ", larger than the " + std::to_string(maxW) + "x" +
               std::to_string(maxH) + " the game can draw";
    const uint64_t bytes = uint64_t(size.width) * uint64_t(size.height) * 4;
    if (bytes > kMaxPictureBytes)
        return "it is " + dims + " and would take " + std::to_string(bytes >> 20) +
               " MiB once decoded, more than the " + std::to_string(kMaxPictureBytes >> 20) +
               " MiB a picture may";
    return {};
}

std::string checkPictureFile(const std::string& path, int maxTextureWidth, int maxTextureHeight) {
    PictureSize size;
    std::string why;
    if (!readPictureSize(path, size, why))
        return why;
    return pictureRefusal(size, maxTextureWidth, maxTextureHeight);
}

}  // namespace engine
