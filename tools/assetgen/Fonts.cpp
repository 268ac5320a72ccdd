#include "Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>

namespace assetgen {

namespace {

const char* const kPaths[4] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
};

}  // namespace

const char* outlineFontSource() {
    return "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
}

const char* fallbackFontSource() {
    return "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
}

FontSet::FontSet() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error_ = "FreeType does not start";
        return;
    }
    library_ = lib;
    for (int i = 0; i < 4; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, kPaths[i], 0, &face) != 0) {
            error_ = std::string("missing typeface ") + kPaths[i];
            return;
        }
        ftFaces_[i] = face;
        faces_[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
}

FontSet::~FontSet() {
    for (int i = 0; i < 4; ++i) {
        if (faces_[i] != nullptr) {
            cairo_font_face_destroy(faces_[i]);
        }
    }
    // cairo may still cache scaled fonts of these faces; it releases them at its own reset,
    // so the FreeType faces are left to the end of the process.
}

}  // namespace assetgen
