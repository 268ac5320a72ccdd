// The battlefield: panorama backgrounds in two halves, the rampart scenery, cannons and
// their firing sheets, and the squad marker.
#include <algorithm>
#include <cmath>
#include <string>

#include "BattlePanorama.h"
#include "Catalog.h"

namespace assetgen {

namespace {

// The two halves of a battlefield: x 0..1040 and 1030..2070 of its panorama, overlapping by
// the 10 units the battle lays them over each other.
void addPanorama(Catalog& c, size_t index) {
    const std::string& stem = battlefields()[index].stem;
    for (int half = 1; half <= 2; ++half) {
        double offset = half == 1 ? 0 : 1030;
        c.picture(
            "assets/game_/hd", stem + "_" + std::to_string(half) + "-hd.jpg", 1040, 640,
            [index, offset](cairo_t* cr, const Art&) { drawPanorama(cr, index, offset, 640); });
    }
}

const uint32_t kCannonColour[4] = {0xb07a40, 0x6a7a8a, 0xe0b030, 0x9a50e0};

// The barrel points right from the pivot at (78.5, 110) of a 157 x 157 frame.
void cannon(cairo_t* cr, int type, double recoil, double flash) {
    Rgb c = hex(kCannonColour[type]);
    cairo_save(cr);
    cairo_translate(cr, 78.5 - recoil, 110);
    if (flash > 0) {
        starPath(cr, 92 + recoil, 0, 40 * flash + 10, 16 * flash + 6, 9, 0);
        fillInked(cr, hex(0xfff8a0), hex(0xff8020), -40, 40, 3);
    }
    cairo_move_to(cr, -30, -26);
    cairo_line_to(cr, 70, -20 - type * 1.5);
    cairo_line_to(cr, 70, 20 + type * 1.5);
    cairo_line_to(cr, -30, 26);
    cairo_close_path(cr);
    fillInked(cr, lighten(c, 0.35), darken(c, 0.35), -26, 26, 4);
    roundRect(cr, 62, -26 - type * 1.5, 18, 52 + type * 3, 5);
    fillInked(cr, lighten(c, 0.2), darken(c, 0.4), -26, 26, 4);
    for (int i = 0; i < 2; ++i) {
        roundRect(cr, 4 + i * 30, -25, 8, 50, 3);
        fillFlat(cr, darken(c, 0.3), 2);
    }
    ellipse(cr, -30, 0, 30, 30);
    fillInked(cr, lighten(c, 0.2), darken(c, 0.4), -30, 30, 4);
    starPath(cr, -30, 0, 14, 6, type + 3);
    fillFlat(cr, type == 2 ? hex(0xffffff) : hex(0xffd23a), 2);
    cairo_restore(cr);
}

// A course of stones across [x0, x1) between rows y0 and y1; round marks a tower, whose
// joints close up toward its edges.
void stoneCourses(cairo_t* cr, double x0, double x1, double y0, double y1, bool round,
                  uint64_t seed) {
    Rng rng(seed);
    const double course = 26;
    for (int row = 0; y0 + row * course < y1; ++row) {
        const double y = y0 + row * course;
        double x = x0 - (row % 2) * 22;
        while (x < x1) {
            double w = rng.range(38, 54);
            if (round) {
                const double t = std::min(1.0, std::abs((x + w / 2 - x0) / (x1 - x0) * 2 - 1));
                w = std::max(10.0, w * (1 - 0.55 * t * t));
            }
            const double l = std::max(x, x0) + 1.5, r = std::min(x + w, x1) - 1.5;
            if (r - l > 3) {
                roundRect(cr, l, y + 1.5, r - l, course - 3, 4);
                setRgb(cr, hex(0xfff4dc), rng.range(0.04, 0.16));
                cairo_fill_preserve(cr);
                setRgb(cr, hex(0x3a2c20), 0.35);
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            x += w;
        }
    }
}

// A wall face lit from the upper left: for a tower, a cylinder lit on its left.
void wallFace(cairo_t* cr, double x, double y, double w, double h, bool round) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* p = round ? cairo_pattern_create_linear(x, 0, x + w, 0)
                               : cairo_pattern_create_linear(0, y, 0, y + h);
    if (round) {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.72, 0.66, 0.56);
        cairo_pattern_add_color_stop_rgb(p, 0.3, 0.86, 0.8, 0.68);
        cairo_pattern_add_color_stop_rgb(p, 0.75, 0.6, 0.54, 0.45);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.4, 0.35, 0.3);
    } else {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.8, 0.74, 0.63);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.52, 0.46, 0.38);
    }
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, ink());
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// Battlements across [x0, x1): merlons on a corbelled walk, lit from the upper left.
void battlements(cairo_t* cr, double x0, double x1, double top, double walk) {
    // The corbels under the walk throw a shadow on the wall.
    cairo_rectangle(cr, x0 + 2, walk + 16, x1 - x0 - 4, 10);
    setRgb(cr, hex(0x1a1208), 0.3);
    cairo_fill(cr);
    for (double x = x0 + 6; x < x1 - 8; x += 20) {
        cairo_move_to(cr, x, walk + 8);
        cairo_line_to(cr, x + 12, walk + 8);
        cairo_line_to(cr, x + 9, walk + 20);
        cairo_line_to(cr, x + 3, walk + 20);
        cairo_close_path(cr);
        fillInked(cr, hex(0xc8bca4), hex(0x8a7e68), walk + 8, walk + 20, 2);
    }
    roundRect(cr, x0 - 4, walk - 6, x1 - x0 + 8, 16, 4);
    fillInked(cr, hex(0xd8ccb4), hex(0x9a8e78), walk - 6, walk + 10, 3);
    const double mw = 30, gap = 20;
    for (double x = x0; x + mw <= x1 + 0.5; x += mw + gap) {
        roundRect(cr, x, top, mw, walk - top, 4);
        fillInked(cr, hex(0xddd2bc), hex(0xa09480), top, walk, 3);
        roundRect(cr, x + 3, top + 3, 8, walk - top - 6, 2);
        setRgb(cr, hex(0xffffff), 0.18);
        cairo_fill(cr);
    }
}

void banner(cairo_t* cr, double cx, double top, double w, double h, Rgb c) {
    cairo_move_to(cr, cx - w / 2, top);
    cairo_line_to(cr, cx + w / 2, top);
    cairo_line_to(cr, cx + w / 2, top + h);
    cairo_line_to(cr, cx, top + h - w * 0.35);
    cairo_line_to(cr, cx - w / 2, top + h);
    cairo_close_path(cr);
    fillLit(cr, c, cx, top + h * 0.4, h * 0.5, 3);
    starPath(cr, cx, top + h * 0.38, w * 0.28, w * 0.12, 5);
    fillFlat(cr, hex(0xffd23a), 2);
    roundRect(cr, cx - w / 2 - 4, top - 4, w + 8, 8, 3);
    fillFlat(cr, hex(0x7a4a28), 2);
}

void drawCastle(cairo_t* cr) {
    constexpr double kRight = 944, kWalk = 236, kMerlon = 212, kFoot = 480;
    constexpr double kTowerL = 850, kKeepL = 560, kKeepR = 652;
    // The keep at the left, taller, with a pointed roof.
    wallFace(cr, kKeepL, 120, kKeepR - kKeepL, kFoot - 120, false);
    stoneCourses(cr, kKeepL + 2, kKeepR - 2, 124, kFoot, false, 31);
    battlements(cr, kKeepL - 4, kKeepR + 4, 96, 120);
    cairo_move_to(cr, kKeepL + 6, 96);
    cairo_line_to(cr, (kKeepL + kKeepR) / 2, 8);
    cairo_line_to(cr, kKeepR - 6, 96);
    cairo_close_path(cr);
    fillLit(cr, hex(0xb84a3a), kKeepL + 30, 60, 50, 4);
    roundRect(cr, (kKeepL + kKeepR) / 2 - 9, 170, 18, 40, 9);
    fillFlat(cr, hex(0x2a1e18), 2.5);
    // The curtain wall between keep and tower.
    wallFace(cr, kKeepR, kWalk + 10, kTowerL - kKeepR, kFoot - kWalk - 10, false);
    stoneCourses(cr, kKeepR + 2, kTowerL, kWalk + 30, kFoot, false, 32);
    battlements(cr, kKeepR, kTowerL, kMerlon + 6, kWalk + 6);
    // The gate of the curtain wall.
    cairo_new_path(cr);
    cairo_arc(cr, 760, 404, 34, M_PI, 2 * M_PI);
    cairo_line_to(cr, 794, kFoot);
    cairo_line_to(cr, 726, kFoot);
    cairo_close_path(cr);
    fillInked(cr, hex(0x4a3424), hex(0x24160c), 370, kFoot, 4);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 736 + i * 16, 378);
        cairo_line_to(cr, 736 + i * 16, kFoot);
    }
    setRgb(cr, hex(0x8a8a90));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    banner(cr, 690, kWalk + 34, 34, 86, hex(0x3d7ae0));
    banner(cr, 830, kWalk + 34, 34, 86, hex(0xe04848));
    // The round corner tower the battle shows, its foot flaring out.
    wallFace(cr, kTowerL, kWalk + 8, kRight - kTowerL, kFoot - kWalk - 8, true);
    stoneCourses(cr, kTowerL + 2, kRight - 2, kWalk + 30, kFoot, true, 33);
    cairo_move_to(cr, kTowerL - 6, kFoot);
    cairo_line_to(cr, kTowerL, kFoot - 46);
    cairo_line_to(cr, kRight, kFoot - 46);
    cairo_line_to(cr, kRight + 4, kFoot);
    cairo_close_path(cr);
    fillInked(cr, hex(0xa89a84), hex(0x6a5e4c), kFoot - 46, kFoot, 3);
    // An arrow slit and a shield on the tower's face.
    roundRect(cr, 916, 350, 10, 44, 5);
    fillFlat(cr, hex(0x1a120c), 2);
    cairo_move_to(cr, 904, 284);
    cairo_line_to(cr, 938, 284);
    cairo_line_to(cr, 938, 300);
    cairo_curve_to(cr, 938, 314, 926, 320, 921, 324);
    cairo_curve_to(cr, 916, 320, 904, 314, 904, 300);
    cairo_close_path(cr);
    fillLit(cr, hex(0xe04848), 915, 294, 20, 3);
    starPath(cr, 921, 300, 8, 3.5, 5);
    fillFlat(cr, hex(0xffd23a), 1.5);
    // A pennant on a pole above the tower, flying toward the field high over the squad's
    // heads.
    roundRect(cr, 908, 40, 5, kMerlon - 38, 2.5);
    fillLit(cr, hex(0x7a4a28), 910, 100, 8, 2);
    cairo_move_to(cr, 913, 42);
    cairo_curve_to(cr, 940, 36, 960, 50, 990, 52);
    cairo_curve_to(cr, 962, 62, 940, 66, 913, 72);
    cairo_close_path(cr);
    fillLit(cr, hex(0x3d7ae0), 930, 52, 30, 3);
    battlements(cr, kTowerL - 8, kRight + 2, kMerlon, kWalk);
    // Ivy climbing the tower's shaded side.
    Rng rng(34);
    for (int i = 0; i < 26; ++i) {
        const double x = rng.range(kTowerL + 6, kTowerL + 40),
                     y = rng.range(kWalk + 60, kFoot - 50);
        ellipse(cr, x, y, rng.range(4, 7), rng.range(3, 5));
        setRgb(cr, mix(hex(0x3a7a30), hex(0x5aa040), rng.uniform()), 0.9);
        cairo_fill(cr);
    }
    // The parapet in front of the cannon's bay.
    roundRect(cr, kRight - 6, 454, 1050 - kRight, 30, 5);
    fillInked(cr, hex(0xb8a890), hex(0x8a7a62), 454, 480, 3);
    for (int i = 0; i < 2; ++i) {
        roundRect(cr, kRight + 4 + i * 50, 460, 42, 16, 4);
        fillFlat(cr, mix(hex(0xa89880), hex(0xc8b8a0), i * 0.5), 2);
    }
    // The sign on its post.
    roundRect(cr, 722, 60, 16, kMerlon - 56, 4);
    fillLit(cr, hex(0x7a4a28), 728, 130, 20, 3);
    roundRect(cr, 572, 2, 316, 62, 12);
    fillLit(cr, hex(0xc88a50), 700, 20, 160, 4);
    roundRect(cr, 580, 8, 300, 50, 9);
    fillFlat(cr, hex(0x4a2a14), 2);
}

}  // namespace

void addBattlefield(Catalog& c) {
    for (size_t i = 0; i < battlefields().size(); ++i)
        addPanorama(c, i);

    // The castle where the squad lines up, with the sign that carries the player's name. The
    // battle places it at x = -904 once it has panned back, so picture x 944 is the canvas's
    // x 40: the castle stops there and leaves the cannon's bay open (its pivot at picture
    // (1004, 412), its barrel and the seated hero swinging over the bay), behind a parapet
    // that only hides the cannon's foot. The squad stands at canvas y 346, its feet about
    // picture row 242: the walk behind the battlements. What the battle shows of the castle
    // is its round corner tower; the inn's view shows the keep and the curtain wall too. The
    // sign's dark board takes the name, centred on picture (730, 31).
    c.picture("assets/game_/hd", "dino_1-hd.png", 1040, 480,
              [](cairo_t* cr, const Art&) { drawCastle(cr); });
    // Six frames of a bouncing arrow that marks the next place in the squad.
    c.picture("assets/game_/UI", "dino_position-hd.png", 156, 38, [](cairo_t* cr, const Art&) {
        for (int i = 0; i < 6; ++i) {
            double dy = 6 * std::sin(i * M_PI / 3);
            cairo_move_to(cr, i * 26 + 4, 8 + dy);
            cairo_line_to(cr, i * 26 + 22, 8 + dy);
            cairo_line_to(cr, i * 26 + 13, 30 + dy);
            cairo_close_path(cr);
            fillInked(cr, hex(0xfff060), hex(0xffa020), 8, 30, 2.5);
        }
    });
    c.picture("assets/game_/hd", "cannon_fire-hd.png", 120, 120, [](cairo_t* cr, const Art&) {
        starPath(cr, 60, 60, 56, 24, 10, 0);
        fillInked(cr, hex(0xffffc0), hex(0xff7020), 4, 116, 3);
        starPath(cr, 60, 60, 30, 14, 8, 20);
        fillFlat(cr, hex(0xffffff), 0);
    });
    for (int t = 0; t <= 3; ++t) {
        c.picture("assets/game_/hd", "cannon_" + std::to_string(t) + "-hd.png", 157, 157,
                  [t](cairo_t* cr, const Art&) { cannon(cr, t, 0, 0); });
        c.picture("assets/game_/hd", "cannon_ani_" + std::to_string(t) + "-hd.png", 785, 157,
                  [t](cairo_t* cr, const Art&) {
                      const double recoil[5] = {0, 14, 10, 5, 2}, flash[5] = {0, 1, 0.6, 0.3, 0};
                      for (int i = 0; i < 5; ++i) {
                          cairo_save(cr);
                          cairo_rectangle(cr, i * 157, 0, 157, 157);
                          cairo_clip(cr);
                          cairo_translate(cr, i * 157, 0);
                          cannon(cr, t, recoil[i], flash[i]);
                          cairo_restore(cr);
                      }
                  });
        c.picture("assets/shop/itemshop", "itemShop_cannon_" + std::to_string(t) + "-hd.png", 200,
                  160, [t](cairo_t* cr, const Art&) {
                      // The whole cannon, centred and aimed a little upwards, on its wheel.
                      cairo_save(cr);
                      cairo_translate(cr, 104, 74);
                      cairo_rotate(cr, -0.35);
                      cairo_translate(cr, -88.5, -110);
                      cannon(cr, t, 0, 0);
                      cairo_restore(cr);
                      ellipse(cr, 78, 118, 26, 26);
                      fillInked(cr, hex(0xa0703a), hex(0x5a3a18), 92, 144, 4);
                      ellipse(cr, 78, 118, 8, 8);
                      fillFlat(cr, hex(0x3a2410), 2);
                  });
    }
}

}  // namespace assetgen
