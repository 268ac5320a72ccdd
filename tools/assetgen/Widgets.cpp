/*
 * Draws the interface pictures by painting cairo shapes from back to front, with the lettering
 * last. Each piece takes a Words value, whose flag picks the Korean or the sans lettering. button
 * wraps drawButton in a catalogue entry, while the other pieces are drawn directly on the caller's
 * context.
 */
#include "Widgets.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

Lettering letteringFor(const Art& art, const Words& w) {
    return w.korean ? art.korean() : art.sans();
}

}  // namespace

void drawButton(cairo_t* cr, const Art& art, int w, int h, Rgb colour, const Words& words,
                bool pressed) {
    // The depth is how far the dark underside shows below the face. With h = 100 the raised face
    // spans 4 to 89 and the underside 11 to 96. When pressed, both start at 6, so the face hides
    // the underside and the button looks pushed in.
    double inset = 4, depth = pressed ? 2 : 7;
    roundRect(cr, inset, inset + depth, w - 2 * inset, h - 2 * inset - depth, h * 0.3);
    fillFlat(cr, darken(colour, 0.45), 3);
    roundRect(cr, inset, inset + (pressed ? depth : 0), w - 2 * inset, h - 2 * inset - depth,
              h * 0.3);
    fillInked(cr, lighten(colour, 0.3), darken(colour, 0.1), inset, h - depth, 3.5);
    gloss(cr, inset, inset + (pressed ? depth : 0), w - 2 * inset, h - 2 * inset - depth, h * 0.3,
          pressed ? 0.15 : 0.4);
    if (!words.text.empty()) {
        TextStyle s;
        s.outlineWidth = std::max(2.0, h * 0.05);
        s.bottom = hex(0xfff2c0);
        s.shadow = true;
        text(cr, letteringFor(art, words), h * 0.42, words.text, w / 2.0,
             (h - depth) / 2.0 + inset / 2 + (pressed ? depth : 0), s, w - 24);
    }
}

void drawPanel(cairo_t* cr, const Art& art, double x, double y, double w, double h,
               const Words& title, Rgb ribbon) {
    // The shadow goes first, shifted right and down, so the panel covers all but its lower right
    // edge.
    roundRect(cr, x + 6, y + 10, w - 8, h - 12, 26);
    setRgb(cr, hex(0x000000), 0.3);
    cairo_fill(cr);
    roundRect(cr, x, y, w - 6, h - 10, 26);
    fillInked(cr, hex(0x8a5a30), hex(0x5a3418), y, y + h, 4);
    roundRect(cr, x + 12, y + 12, w - 30, h - 34, 18);
    fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), y + 12, y + h - 22, 3);
    if (!title.text.empty()) {
        // The ribbon takes 70% of the width up to 420 and is centred on the panel face, which is 6
        // narrower than w. It starts 22 above y, so the caller must leave room there.
        double rw = std::min(w * 0.7, 420.0);
        roundRect(cr, x + (w - 6 - rw) / 2, y - 22, rw, 56, 16);
        fillInked(cr, lighten(ribbon, 0.2), darken(ribbon, 0.2), y - 22, y + 34, 4);
        TextStyle s;
        s.outlineWidth = 3;
        s.bottom = hex(0xfff0b0);
        text(cr, letteringFor(art, title), 30, title.text, x + (w - 6) / 2, y + 6, s, rw - 30);
    }
}

void drawScene(cairo_t* cr, const Art& art, uint32_t top, uint32_t bottom, const Words& title,
               uint64_t seed) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 640);
    Rgb a = hex(top), b = hex(bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Rng rng(seed);
    // Soft sun rays and floating sparkles keep full-screen pictures from looking flat.
    cairo_save(cr);
    cairo_translate(cr, 480, 700);
    for (int i = 0; i < 14; ++i) {
        cairo_move_to(cr, 0, 0);
        // Each ray fills half of its share of the half circle, leaving equal gaps. The centre lies
        // 60 below the picture, and the radius of 1200 passes the top corners, about 849 away.
        cairo_arc(cr, 0, 0, 1200, M_PI + i * M_PI / 14, M_PI + (i + 0.5) * M_PI / 14);
        cairo_close_path(cr);
        setRgb(cr, hex(0xffffff), 0.06);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    for (int i = 0; i < 40; ++i) {
        starPath(cr, rng.range(0, 960), rng.range(0, 640), rng.range(3, 7), 1.5, 4);
        setRgb(cr, hex(0xffffff), rng.range(0.2, 0.6));
        cairo_fill(cr);
    }
    // Two rows of hills: the second sits 40 lower, is darker and is painted over the first. The
    // seed shifts the waves so that scenes differ.
    for (int layer = 0; layer < 2; ++layer) {
        cairo_move_to(cr, 0, 640);
        for (int x = 0; x <= 960; x += 10) {
            cairo_line_to(cr, x, 560 + layer * 40 - 40 * std::sin(x * 0.008 + seed + layer * 2));
        }
        cairo_line_to(cr, 960, 640);
        cairo_close_path(cr);
        Rgb g = layer == 0 ? darken(b, 0.25) : darken(b, 0.45);
        fillInked(cr, g, darken(g, 0.2), 500, 640, 3);
    }
    if (!title.text.empty()) {
        roundRect(cr, 280, 14, 400, 64, 20);
        fillInked(cr, hex(0xffd060), hex(0xe09020), 14, 78, 4);
        gloss(cr, 280, 14, 400, 64, 20);
        TextStyle s;
        s.outlineWidth = 3.5;
        s.bottom = hex(0xfff0c0);
        text(cr, letteringFor(art, title), 36, title.text, 480, 46, s, 370);
    }
}

void drawParagraph(cairo_t* cr, const Art& art, const Words& words, double cx, double top,
                   double width, double size, Rgb colour) {
    Lettering l = letteringFor(art, words);
    std::vector<std::string> lines;
    std::istringstream in(words.text);
    std::string word, line;
    // Words are packed greedily, and line breaks in the text count as plain spaces. A word wider
    // than the box still gets a line of its own, because an empty line accepts whatever comes.
    while (in >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(cr, l, size, candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    TextStyle s;
    s.top = s.bottom = colour;
    for (size_t i = 0; i < lines.size(); ++i) {
        // At size 20 the first line is placed 14 below top and each further one 27 lower.
        text(cr, l, size, lines[i], cx, top + size * 0.7 + i * size * 1.35, s, width);
    }
}

void button(Catalog& c, const std::string& dir, const std::string& name, int w, int h,
            uint32_t colour, const std::string& word, bool pressed) {
    // A name containing "_kr" selects the Korean lettering, so the picture's name must match the
    // language of its word.
    bool korean = name.find("_kr") != std::string::npos;
    c.picture(dir, name, w, h, [w, h, colour, word, pressed, korean](cairo_t* cr, const Art& art) {
        drawButton(cr, art, w, h, hex(colour), {word, korean}, pressed);
    });
}

}  // namespace assetgen
