// The desktop program's icon (launcher and window): a hero's bust on a sky tile with a coin,
// drawn at the sizes desktops pick from. It lives outside assets/, so no screen looks it up.
#include "Catalog.h"
#include "Icons.h"
#include "Soldiers.h"

namespace assetgen {

namespace {

// Everything is drawn on a 256-unit tile and scaled to the picture's size.
void appIcon(cairo_t* cr, double size) {
    const double s = size / 256.0;
    cairo_scale(cr, s, s);
    roundRect(cr, 8, 8, 240, 240, 44);
    fillInked(cr, hex(0x6ec6ff), hex(0xd8f2ff), 8, 248, 8);
    cairo_save(cr);
    roundRect(cr, 12, 12, 232, 232, 40);
    cairo_clip(cr);
    ellipse(cr, 128, 262, 170, 70);
    fillFlat(cr, hex(0x5fbf5a), 6);
    drawSoldierBust(cr, 1, 1, 116, 132, 1.9);
    cairo_restore(cr);
    coin(cr, 198, 198, 34);
    gloss(cr, 8, 8, 240, 240, 44, 0.25);
}

}  // namespace

void addAppIcon(Catalog& c) {
    for (int size : {48, 128, 256})
        c.picture("desktop", "vardelune-" + std::to_string(size) + ".png", size, size,
                  [size](cairo_t* cr, const Art&) { appIcon(cr, size); });
}

}  // namespace assetgen
