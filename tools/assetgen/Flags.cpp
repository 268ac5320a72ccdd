// Country flags for the ranking board: simple stripe and emblem designs for common codes,
// and a neutral flag for any other code.
#include <cmath>
#include <string>

#include "Catalog.h"

namespace assetgen {

namespace {

// a is the ground colour that fills the whole flag first; b and c are painted over it in that
// order. A layout other than 0, 1 or 2 is drawn as a cross.
struct Flag {
    const char* code;
    int layout;  // 0 horizontal stripes, 1 vertical stripes, 2 disc, 3 cross
    uint32_t a, b, c;
};

// The code becomes the file name, so it must be unique. A design with two colours repeats one:
// with b equal to c, the lower two stripes merge or the disc stays whole.
const Flag kFlags[] = {
    {"kr", 2, 0xffffff, 0xc8102e, 0x003478}, {"jp", 2, 0xffffff, 0xbc002d, 0xbc002d},
    {"us", 0, 0xb22234, 0xffffff, 0x3c3b6e}, {"gb", 3, 0x012169, 0xffffff, 0xc8102e},
    {"de", 0, 0x000000, 0xdd0000, 0xffce00}, {"fr", 1, 0x0055a4, 0xffffff, 0xef4135},
    {"it", 1, 0x009246, 0xffffff, 0xce2b37}, {"es", 0, 0xaa151b, 0xf1bf00, 0xaa151b},
    {"cn", 2, 0xde2910, 0xffde00, 0xffde00}, {"tw", 2, 0xfe0000, 0x000095, 0xffffff},
    {"ru", 0, 0xffffff, 0x0039a6, 0xd52b1e}, {"br", 2, 0x009c3b, 0xffdf00, 0x002776},
    {"ca", 1, 0xd80621, 0xffffff, 0xd80621}, {"au", 3, 0x00008b, 0xffffff, 0xff0000},
    {"in", 0, 0xff9933, 0xffffff, 0x138808}, {"id", 0, 0xff0000, 0xffffff, 0xffffff},
    {"th", 0, 0xa51931, 0x2d2a4a, 0xa51931}, {"vn", 2, 0xda251d, 0xffff00, 0xffff00},
    {"ph", 0, 0x0038a8, 0xffffff, 0xce1126}, {"my", 0, 0xcc0001, 0xffffff, 0x010066},
    {"sg", 0, 0xef3340, 0xffffff, 0xffffff}, {"mx", 1, 0x006847, 0xffffff, 0xce1126},
    {"nl", 0, 0xae1c28, 0xffffff, 0x21468b}, {"se", 3, 0x006aa7, 0xfecc00, 0xfecc00},
    {"hk", 2, 0xde2910, 0xffffff, 0xffffff}, {"tr", 2, 0xe30a17, 0xffffff, 0xffffff},
};

void drawFlag(cairo_t* cr, const Flag& f) {
    const double w = 60, h = 40;
    cairo_save(cr);
    roundRect(cr, 1, 1, w - 2, h - 2, 5);
    // The rounded path serves twice: as the clip that trims the square stripes at the corners,
    // and, being preserved, as the shape of the ground fill.
    cairo_clip_preserve(cr);
    setRgb(cr, hex(f.a));
    cairo_fill(cr);
    Rgb b = hex(f.b), c = hex(f.c);
    switch (f.layout) {
        case 0:
            setRgb(cr, b);
            cairo_rectangle(cr, 0, h / 3, w, h / 3);
            cairo_fill(cr);
            setRgb(cr, c);
            cairo_rectangle(cr, 0, 2 * h / 3, w, h / 3);
            cairo_fill(cr);
            break;
        case 1:
            setRgb(cr, b);
            cairo_rectangle(cr, w / 3, 0, w / 3, h);
            cairo_fill(cr);
            setRgb(cr, c);
            cairo_rectangle(cr, 2 * w / 3, 0, w / 3, h);
            cairo_fill(cr);
            break;
        case 2:
            ellipse(cr, w / 2, h / 2, 11, 11);
            setRgb(cr, b);
            cairo_fill(cr);
            if (f.b != f.c) {
                // From 0 to pi the arc runs through the lower half, since y grows downwards, and
                // the fill closes it along the diameter. For kr this leaves red above and blue
                // below.
                cairo_arc(cr, w / 2, h / 2, 11, 0, M_PI);
                setRgb(cr, c);
                cairo_fill(cr);
            }
            break;
        default:
            setRgb(cr, b);
            cairo_rectangle(cr, 0, h / 2 - 6, w, 12);
            cairo_rectangle(cr, w / 2 - 6, 0, 12, h);
            cairo_fill(cr);
            // The second cross is half as wide as the first, 6 against 12, so a border of 3 pixels
            // in colour b stays visible on both sides.
            setRgb(cr, c);
            cairo_rectangle(cr, 0, h / 2 - 3, w, 6);
            cairo_rectangle(cr, w / 2 - 3, 0, 6, h);
            cairo_fill(cr);
            break;
    }
    // The clip has to go before the outline is drawn. The 2 pixel line is centred on an edge 1
    // pixel inside the picture, so it covers 0 to 2, and the clip would cut off its outer half.
    cairo_restore(cr);
    roundRect(cr, 1, 1, w - 2, h - 2, 5);
    setRgb(cr, ink());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

}  // namespace

void addFlags(Catalog& c) {
    for (const Flag& f : kFlags) {
        c.picture("assets/flag", std::string(f.code) + "-hd.png", 60, 40,
                  [f](cairo_t* cr, const Art&) { drawFlag(cr, f); });
    }
    // A country the board does not know: a blue banner with a globe, not a missing picture.
    c.picture("assets/flag", "default_country-hd.png", 60, 40, [](cairo_t* cr, const Art&) {
        drawFlag(cr, {"", 0, 0x3a70c0, 0x3a70c0, 0x3a70c0});
        ellipse(cr, 30, 20, 13, 13);
        setRgb(cr, hex(0x7ad0ff));
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0xffffff));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        ellipse(cr, 30, 20, 6, 13);
        cairo_move_to(cr, 17, 20);
        cairo_line_to(cr, 43, 20);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
}

}  // namespace assetgen
