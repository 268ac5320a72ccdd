// The small icons and whole-picture helpers shared by the screen families.
#include "Icons.h"

#include <algorithm>
#include <cmath>

#include "Widgets.h"

namespace assetgen {

// Squash multiplies just the horizontal radii of the disc and ring, so the height stays 2 * r: r =
// 20 with squash 0.5 gives a disc 20 wide and 40 high. The last fillInked argument has a floor of
// 2, which takes over once r * 0.12 falls below it (r = 10 gives 1.2, so 2 is used).
void coin(cairo_t* cr, double cx, double cy, double r, double squash) {
    ellipse(cr, cx, cy, r * squash, r);
    fillInked(cr, hex(0xfff080), hex(0xe0a010), cy - r, cy + r, std::max(2.0, r * 0.12));
    // At 0.3 or less the coin is nearly edge-on and stays a plain disc without ring or star.
    if (squash > 0.3) {
        ellipse(cr, cx, cy, r * 0.62 * squash, r * 0.62);
        setRgb(cr, hex(0xc08010));
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        starPath(cr, cx, cy, r * 0.38 * squash, r * 0.16 * squash, 5);
        fillFlat(cr, hex(0xfff8c0), 0);
    }
}

// Five corners: a flat top edge r wide, the widest points at cy - 0.3 * r and a tip at cy + r. The
// one colour c yields both ends of the shading.
void gem(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_move_to(cr, cx - r, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.5, cy - r);
    cairo_line_to(cr, cx + r * 0.5, cy - r);
    cairo_line_to(cr, cx + r, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r);
    cairo_close_path(cr);
    fillInked(cr, lighten(c, 0.5), darken(c, 0.2), cy - r, cy + r, std::max(2.0, r * 0.1));
    // An open V for the facets, stopping 0.2 * r short of the tip; its line width is fixed, unlike
    // the outline's.
    cairo_move_to(cr, cx - r * 0.5, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r * 0.8);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.3);
    setRgb(cr, hex(0xffffff), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The offsets span -10..12 across and -20..20 down, so s = 1.2 gives a bolt 48 high; the outline
// stays 2.5 at any s.
void bolt(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + 4 * s, cy - 20 * s);
    cairo_line_to(cr, cx - 10 * s, cy + 2 * s);
    cairo_line_to(cr, cx, cy + 2 * s);
    cairo_line_to(cr, cx - 6 * s, cy + 20 * s);
    cairo_line_to(cr, cx + 12 * s, cy - 4 * s);
    cairo_line_to(cr, cx + 2 * s, cy - 4 * s);
    cairo_close_path(cr);
    fillInked(cr, hex(0xfffac0), hex(0xffc020), cy - 20 * s, cy + 20 * s, 2.5);
}

void snowflake(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The wide ink pass goes first and the narrower light pass covers its middle, leaving a rim of
    // 0.07 * r on both sides. For r = 20 the widths are 6 and 3.2, so the rim is 1.4. The path is
    // built again per pass because cairo_stroke clears it.
    for (int pass = 0; pass < 2; ++pass) {
        setRgb(cr, pass == 0 ? ink() : hex(0xc8f0ff));
        cairo_set_line_width(cr, pass == 0 ? r * 0.3 : r * 0.16);
        for (int i = 0; i < 3; ++i) {
            double a = i * M_PI / 3;
            cairo_move_to(cr, cx - r * std::cos(a), cy - r * std::sin(a));
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_stroke(cr);
    }
}

// The toe points right. With the speed lines the drawing reaches from cx - 30 * s to cx + 18 * s,
// so it needs more room on the left.
void boot(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - 10 * s, cy - 18 * s);
    cairo_line_to(cr, cx + 4 * s, cy - 18 * s);
    cairo_line_to(cr, cx + 4 * s, cy + 2 * s);
    cairo_line_to(cr, cx + 18 * s, cy + 8 * s);
    cairo_line_to(cr, cx + 18 * s, cy + 16 * s);
    cairo_line_to(cr, cx - 10 * s, cy + 16 * s);
    cairo_close_path(cr);
    fillInked(cr, hex(0xe07a40), hex(0xa04a20), cy - 18 * s, cy + 16 * s, 2.5);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, cx - 14 * s - i * 6 * s, cy - 8 * s + i * 10 * s);
        cairo_line_to(cr, cx - 24 * s - i * 6 * s, cy - 8 * s + i * 10 * s);
    }
    setRgb(cr, hex(0xffffff));
    cairo_set_line_width(cr, 3 * s);
    cairo_stroke(cr);
}

// Two mirrored curves start and end at the lower tip and meet in the notch at cy - r * 0.5. The
// control points lie outside the shape, which itself reaches about 0.92 * r to either side.
void heart(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy + r);
    cairo_curve_to(cr, cx - r * 1.6, cy - r * 0.1, cx - r * 0.8, cy - r * 1.3, cx, cy - r * 0.5);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 1.3, cx + r * 1.6, cy - r * 0.1, cx, cy + r);
    cairo_close_path(cr);
    fillInked(cr, hex(0xff7080), hex(0xd02040), cy - r, cy + r, 3);
}

void scene(Catalog& c, const std::string& dir, const std::string& name, uint32_t top,
           uint32_t bottom, const std::string& title, uint64_t seed) {
    // The mark counts anywhere in the name, not just before the extension.
    bool korean = name.find("_kr") != std::string::npos;
    c.picture(dir, name, 960, 640, [=](cairo_t* cr, const Art& art) {
        drawScene(cr, art, top, bottom, {title, korean}, seed);
    });
}

// A full-screen dimmed overlay with a centred message panel (confirm and notice boxes).
void messageBox(Catalog& c, const std::string& dir, const std::string& name, int w, int h,
                const std::string& title, const std::string& body, bool fullScreen) {
    bool korean = name.find("_kr") != std::string::npos;
    // Without the overlay the picture is exactly the box, so x and y below become 0; with it, a
    // 600 x 400 box starts at (180, 120).
    int cw = fullScreen ? 960 : w, ch = fullScreen ? 640 : h;
    c.picture(dir, name, cw, ch, [=](cairo_t* cr, const Art& art) {
        double x = (cw - w) / 2.0, y = (ch - h) / 2.0;
        if (fullScreen) {
            setRgb(cr, hex(0x000000), 0.45);
            cairo_paint(cr);
        }
        // The panel starts 24 lower and is 24 shorter, which keeps its bottom edge at y + h.
        drawPanel(cr, art, x, y + 24, w, h - 24, {title, korean}, hex(kRed));
        drawParagraph(cr, art, {body, korean}, x + w / 2.0, y + 80, w - 80, 26, hex(0x4a2a10));
    });
}

}  // namespace assetgen
