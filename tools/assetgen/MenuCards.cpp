#include "MenuCards.h"

#include "MenuArt.h"
#include "Soldiers.h"

namespace assetgen {

namespace {

// Picture units (origin top-left): the level plate centred on (50, 74); the stats are written
// centred at x 94 on rows y 104 and 126, their icons at x 59 before them.
constexpr double kWindowX = 10, kWindowY = 10, kWindowW = 120, kWindowH = 78;

}  // namespace

void drawCardFrame(cairo_t* cr) {
    roundRect(cr, 4, 4, 132, 132, 20);
    fillInked(cr, hex(0xfff8e8), hex(0xe8cc98), 4, 136, 4);
    roundRect(cr, kWindowX, kWindowY, kWindowW, kWindowH, 14);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, kWindowY, 0, kWindowY + kWindowH);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.62, 0.82, 0.98);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.94, 0.92, 0.78);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
}

void drawCardPortrait(cairo_t* cr, int type, int grade) {
    cairo_save(cr);
    roundRect(cr, kWindowX, kWindowY, kWindowW, kWindowH, 14);
    cairo_clip(cr);
    // Right of the middle: the order number stands at (74, 56), over the figure's chest.
    drawSoldierBust(cr, type, grade, 90, 40, 0.72);
    cairo_restore(cr);
    // The plates lie over the portrait: the face picture carries them above the frame.
    // The stat plate and its icons; the numbers are written right of the icons.
    roundRect(cr, 46, 92, 88, 42, 10);
    fillInked(cr, hex(0x4a3060), hex(0x2a1a38), 92, 134, 2);
    powerIcon(cr, 59, 103, 8.5);
    speedIcon(cr, 59, 124, 8.5);
    // The level plate, over the window's lower-left corner.
    roundRect(cr, 12, 63, 76, 22, 10);
    fillInked(cr, hex(0x7a4a24), hex(0x4a2810), 63, 85, 2);
}

}  // namespace assetgen
