#pragma once
// Our reader of AngelCode BMFont text files (.fnt): the info, common, page, char and kerning
// lines. Malformed lines (a glyph or kerning of more than 32767 pixels among them) are skipped;
// a file without a usable page reads as no font.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct BMFontChar {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // picture file names, relative to the .fnt file
    std::map<uint32_t, BMFontChar> chars;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings;
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

// Parses the text of a .fnt file; nullopt when it holds no common line or no page.
std::optional<BMFontData> parseBMFont(const std::string& text);

// A parsed font with its page pictures, shared by labels (cached by file name).
class BMFont {
public:
    BMFont() = default;
    BMFont(const BMFont&) = delete;  // the glyph table points into the font's own data
    BMFont& operator=(const BMFont&) = delete;
    static std::shared_ptr<BMFont> load(const std::string& fntFile);
    static void purgeCache();
    const BMFontData& data() const { return data_; }
    // The glyph of a code point, or null when the font has none (Latin-1 without a search).
    const BMFontChar* glyph(uint32_t c) const {
        if (c < kDirect)
            return direct_[c];
        auto it = data_.chars.find(c);
        return it == data_.chars.end() ? nullptr : &it->second;
    }
    // The kerning between two code points (0 when the font has none for them).
    int kerning(uint32_t first, uint32_t second) const {
        if (data_.kernings.empty())
            return 0;
        auto it = data_.kernings.find({first, second});
        return it == data_.kernings.end() ? 0 : it->second;
    }
    // Full path of page i's picture (resolved beside the .fnt file).
    const std::string& pagePath(int page) const;

private:
    static constexpr uint32_t kDirect = 256;
    BMFontData data_;
    std::vector<std::string> pagePaths_;
    const BMFontChar* direct_[kDirect] = {};  // into data_.chars
};

}  // namespace engine
