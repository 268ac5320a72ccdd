// The battlefield: panorama backgrounds in two halves, the rampart scenery, cannons and
// their firing sheets, and the squad marker.
#include <cmath>
#include <string>

#include "Catalog.h"

namespace assetgen {

namespace {

struct Theme {
    uint32_t skyTop, skyBottom, far, near, ground;
    bool stars;
    uint64_t seed;
};

// Draws the part of a 2070-wide panorama that starts at offset.
void panorama(cairo_t* cr, const Theme& t, double offset, int h) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb a = hex(t.skyTop), b = hex(t.skyBottom);
    cairo_pattern_add_color_stop_rgb(sky, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, b.r, b.g, b.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    cairo_translate(cr, -offset, 0);
    Rng rng(t.seed);
    if (t.stars) {
        for (int i = 0; i < 160; ++i) {
            double x = rng.range(0, 2070), y = rng.range(0, 300), r = rng.range(0.8, 2.2);
            ellipse(cr, x, y, r, r);
            setRgb(cr, hex(0xffffff), rng.range(0.4, 0.9));
            cairo_fill(cr);
        }
    } else {
        for (int i = 0; i < 7; ++i) {
            double x = rng.range(0, 2070), y = rng.range(40, 220);
            for (int k = 0; k < 4; ++k) {
                ellipse(cr, x + k * 34, y - (k % 2) * 14, 40, 26);
            }
            setRgb(cr, hex(0xffffff), 0.75);
            cairo_fill(cr);
        }
    }
    // Far mountains, near hills, ground band where heroes land (canvas y below about 90).
    for (int layer = 0; layer < 2; ++layer) {
        Rgb c = hex(layer == 0 ? t.far : t.near);
        double base = layer == 0 ? 430 : 500, amp = layer == 0 ? 120 : 50;
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= 2070; x += 10) {
            double y = base -
                       amp * (0.5 + 0.5 * std::sin(x * (layer == 0 ? 0.004 : 0.009) + layer)) -
                       amp * 0.3 * std::sin(x * 0.021 + 1.3 * layer);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, 2070, h);
        cairo_close_path(cr);
        fillInked(cr, lighten(c, 0.1), darken(c, 0.15), base - amp, h, 3);
    }
    cairo_rectangle(cr, -10, 548, 2090, h - 548 + 10);
    fillInked(cr, hex(t.ground), darken(hex(t.ground), 0.3), 548, h, 4);
    for (int i = 0; i < 90; ++i) {
        double x = rng.range(0, 2070), y = rng.range(556, 630);
        ellipse(cr, x, y, rng.range(6, 16), rng.range(3, 6));
        setRgb(cr, darken(hex(t.ground), 0.25), 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void addPanorama(Catalog& c, const std::string& stem, const Theme& t) {
    for (int half = 1; half <= 2; ++half) {
        double offset = half == 1 ? 0 : 1030;
        c.picture("assets/game_/hd", stem + "_" + std::to_string(half) + "-hd.jpg", 1040, 640,
                  [t, offset](cairo_t* cr, const Art&) { panorama(cr, t, offset, 640); });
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

}  // namespace

void addBattlefield(Catalog& c) {
    addPanorama(c, "gameBg1", {0x6ec6ff, 0xd8f2ff, 0x7aa8c8, 0x5fbf5a, 0x8a6a3a, false, 11});
    addPanorama(c, "gameBg2", {0xffb060, 0xffe8b0, 0xc88a50, 0xd8b060, 0xa8783a, false, 12});
    addPanorama(c, "gameBg3", {0x8ab8e8, 0xf0f8ff, 0xb0c8e0, 0xe8f0f8, 0x9aa8b8, false, 13});
    addPanorama(c, "gameBg4", {0x3a8ad0, 0xb0e0f0, 0x5a8a6a, 0x3a9a4a, 0x6a5030, false, 14});
    addPanorama(c, "gameBg_boss1", {0x300818, 0xa02818, 0x501820, 0x702818, 0x3a2020, true, 15});
    addPanorama(c, "challenge_gameBg1",
                {0x101840, 0x4a3a8a, 0x2a2a5a, 0x3a3a7a, 0x2a2a40, true, 21});
    addPanorama(c, "challenge_gameBg2",
                {0x003040, 0x20a0a0, 0x106060, 0x20806a, 0x204030, true, 22});
    addPanorama(c, "challenge_gameBg3",
                {0x401000, 0xe06020, 0x803010, 0xa04a10, 0x402010, true, 23});
    addPanorama(c, "challenge_gameBg4",
                {0x200020, 0x802060, 0x501040, 0x702050, 0x301020, true, 24});

    // Rampart where the squad lines up, with the sign that carries the player's name. The
    // battle places it at x = -904 once it has panned back, so picture x 944 is the canvas's
    // x 40: the wall stops there and leaves the cannon's bay open (its pivot at picture
    // (1004, 412), its barrel and the seated hero swinging over the bay), behind a parapet
    // that only hides the cannon's foot. The sign's dark board takes the name, centred on
    // picture (730, 31), light text on dark wood.
    c.picture("assets/game_/hd", "dino_1-hd.png", 1040, 480, [](cairo_t* cr, const Art&) {
        constexpr double kWallRight = 944, kWallTop = 270, kMerlonTop = 244;
        roundRect(cr, 560, kWallTop, kWallRight - 560, 240, 8);
        fillInked(cr, hex(0xb8a890), hex(0x786850), kWallTop, 480, 4);
        cairo_save(cr);
        cairo_rectangle(cr, 562, kWallTop + 2, kWallRight - 564, 210);
        cairo_clip(cr);
        for (int row = 0; row < 5; ++row) {
            for (int i = 0; i < 7; ++i) {
                roundRect(cr, 566 + i * 62 + (row % 2) * 30, 290 + row * 40, 56, 34, 6);
                fillFlat(cr, mix(hex(0xa89880), hex(0xc8b8a0), ((i + row) % 3) / 2.0), 2);
            }
        }
        cairo_restore(cr);
        // The wall's end: a shaded corner stone column.
        cairo_rectangle(cr, kWallRight - 18, kWallTop, 16, 210);
        setRgb(cr, hex(0x5a4c3a), 0.45);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            const double x = 562 + i * 64;
            roundRect(cr, x, kMerlonTop, 40, 34, 4);
            fillInked(cr, hex(0xc8b8a0), hex(0x988870), kMerlonTop, kMerlonTop + 34, 3);
        }
        roundRect(cr, kWallRight - 40, kMerlonTop, 40, 34, 4);
        fillInked(cr, hex(0xc8b8a0), hex(0x988870), kMerlonTop, kMerlonTop + 34, 3);
        // The parapet in front of the cannon's bay.
        roundRect(cr, kWallRight - 6, 454, 1050 - kWallRight, 30, 5);
        fillInked(cr, hex(0xb8a890), hex(0x8a7a62), 454, 480, 3);
        for (int i = 0; i < 2; ++i) {
            roundRect(cr, kWallRight + 4 + i * 50, 460, 42, 16, 4);
            fillFlat(cr, mix(hex(0xa89880), hex(0xc8b8a0), i * 0.5), 2);
        }
        // The sign on its post.
        roundRect(cr, 722, 60, 16, kMerlonTop - 56, 4);
        fillFlat(cr, hex(0x7a4a28), 3);
        roundRect(cr, 572, 2, 316, 62, 12);
        fillInked(cr, hex(0xd8a060), hex(0xa06830), 2, 64, 4);
        roundRect(cr, 580, 8, 300, 50, 9);
        fillFlat(cr, hex(0x4a2a14), 2);
    });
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
