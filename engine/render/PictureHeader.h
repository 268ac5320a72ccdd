#pragma once
// A picture's size read from its file header, before anything is decoded: a file of a few
// bytes can claim 60000x60000 pixels, and the decoder would allocate all of them (14 GB) before
// it found that the pixels are not there. The texture cache decodes only what passes.

#include <cstdint>
#include <string>

namespace engine {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The largest side a picture may have whatever the renderer takes, and the most its pixels may
// take once decoded (4 bytes a pixel): the largest picture of the game is a fraction of both.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr uint64_t kMaxPictureBytes = uint64_t(64) << 20;

// Reads the width and height from the header of a PNG, JPEG, GIF or BMP file. False, with
// `why` set, when the file cannot be read, is none of these, or its header is cut short.
bool readPictureSize(const std::string& path, PictureSize& size, std::string& why);

// Empty when a picture of `size` may be decoded: both sides at least 1 and at most
// kMaxPictureSide and the renderer's largest texture (`maxTextureWidth`, `maxTextureHeight`;
// 0 = no limit known), and at most kMaxPictureBytes decoded. Else why not, in words.
std::string pictureRefusal(PictureSize size, int maxTextureWidth = 0, int maxTextureHeight = 0);

// readPictureSize and pictureRefusal together: empty when the file at `path` may be decoded.
std::string checkPictureFile(const std::string& path, int maxTextureWidth = 0,
                             int maxTextureHeight = 0);

}  // namespace engine
