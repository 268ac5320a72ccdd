// Bitmap fonts in the AngelCode BMFont text format: printable ASCII rendered into one atlas
// page per font, each font with its own size, colours and outline.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Canvas.h"
#include "Catalog.h"

namespace assetgen {

namespace {

// Look of one bitmap font. The fill fades from top to bottom, and outlineWidth is how far the
// outline reaches beyond the letter's edge in pixels, so fractions such as 2.5 are allowed and get
// rounded up where whole pixels are needed.
struct FontStyle {
    const char* name;  // base name: NAME.fnt and NAME.png
    Typeface face;
    double size;
    uint32_t top, bottom, outline;
    double outlineWidth;
};

const FontStyle kFonts[] = {
    {"font1", Typeface::Sans, 30, 0xffffff, 0xffe060, 0x6a2a10, 3},      // combo and level numbers
    {"font002", Typeface::Sans, 28, 0xffffff, 0xd0f0ff, 0x1a2a4a, 3},    // head-up counters
    {"font003", Typeface::Serif, 40, 0xfff4a0, 0xf08a20, 0x4a1a08, 4},   // stage titles
    {"font3", Typeface::Sans, 24, 0xffffff, 0xc8ffc8, 0x1a3a1a, 2.5},    // shop stats and prices
    {"font4", Typeface::Sans, 24, 0xffffff, 0xffd8c0, 0x3a1a2a, 2.5},    // inn stats
    {"ComboFont", Typeface::Mono, 30, 0xfff8c0, 0xffb020, 0x3a2000, 3},  // coin counters
    {"nameFont", Typeface::Serif, 32, 0xffe0e0, 0xff6060, 0x300810, 3.5},  // boss names
};

// Works in two passes: every glyph is measured and placed first, because the page height has to be
// known before the page surface can be created, and only then are they drawn. The two manifest
// entries are added at the very end, so a failed write of either file reports neither.
bool writeFont(const FontStyle& f, const std::string& root, const Art& art,
               std::vector<Entry>& out) {
    // Room on each side of a glyph for the outline plus two spare pixels: a width of 2.5 gives 3 +
    // 2 = 5.
    const int pad = static_cast<int>(std::ceil(f.outlineWidth)) + 2;
    const int pageW = 512;
    Lettering l{&art.fonts, f.face};
    // Measure with a scratch surface.
    Canvas scratch(4, 4);
    cairo_t* cr = scratch.cr();
    cairo_set_font_face(cr, art.fonts.face(f.face));
    cairo_set_font_size(cr, f.size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // All cells share this height and are drawn on the same baseline, base pixels below the cell's
    // top, which is why every glyph can have a yoffset of 0.
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + pad * 2;
    const int base = static_cast<int>(std::ceil(fe.ascent)) + pad;
    struct Glyph {
        int id, x, y, w, h, xoff, yoff, adv;
    };
    std::vector<Glyph> glyphs;
    int x = 0, y = 0;
    for (int ch = 32; ch < 127; ++ch) {
        char s[2] = {static_cast<char>(ch), 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, s, &e);
        // The space has no ink, so it takes no room on the page, but it still gets a record
        // because text layout needs its advance.
        int w = ch == 32 ? 0 : static_cast<int>(std::ceil(e.width)) + pad * 2;
        int adv = static_cast<int>(std::lround(e.x_advance)) + (ch == 32 ? 0 : 1);
        // Starts a new row when the cell would cross the right edge. The gap of two pixels between
        // cells and rows matches the spacing=2,2 written to the .fnt header.
        if (x + w > pageW) {
            x = 0;
            y += lineHeight + 2;
        }
        // Distance from the pen to the cell's left edge, usually negative. With a bearing of 1.6
        // and a pad of 5 it is 1 - 5 = -4; the drawing pass then puts the pen 4 pixels into the
        // cell and the ink starts at 5.6, clear of the outline's room.
        int xoff = static_cast<int>(std::floor(e.x_bearing)) - pad;
        glyphs.push_back({ch, x, y, w, ch == 32 ? 0 : lineHeight, xoff, 0, adv});
        x += w + 2;
    }
    // y is still the top of the last row, so y + lineHeight is the height in use. Doubling from 1
    // gives the next power of two: 300 rows of pixels need a page of 512.
    int pageH = 1;
    while (pageH < y + lineHeight) {
        pageH *= 2;
    }
    Canvas page(pageW, pageH);
    cairo_t* pc = page.cr();
    for (const Glyph& g : glyphs) {
        if (g.w == 0) {
            continue;
        }
        char s[2] = {static_cast<char>(g.id), 0};
        cairo_save(pc);
        // Clipping to the cell keeps an outline from bleeding into a neighbour.
        cairo_rectangle(pc, g.x, g.y, g.w, g.h);
        cairo_clip(pc);
        cairo_set_font_face(pc, art.fonts.face(f.face));
        cairo_set_font_size(pc, f.size);
        cairo_move_to(pc, g.x - g.xoff, g.y + base);
        cairo_text_path(pc, s);
        cairo_set_line_join(pc, CAIRO_LINE_JOIN_ROUND);
        setRgb(pc, hex(f.outline));
        // A stroke is centred on the path, so half of it falls inside the letter. Doubling the
        // width leaves the full outline outside, and the fill painted afterwards covers the inner
        // half; that order matters, as does keeping the path for the fill.
        cairo_set_line_width(pc, f.outlineWidth * 2);
        cairo_stroke_preserve(pc);
        // The fade runs from the ascent to the baseline, and descenders below it keep the bottom
        // colour.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, g.y + base - fe.ascent, 0, g.y + base);
        Rgb a = hex(f.top), b = hex(f.bottom);
        cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        cairo_set_source(pc, p);
        cairo_fill(pc);
        cairo_pattern_destroy(p);
        cairo_restore(pc);
    }
    (void)l;
    const std::string dir = "assets/font/";
    std::string pngRel = dir + f.name + ".png", fntRel = dir + f.name + ".fnt";
    std::string pngPath = prepareOutput(root, pngRel);
    if (!page.save(pngPath)) {
        return false;
    }
    std::ostringstream fnt;
    fnt << "info face=\"" << f.name << "\" size=" << static_cast<int>(f.size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << pad
        << "," << pad << "," << pad << "," << pad
        << " spacing=2,2 outline=" << static_cast<int>(std::ceil(f.outlineWidth)) << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW
        << " scaleH=" << pageH
        << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    fnt << "page id=0 file=\"" << f.name << ".png\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w
            << " height=" << g.h << " xoffset=" << g.xoff << " yoffset=" << g.yoff
            << " xadvance=" << g.adv << " page=0 chnl=15\n";
    }
    fnt << "kernings count=0\n";
    std::string fntPath = prepareOutput(root, fntRel);
    std::ofstream file(fntPath, std::ios::binary | std::ios::trunc);
    file << fnt.str();
    // Closing before the test flushes the stream, so an error in the last buffered bytes is caught
    // too.
    file.close();
    if (!file) {
        return false;
    }
    out.push_back({pngRel, "image", pageW, pageH, 0, fileSize(pngPath)});
    out.push_back({fntRel, "data", 0, 0, 0, fileSize(fntPath)});
    return true;
}

}  // namespace

void addBitmapFonts(Catalog& c) {
    for (const FontStyle& f : kFonts) {
        // The job is labelled by its .fnt but writes the .png as well. The style is copied into
        // the lambda, which runs later.
        c.job({std::string("assets/font/") + f.name + ".fnt",
               [f](const std::string& root, const Art& art, std::vector<Entry>& out) {
                   return writeFont(f, root, art, out);
               }});
    }
}

}  // namespace assetgen
