// The system typefaces the pictures and bitmap fonts are drawn with, loaded once from fixed
// Debian paths so that every run renders the same glyphs.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

enum class Typeface { Sans, Serif, Mono, Korean };

class FontSet {
public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // False when a typeface file is missing; error() then names it.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    cairo_font_face_t* face(Typeface t) const { return faces_[static_cast<int>(t)]; }

private:
    void* library_ = nullptr;  // FT_Library, kept opaque so that users need no FreeType headers
    void* ftFaces_[4] = {};
    cairo_font_face_t* faces_[4] = {};
    std::string error_;
};

// Path of the Korean-capable outline font that the game's labels use.
const char* outlineFontSource();
// The outline font labels fall back to, another Korean family.
const char* fallbackFontSource();

}  // namespace assetgen
