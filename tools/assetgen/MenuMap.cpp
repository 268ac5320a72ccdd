#include "MenuMap.h"

#include <cmath>

#include "Icons.h"
#include "MenuArt.h"
#include "Widgets.h"

namespace assetgen {

namespace {

// The page lies centred on the canvas (480, 320): page x = canvas x - 50, page y (from the
// top) = 580 - canvas y. The level points' middles, from their squares' corners + 53.
constexpr double kPoints[10][2] = {{233, 297}, {353, 267}, {473, 317}, {603, 317}, {723, 277},
                                   {223, 417}, {359, 397}, {471, 427}, {597, 417}, {713, 447}};

// The inner parchment of the page's frame.
constexpr double kInX = 14, kInY = 44, kInW = 830, kInH = 462;

void mountain(cairo_t* cr, double x, double base, double w, double h) {
    // Lit face on the left (the light comes from the upper left), shaded face on the right.
    cairo_move_to(cr, x - w / 2, base);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w / 2, base);
    cairo_close_path(cr);
    setRgb(cr, hex(0xa08a68));
    cairo_fill_preserve(cr);
    setRgb(cr, ink(), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, x, base - h);
    cairo_line_to(cr, x + w / 2, base);
    cairo_line_to(cr, x + w * 0.08, base);
    cairo_close_path(cr);
    setRgb(cr, hex(0x6a5640), 0.8);
    cairo_fill(cr);
    cairo_move_to(cr, x - w * 0.16, base - h * 0.68);
    cairo_line_to(cr, x, base - h);
    cairo_line_to(cr, x + w * 0.14, base - h * 0.7);
    cairo_line_to(cr, x, base - h * 0.62);
    cairo_close_path(cr);
    setRgb(cr, hex(0xffffff), 0.9);
    cairo_fill(cr);
}

void grove(cairo_t* cr, Rng& rng, double x, double y, int n) {
    for (int i = 0; i < n; ++i) {
        double tx = x + rng.range(-30, 30), ty = y + rng.range(-14, 14);
        ellipse(cr, tx + 2, ty + 8, 10, 4);
        setRgb(cr, hex(0x3a2a10), 0.25);
        cairo_fill(cr);
        ellipse(cr, tx, ty, 10, 11);
        fillInked(cr, hex(0x8ac060), hex(0x4a8a3a), ty - 11, ty + 11, 1.5);
    }
}

void land(cairo_t* cr, Rng& rng) {
    cairo_save(cr);
    roundRect(cr, kInX, kInY, kInW, kInH, 18);
    cairo_clip(cr);
    // Sea all round, the coast a wobbly loop, the land lit from the upper left.
    cairo_rectangle(cr, kInX, kInY, kInW, kInH);
    setRgb(cr, hex(0x9cc8d8));
    cairo_fill(cr);
    for (int i = 0; i < 40; ++i) {
        double x = rng.range(20, 840), y = rng.range(50, 500);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 5, y - 4, x + 9, y - 4, x + 14, y);
    }
    setRgb(cr, hex(0xffffff), 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= 64; ++i) {
        double a = i * 2 * M_PI / 64;
        double r = 1 + 0.05 * std::sin(a * 5 + 1) + 0.035 * std::sin(a * 11);
        double x = 430 + 410 * r * std::cos(a), y = 290 + 230 * r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_path_t* coast = cairo_copy_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(100, 60, 760, 500);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.87, 0.64);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.70, 0.46);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_append_path(cr, coast);
    setRgb(cr, hex(0x6a9ab0), 0.8);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_append_path(cr, coast);
    setRgb(cr, hex(0x5a4020));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_path_destroy(coast);
    // Meadows around the road, grain of the parchment.
    for (int i = 0; i < 9; ++i) {
        ellipse(cr, rng.range(160, 760), rng.range(250, 470), rng.range(40, 80), rng.range(16, 30));
        setRgb(cr, hex(0x9ac070), 0.35);
        cairo_fill(cr);
    }
    for (int i = 0; i < 600; ++i) {
        ellipse(cr, rng.range(20, 840), rng.range(50, 500), 1.2, 0.8);
    }
    setRgb(cr, hex(0x6a5030), 0.18);
    cairo_fill(cr);
    // A river from the northern hills down to the southern sea.
    cairo_move_to(cr, 640, 200);
    cairo_curve_to(cr, 560, 250, 680, 330, 540, 370);
    cairo_curve_to(cr, 420, 400, 520, 470, 470, 520);
    setRgb(cr, hex(0x6aa8c8));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // Mountains along the east and a ridge in the north, groves between the levels.
    mountain(cr, 800, 300, 60, 58);
    mountain(cr, 770, 372, 70, 64);
    mountain(cr, 818, 420, 50, 44);
    mountain(cr, 100, 480, 50, 40);
    grove(cr, rng, 120, 320, 6);
    grove(cr, rng, 290, 470, 5);
    grove(cr, rng, 540, 260, 4);
    grove(cr, rng, 650, 390, 5);
    grove(cr, rng, 410, 370, 3);
    cairo_restore(cr);
}

void road(cairo_t* cr) {
    auto path = [cr]() {
        cairo_move_to(cr, kPoints[0][0], kPoints[0][1]);
        for (int i = 1; i < 10; ++i) {
            const double* a = kPoints[i - 1];
            const double* b = kPoints[i];
            // Level 5 to 6 crosses the land back to the west in a wide bend.
            if (i == 5) {
                cairo_curve_to(cr, a[0] + 90, a[1] + 40, b[0] - 120, b[1] - 80, b[0], b[1]);
                continue;
            }
            double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2 + (i % 2 ? 18 : -18);
            cairo_curve_to(cr, mx, my, mx, my, b[0], b[1]);
        }
    };
    path();
    setRgb(cr, hex(0x5a3a1a), 0.9);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    path();
    setRgb(cr, hex(0xe8c888));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    path();
    double dash[2] = {10, 9};
    cairo_set_dash(cr, dash, 2, 0);
    setRgb(cr, hex(0x9a6a30));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The header: the title ("level N", centred at (430, 60)), the boss's name (490, 110) and the
// boss reward written upwards from (680, 182); a tag says what each of them is.
void header(cairo_t* cr, const Art& art, bool locked) {
    // Title ribbon.
    cairo_move_to(cr, 300, 40);
    cairo_line_to(cr, 574, 40);
    cairo_line_to(cr, 556, 60);
    cairo_line_to(cr, 574, 80);
    cairo_line_to(cr, 300, 80);
    cairo_line_to(cr, 318, 60);
    cairo_close_path(cr);
    fillInked(cr, hex(0xe86a4a), hex(0xa83424), 40, 80, 3);
    cairo_move_to(cr, 312, 46);
    cairo_line_to(cr, 562, 46);
    setRgb(cr, hex(0xffffff), 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The title's tag after the ribbon, clear of the boss's wings.
    tagPlate(cr, art, "MAP", 606, 60, 54);
    // The boss's name plate; the boss's tag under its portrait, beside the plate.
    roundRect(cr, 280, 92, 420, 38, 12);
    fillInked(cr, hex(0x5a3a5a), hex(0x3a2038), 92, 130, 3);
    // The boss's portrait frame. The boss picture covers 102..302 x 0..200 and its body and
    // wings fill 111..298 x 20..174, so the frame holds all of it and rises over the board's
    // top edge like a medallion, in front of the name plate's end; a locked page shows no boss, so
    // its tag stands before the name instead.
    if (!locked) {
        roundRect(cr, 104, 12, 196, 194, 26);
        setRgb(cr, hex(0x000000), 0.25);
        cairo_fill(cr);
        roundRect(cr, 102, 8, 196, 194, 26);
        fillInked(cr, hex(0xfff4dc), hex(0xe8cc98), 8, 202, 4);
        roundRect(cr, 110, 16, 180, 178, 20);
        setRgb(cr, hex(0x8a5a30), 0.5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    if (locked)
        tagPlate(cr, art, "BOSS", 240, 111, 64);
    else
        tagPlate(cr, art, "BOSS", 202, 206, 70);
    // The reward plate: a coin before the amount, its tag before the coin.
    roundRect(cr, 584, 140, 190, 46, 14);
    fillInked(cr, hex(0x5a3a1a), hex(0x3a220c), 140, 186, 3);
    coin(cr, 612, 163, 15);
    tagPlate(cr, art, "REWARD", 538, 163, 76);
}

}  // namespace

void drawMapPage(cairo_t* cr, const Art& art, bool locked) {
    drawPanel(cr, art, 0, 30, 860, 490, {}, hex(kOrange));
    Rng rng(locked ? 3107 : 3101);
    land(cr, rng);
    if (!locked)
        road(cr);
    if (locked) {
        roundRect(cr, kInX, kInY, kInW, kInH, 18);
        setRgb(cr, hex(0x1a1020), 0.55);
        cairo_fill(cr);
        // A padlock in the middle of the land.
        roundRect(cr, 392, 238, 76, 90, 30);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
        roundRect(cr, 392, 238, 76, 90, 30);
        setRgb(cr, hex(0xd0d0d8));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        roundRect(cr, 370, 290, 120, 96, 16);
        fillInked(cr, hex(0xffd060), hex(0xc08020), 290, 386, 4);
        ellipse(cr, 430, 330, 10, 10);
        setRgb(cr, ink());
        cairo_fill(cr);
        cairo_rectangle(cr, 426, 334, 8, 24);
        cairo_fill(cr);
        TextStyle s;
        s.outlineWidth = 3;
        text(cr, art.sans(), 34, "LOCKED", 430, 420, s, 300);
    }
    header(cr, art, locked);
}

void drawLevelPoint(cairo_t* cr, int state) {
    // The number is written at (62..74, 42) and the stars fill (10..96, 66..96): a shield holds
    // the number, a tray under it the stars.
    const uint32_t fill[3] = {0x50b040, 0xffb020, 0x8a8a9a};
    const Rgb c = hex(fill[state]);
    ellipse(cr, 56, 96, 50, 9);
    setRgb(cr, hex(0x2a1808), 0.3);
    cairo_fill(cr);
    if (state == 1) {
        cairo_pattern_t* g = cairo_pattern_create_radial(68, 44, 10, 68, 44, 56);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.5, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.3, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    // The star tray.
    roundRect(cr, 6, 62, 96, 38, 16);
    fillInked(cr, state == 2 ? hex(0x6a6a78) : hex(0x6a4424),
              state == 2 ? hex(0x4a4a58) : hex(0x3a220c), 62, 100, 3);
    // The shield.
    // Wide enough for "10", centred at 74.
    cairo_move_to(cr, 36, 8);
    cairo_line_to(cr, 111, 8);
    cairo_line_to(cr, 111, 46);
    cairo_curve_to(cr, 111, 62, 88, 70, 73, 78);
    cairo_curve_to(cr, 58, 70, 36, 62, 36, 46);
    cairo_close_path(cr);
    fillInked(cr, lighten(c, 0.3), darken(c, 0.25), 8, 78, 3.5);
    cairo_move_to(cr, 42, 14);
    cairo_line_to(cr, 105, 14);
    cairo_line_to(cr, 105, 26);
    cairo_curve_to(cr, 84, 22, 64, 24, 42, 30);
    cairo_close_path(cr);
    setRgb(cr, hex(0xffffff), 0.35);
    cairo_fill(cr);
    if (state == 2) {
        // A small padlock at the shield's left, clear of the number.
        roundRect(cr, 14, 18, 16, 18, 7);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundRect(cr, 9, 28, 26, 22, 5);
        fillInked(cr, hex(0xd0d0d8), hex(0x8a8a98), 28, 50, 2);
    } else if (state == 0) {
        // A check mark on the left: cleared.
        cairo_move_to(cr, 10, 36);
        cairo_line_to(cr, 18, 46);
        cairo_line_to(cr, 32, 22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 8);
        cairo_stroke_preserve(cr);
        setRgb(cr, hex(0xb0ff90));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // Empty star sockets: the stars picture covers them once earned.
    for (int i = 0; i < 3; ++i) {
        starPath(cr, 25 + i * 28, 81, 11, 5, 5);
        setRgb(cr, hex(0x000000), 0.3);
        cairo_fill(cr);
    }
}

}  // namespace assetgen
