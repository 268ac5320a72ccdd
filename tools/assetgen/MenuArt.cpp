#include "MenuArt.h"

#include <cmath>

#include "Icons.h"
#include "Widgets.h"

namespace assetgen {

namespace {

constexpr double kW = 960, kH = 640;
// The sun stands at the upper left of every outdoor backdrop: the same side the figures and
// buttons take their highlights from.
constexpr double kSunX = 130, kSunY = 96;

void vertical(cairo_t* cr, double y0, double y1, Rgb a, Rgb b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void sky(cairo_t* cr, Rgb top, Rgb horizon, double horizonY) {
    cairo_rectangle(cr, 0, 0, kW, kH);
    vertical(cr, 0, horizonY, top, horizon);
}

void sunGlow(cairo_t* cr, Rgb glow, double radius, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(kSunX, kSunY, 0, kSunX, kSunY, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, glow.r, glow.g, glow.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, glow.r, glow.g, glow.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// A rolling ridge between baseY +- amp, filled with a gradient and lit along its top edge.
void ridge(cairo_t* cr, double baseY, double amp, double freq, double phase, Rgb top, Rgb bottom,
           double rimAlpha) {
    cairo_move_to(cr, 0, kH);
    for (int x = 0; x <= 960; x += 8) {
        double y = baseY - amp * (0.6 * std::sin(x * freq + phase) +
                                  0.4 * std::sin(x * freq * 2.3 + phase * 1.7));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, kW, kH);
    cairo_close_path(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    vertical(cr, baseY - amp, kH, top, bottom);
    if (rimAlpha > 0) {
        cairo_append_path(cr, path);
        setRgb(cr, lighten(top, 0.5), rimAlpha);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_path_destroy(path);
}

void cloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    for (int i = 0; i < 4; ++i) {
        ellipse(cr, cx + (i - 1.5) * 26 * s, cy - (i % 2) * 12 * s, 30 * s, 20 * s);
    }
    setRgb(cr, hex(0xffffff), alpha);
    cairo_fill(cr);
    // The underside takes the shade: the light comes from above.
    ellipse(cr, cx, cy + 10 * s, 62 * s, 9 * s);
    setRgb(cr, hex(0xb8c8e0), alpha * 0.5);
    cairo_fill(cr);
}

void tree(cairo_t* cr, double x, double baseY, double s, Rgb leaf) {
    cairo_rectangle(cr, x - 3 * s, baseY - 14 * s, 6 * s, 14 * s);
    setRgb(cr, hex(0x6a4424));
    cairo_fill(cr);
    ellipse(cr, x, baseY - 28 * s, 16 * s, 20 * s);
    setRgb(cr, leaf);
    cairo_fill(cr);
    ellipse(cr, x - 5 * s, baseY - 34 * s, 8 * s, 9 * s);
    setRgb(cr, lighten(leaf, 0.25));
    cairo_fill(cr);
}

void house(cairo_t* cr, double x, double baseY, double s, Rgb wall, Rgb roof) {
    cairo_rectangle(cr, x, baseY - 24 * s, 34 * s, 24 * s);
    fillInked(cr, lighten(wall, 0.1), darken(wall, 0.15), baseY - 24 * s, baseY, 2);
    cairo_move_to(cr, x - 5 * s, baseY - 22 * s);
    cairo_line_to(cr, x + 17 * s, baseY - 42 * s);
    cairo_line_to(cr, x + 39 * s, baseY - 22 * s);
    cairo_close_path(cr);
    fillInked(cr, lighten(roof, 0.15), darken(roof, 0.15), baseY - 42 * s, baseY - 22 * s, 2);
    cairo_rectangle(cr, x + 12 * s, baseY - 12 * s, 9 * s, 12 * s);
    setRgb(cr, hex(0x5a3418));
    cairo_fill(cr);
    cairo_rectangle(cr, x + 25 * s, baseY - 19 * s, 6 * s, 6 * s);
    setRgb(cr, hex(0xffe890));
    cairo_fill(cr);
}

// Flecks in one fill at one strength, unlike Draw's speckle whose grains vary in alpha.
void flecks(cairo_t* cr, Rng& rng, double x0, double y0, double w, double h, int n, Rgb c,
            double alpha, double size) {
    for (int i = 0; i < n; ++i) {
        ellipse(cr, x0 + rng.range(0, w), y0 + rng.range(0, h), size * rng.range(0.5, 1.2),
                size * rng.range(0.3, 0.7));
    }
    setRgb(cr, c, alpha);
    cairo_fill(cr);
}

void vignette(cairo_t* cr, double alpha) {
    cairo_pattern_t* v =
        cairo_pattern_create_radial(kW * 0.45, kH * 0.42, kH * 0.35, kW * 0.5, kH * 0.5, kW * 0.72);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.08, 0.04, 0.02, alpha);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// Planks of wood, vertical or horizontal, with grain and a lit edge on the upper-left side.
void planks(cairo_t* cr, Rng& rng, double x, double y, double w, double h, double plank,
            bool vertical_, Rgb base) {
    int n = static_cast<int>(std::ceil((vertical_ ? w : h) / plank));
    for (int i = 0; i < n; ++i) {
        Rgb c = mix(base, darken(base, 0.25), rng.range(0, 1) * 0.6);
        double px = vertical_ ? x + i * plank : x, py = vertical_ ? y : y + i * plank;
        double pw = vertical_ ? plank : w, ph = vertical_ ? h : plank;
        cairo_rectangle(cr, px, py, pw, ph);
        setRgb(cr, c);
        cairo_fill(cr);
        for (int g = 0; g < 6; ++g) {
            double o = rng.range(0.15, 0.85);
            if (vertical_) {
                cairo_move_to(cr, px + pw * o, py);
                cairo_curve_to(cr, px + pw * (o + 0.08), py + ph * 0.3, px + pw * (o - 0.08),
                               py + ph * 0.7, px + pw * o, py + ph);
            } else {
                cairo_move_to(cr, px, py + ph * o);
                cairo_curve_to(cr, px + pw * 0.3, py + ph * (o + 0.1), px + pw * 0.7,
                               py + ph * (o - 0.1), px + pw, py + ph * o);
            }
        }
        setRgb(cr, darken(c, 0.3), 0.35);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_rectangle(cr, px, py, vertical_ ? 2.5 : pw, vertical_ ? ph : 2.5);
        setRgb(cr, lighten(c, 0.35), 0.6);
        cairo_fill(cr);
        cairo_rectangle(cr, vertical_ ? px + pw - 2.5 : px, vertical_ ? py : py + ph - 2.5,
                        vertical_ ? 2.5 : pw, vertical_ ? ph : 2.5);
        setRgb(cr, darken(c, 0.5), 0.8);
        cairo_fill(cr);
    }
}

// Light falling in from the upper left through a window.
void lightShafts(cairo_t* cr, double alpha) {
    cairo_save(cr);
    for (int i = 0; i < 3; ++i) {
        double x0 = 40 + i * 70;
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 + 46, 0);
        cairo_line_to(cr, x0 + 520, kH);
        cairo_line_to(cr, x0 + 380, kH);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 500, kH);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.75, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.75, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void village(cairo_t* cr, Rng& rng) {
    sky(cr, hex(0x5aaef0), hex(0xfde6b8), 430);
    sunGlow(cr, hex(0xfff4c0), 420, 0.9);
    ellipse(cr, kSunX, kSunY, 46, 46);
    setRgb(cr, hex(0xfffbe8));
    cairo_fill(cr);
    cloud(cr, 420, 150, 1.2, 0.85);
    cloud(cr, 760, 90, 1.0, 0.8);
    cloud(cr, 610, 230, 0.7, 0.6);
    // Three distances: far blue mountains, the village's green hill, the near meadow.
    Rgb haze = hex(0xd8e4f0);
    cairo_move_to(cr, 0, 430);
    const double peaks[][2] = {{0, 380},   {90, 330},  {180, 372}, {290, 300}, {400, 360},
                               {520, 316}, {640, 368}, {760, 310}, {880, 350}, {960, 330}};
    for (const auto& p : peaks)
        cairo_line_to(cr, p[0], p[1]);
    cairo_line_to(cr, kW, 460);
    cairo_line_to(cr, 0, 460);
    cairo_close_path(cr);
    vertical(cr, 300, 460, mix(hex(0x7a90c0), haze, 0.45), mix(hex(0x9ab0d0), haze, 0.6));
    ridge(cr, 440, 26, 0.006, 1.3, mix(hex(0x78b860), haze, 0.35), hex(0x5a9a48), 0.5);
    for (int i = 0; i < 7; ++i) {
        double x = 520 + i * 56 + rng.range(-8, 8);
        house(cr, x, 452 + 14 * std::sin(x * 0.01), 0.9, hex(0xf4e0c0),
              i % 2 ? hex(0xc85a3a) : hex(0xa04a50));
    }
    for (int i = 0; i < 10; ++i)
        tree(cr, 40 + i * 48 + rng.range(-10, 10), 462, 0.8, hex(0x3f8a3a));
    ridge(cr, 540, 30, 0.005, 4.0, hex(0x7cc850), hex(0x4a9a32), 0.6);
    flecks(cr, rng, 0, 520, 960, 120, 160, hex(0x2f7a26), 0.5, 4);
    flecks(cr, rng, 0, 520, 960, 120, 80, hex(0xd8f090), 0.5, 3);
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(0, 960), y = rng.range(560, 636);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, x + k * 4, y);
            cairo_line_to(cr, x + k * 4 - 3 + k * 3, y - 10);
        }
    }
    setRgb(cr, hex(0x3a8a2a), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void mapTable(cairo_t* cr, Rng& rng) {
    planks(cr, rng, 0, 0, kW, kH, 92, false, hex(0x8a5a32));
    sunGlow(cr, hex(0xffe0a0), 700, 0.35);
    // A compass rose at the lower left and the corner of a rolled chart at the top right.
    cairo_save(cr);
    cairo_translate(cr, 56, 600);
    for (int i = 0; i < 8; ++i) {
        double r = i % 2 ? 18 : 34;
        double a = i * M_PI / 4 - M_PI / 2;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, r * std::cos(a - 0.25), r * std::sin(a - 0.25));
        cairo_line_to(cr, (r + 6) * std::cos(a), (r + 6) * std::sin(a));
        cairo_close_path(cr);
    }
    fillInked(cr, hex(0xfff0c0), hex(0xc89850), -40, 40, 2);
    cairo_restore(cr);
    vignette(cr, 0.55);
}

void shopHall(cairo_t* cr, Rng& rng) {
    planks(cr, rng, 0, 0, kW, 500, 64, true, hex(0xa86a3a));
    // Shelves along the wall with jars and sacks, then the floor.
    for (int s = 0; s < 2; ++s) {
        double y = 190 + s * 170;
        cairo_rectangle(cr, 0, y, kW, 16);
        fillInked(cr, hex(0x7a4a24), hex(0x4a2810), y, y + 16, 2);
        cairo_rectangle(cr, 0, y + 16, kW, 10);
        setRgb(cr, hex(0x000000), 0.25);
        cairo_fill(cr);
        for (int i = 0; i < 16; ++i) {
            double x = 20 + i * 60 + rng.range(-8, 8);
            double h = rng.range(26, 48);
            Rgb c = hsv(rng.range(0, 360), 0.45, 0.8);
            roundRect(cr, x, y - h, 30, h, 8);
            fillInked(cr, lighten(c, 0.2), darken(c, 0.25), y - h, y, 2);
            roundRect(cr, x + 5, y - h + 4, 6, h - 10, 3);
            setRgb(cr, hex(0xffffff), 0.35);
            cairo_fill(cr);
        }
    }
    planks(cr, rng, 0, 500, kW, 140, 28, false, hex(0x7a4a28));
    lightShafts(cr, 0.22);
    vignette(cr, 0.5);
}

void noticeBoard(cairo_t* cr, Rng& rng) {
    // A stone wall of offset blocks, lit from the upper left.
    cairo_rectangle(cr, 0, 0, kW, kH);
    setRgb(cr, hex(0x8a8070));
    cairo_fill(cr);
    for (int row = 0; row < 14; ++row) {
        double y = row * 48, off = (row % 2) * 45;
        for (int i = -1; i < 12; ++i) {
            double x = off + i * 90;
            Rgb c = mix(hex(0xb0a48c), hex(0x8a7e68), rng.uniform());
            roundRect(cr, x + 2, y + 2, 86, 44, 6);
            vertical(cr, y, y + 48, lighten(c, 0.12), darken(c, 0.1));
            cairo_move_to(cr, x + 4, y + 44);
            cairo_line_to(cr, x + 4, y + 4);
            cairo_line_to(cr, x + 86, y + 4);
            setRgb(cr, hex(0xffffff), 0.25);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    // The wooden board the quest notes hang on.
    roundRect(cr, 30, 36, 900, 590, 20);
    fillInked(cr, hex(0x8a5a30), hex(0x5a3418), 36, 626, 4);
    roundRect(cr, 46, 52, 868, 558, 12);
    setRgb(cr, hex(0xc89a60));
    cairo_fill(cr);
    flecks(cr, rng, 46, 52, 868, 558, 500, hex(0x8a6030), 0.35, 2.5);
    flecks(cr, rng, 46, 52, 868, 558, 300, hex(0xf0d0a0), 0.3, 2);
    sunGlow(cr, hex(0xfff0c0), 600, 0.3);
    vignette(cr, 0.45);
}

void arena(cairo_t* cr, Rng& rng) {
    sky(cr, hex(0x2a1a58), hex(0xf08a5a), 420);
    sunGlow(cr, hex(0xffc080), 500, 0.55);
    for (int i = 0; i < 50; ++i) {
        ellipse(cr, rng.range(0, 960), rng.range(0, 220), 1.4, 1.4);
    }
    setRgb(cr, hex(0xffffff), 0.7);
    cairo_fill(cr);
    // The arena's tiers of arches, far tier hazier than the near one.
    for (int tier = 0; tier < 2; ++tier) {
        double top = 330 + tier * 80, h = 150;
        Rgb wall = tier == 0 ? hex(0x7a5a7a) : hex(0x5a3a5a);
        cairo_rectangle(cr, 0, top, kW, h);
        vertical(cr, top, top + h, lighten(wall, 0.15), darken(wall, 0.2));
        for (int i = 0; i < 14; ++i) {
            double x = i * 72 + tier * 36 - 20;
            cairo_move_to(cr, x + 12, top + h * 0.85);
            cairo_line_to(cr, x + 12, top + 36);
            cairo_arc(cr, x + 36, top + 36, 24, M_PI, 2 * M_PI);
            cairo_line_to(cr, x + 60, top + h * 0.85);
            cairo_close_path(cr);
            setRgb(cr, darken(wall, 0.55));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, top, kW, 8);
        setRgb(cr, lighten(wall, 0.4));
        cairo_fill(cr);
    }
    // Pennants along the rim.
    for (int i = 0; i < 12; ++i) {
        double x = 40 + i * 80;
        cairo_move_to(cr, x, 300);
        cairo_line_to(cr, x, 332);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, x, 300);
        cairo_line_to(cr, x + 24, 307);
        cairo_line_to(cr, x, 314);
        cairo_close_path(cr);
        setRgb(cr, i % 2 ? hex(0xf0c040) : hex(0xe04a3a));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 560, kW, 80);
    vertical(cr, 560, 640, hex(0xc8985a), hex(0x8a6030));
    flecks(cr, rng, 0, 560, 960, 80, 200, hex(0x6a4420), 0.4, 2.5);
    vignette(cr, 0.5);
}

void study(cairo_t* cr, Rng& rng) {
    cairo_rectangle(cr, 0, 0, kW, kH);
    vertical(cr, 0, kH, hex(0x5a6a8a), hex(0x3a4868));
    // Wallpaper stripes, a window at the upper left, wainscot below.
    for (int i = 0; i < 24; ++i) {
        cairo_rectangle(cr, i * 40, 0, 14, 470);
    }
    setRgb(cr, hex(0xffffff), 0.05);
    cairo_fill(cr);
    roundRect(cr, 36, 40, 170, 220, 80);
    fillInked(cr, hex(0xbfe4ff), hex(0xfff0c8), 40, 260, 6);
    cairo_move_to(cr, 121, 40);
    cairo_line_to(cr, 121, 260);
    cairo_move_to(cr, 36, 150);
    cairo_line_to(cr, 206, 150);
    setRgb(cr, hex(0x5a3418));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    lightShafts(cr, 0.18);
    planks(cr, rng, 0, 470, kW, 170, 170, false, hex(0x6a4426));
    cairo_rectangle(cr, 0, 462, kW, 14);
    fillInked(cr, hex(0x9a6a3a), hex(0x6a4426), 462, 476, 2);
    // Books on a shelf at the right.
    for (int i = 0; i < 14; ++i) {
        double x = 740 + i * 15, h = rng.range(50, 70);
        cairo_rectangle(cr, x, 200 - h, 13, h);
        Rgb c = hsv(rng.range(0, 360), 0.5, 0.65);
        fillInked(cr, lighten(c, 0.15), darken(c, 0.2), 200 - h, 200, 1.5);
    }
    cairo_rectangle(cr, 730, 200, 230, 12);
    fillInked(cr, hex(0x8a5a30), hex(0x5a3418), 200, 212, 2);
    vignette(cr, 0.45);
}

void night(cairo_t* cr, Rng& rng) {
    sky(cr, hex(0x0e1030), hex(0x3a3a7a), 520);
    for (int i = 0; i < 140; ++i) {
        double r = rng.range(0.6, 2.0);
        ellipse(cr, rng.range(0, 960), rng.range(0, 480), r, r);
        setRgb(cr, hex(0xffffff), rng.range(0.3, 0.9));
        cairo_fill(cr);
    }
    // The moon at the upper left, where the light of the day scenes comes from.
    sunGlow(cr, hex(0xd0d8ff), 260, 0.5);
    ellipse(cr, kSunX, kSunY, 40, 40);
    setRgb(cr, hex(0xf4f4ff));
    cairo_fill(cr);
    ellipse(cr, kSunX + 14, kSunY - 8, 34, 34);
    setRgb(cr, hex(0x1a1c44));
    cairo_fill(cr);
    ridge(cr, 520, 30, 0.006, 2.0, hex(0x2a2a5a), hex(0x1a1a3a), 0.3);
    ridge(cr, 580, 24, 0.008, 5.0, hex(0x18183a), hex(0x0e0e24), 0.2);
    // A sleeping village on the near hill, a lit window in each house.
    for (int i = 0; i < 6; ++i) {
        double x = 560 + i * 60, base = 584 - 4 * (i % 3);
        cairo_rectangle(cr, x, base - 30, 30, 34);
        cairo_move_to(cr, x - 5, base - 28);
        cairo_line_to(cr, x + 15, base - 46);
        cairo_line_to(cr, x + 35, base - 28);
        cairo_close_path(cr);
        setRgb(cr, hex(0x0a0a1e));
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {
        double x = 560 + i * 60;
        cairo_rectangle(cr, x + 10, 560 - 4 * (i % 3), 8, 8);
    }
    setRgb(cr, hex(0xffe080), 0.9);
    cairo_fill(cr);
}

}  // namespace

void drawBackdrop(cairo_t* cr, Backdrop kind, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    switch (kind) {
        case Backdrop::Village:
            village(cr, rng);
            break;
        case Backdrop::MapTable:
            mapTable(cr, rng);
            break;
        case Backdrop::ShopHall:
            shopHall(cr, rng);
            break;
        case Backdrop::NoticeBoard:
            noticeBoard(cr, rng);
            break;
        case Backdrop::Arena:
            arena(cr, rng);
            break;
        case Backdrop::Study:
            study(cr, rng);
            break;
        case Backdrop::Night:
            night(cr, rng);
            break;
    }
    cairo_restore(cr);
}

void drawBackdropScene(cairo_t* cr, const Art& art, Backdrop kind, const std::string& title,
                       bool korean, uint64_t seed) {
    drawBackdrop(cr, kind, seed);
    if (title.empty())
        return;
    roundRect(cr, 286, 20, 400, 64, 20);
    setRgb(cr, hex(0x000000), 0.3);
    cairo_fill(cr);
    roundRect(cr, 280, 14, 400, 64, 20);
    fillInked(cr, hex(0xffd060), hex(0xe09020), 14, 78, 4);
    gloss(cr, 280, 14, 400, 64, 20);
    TextStyle s;
    s.outlineWidth = 3.5;
    s.bottom = hex(0xfff0c0);
    text(cr, korean ? art.korean() : art.serif(), 36, title, 480, 46, s, 370);
}

void backdropScene(Catalog& c, const std::string& dir, const std::string& name, Backdrop kind,
                   const std::string& title, uint64_t seed) {
    bool korean = name.find("_kr") != std::string::npos;
    c.picture(dir, name, 960, 640, [=](cairo_t* cr, const Art& art) {
        drawBackdropScene(cr, art, kind, title, korean, seed);
    });
}

void powerIcon(cairo_t* cr, double cx, double cy, double r) {
    // A sword pointing up and right: blade, guard, grip.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, M_PI / 4);
    cairo_move_to(cr, -r * 0.18, r * 0.35);
    cairo_line_to(cr, -r * 0.18, -r * 0.8);
    cairo_line_to(cr, 0, -r * 1.05);
    cairo_line_to(cr, r * 0.18, -r * 0.8);
    cairo_line_to(cr, r * 0.18, r * 0.35);
    cairo_close_path(cr);
    fillInked(cr, hex(0xffffff), hex(0xa8b8d0), -r, r * 0.35, std::max(1.5, r * 0.14));
    roundRect(cr, -r * 0.55, r * 0.3, r * 1.1, r * 0.26, r * 0.1);
    fillInked(cr, hex(0xffd060), hex(0xc07010), r * 0.3, r * 0.56, std::max(1.5, r * 0.12));
    roundRect(cr, -r * 0.13, r * 0.56, r * 0.26, r * 0.45, r * 0.1);
    fillInked(cr, hex(0xd05030), hex(0x802010), r * 0.56, r, std::max(1.5, r * 0.12));
    cairo_restore(cr);
}

void speedIcon(cairo_t* cr, double cx, double cy, double r) {
    // A boot with a small wing at its heel.
    const double s = r / 18;
    cairo_move_to(cr, cx - 6 * s, cy - 16 * s);
    cairo_line_to(cr, cx + 5 * s, cy - 16 * s);
    cairo_line_to(cr, cx + 5 * s, cy + 2 * s);
    cairo_line_to(cr, cx + 17 * s, cy + 7 * s);
    cairo_line_to(cr, cx + 17 * s, cy + 15 * s);
    cairo_line_to(cr, cx - 6 * s, cy + 15 * s);
    cairo_close_path(cr);
    fillInked(cr, hex(0x60b0ff), hex(0x2060c0), cy - 16 * s, cy + 15 * s, std::max(1.5, 2.2 * s));
    cairo_move_to(cr, cx - 6 * s, cy - 8 * s);
    cairo_curve_to(cr, cx - 14 * s, cy - 16 * s, cx - 20 * s, cy - 12 * s, cx - 20 * s, cy - 6 * s);
    cairo_curve_to(cr, cx - 16 * s, cy - 6 * s, cx - 12 * s, cy - 2 * s, cx - 6 * s, cy);
    cairo_close_path(cr);
    fillInked(cr, hex(0xffffff), hex(0xd0e0f0), cy - 16 * s, cy, std::max(1.2, 1.8 * s));
}

void tagPlate(cairo_t* cr, const Art& art, const std::string& word, double cx, double cy, double w,
              bool korean) {
    roundRect(cr, cx - w / 2, cy - 11, w, 22, 8);
    fillInked(cr, hex(0x7a4a24), hex(0x4a2810), cy - 11, cy + 11, 2);
    TextStyle s;
    s.top = s.bottom = hex(0xffe6a8);
    text(cr, korean ? art.korean() : art.sans(), 14, word, cx, cy, s, w - 10);
}

void numberWell(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y, w, h, std::min(h / 2, 14.0));
    fillInked(cr, hex(0x3a2410), hex(0x5a3a1c), y, y + h, 2);
    // The lower rim catches the light: the well is sunk into the plate.
    roundRect(cr, x + 3, y + h - 4, w - 6, 2, 1);
    setRgb(cr, hex(0xffffff), 0.25);
    cairo_fill(cr);
}

void drawNotice(cairo_t* cr, const Art& art, const Notice& n) {
    setRgb(cr, hex(0x000000), 0.45);
    cairo_paint(cr);
    drawPanel(cr, art, n.x, n.y + 24, n.w, n.h - 24, {n.title, false}, hex(kRed));
    drawParagraph(cr, art, {n.words, false}, n.wordsCx, n.wordsTop, n.wordsW, 26, hex(0x4a2a10));
    if (n.icon == 0)
        return;
    ellipse(cr, n.iconX, n.iconY, 62, 62);
    setRgb(cr, hex(0xe0c490), 0.7);
    cairo_fill(cr);
    if (n.icon == 2)
        gem(cr, n.iconX, n.iconY, 46, hex(0x40c0ff));
    else
        coin(cr, n.iconX, n.iconY, 46);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        setRgb(cr, pass == 0 ? ink() : hex(0xff5040));
        cairo_set_line_width(cr, pass == 0 ? 16 : 9);
        cairo_move_to(cr, n.iconX - 40, n.iconY - 40);
        cairo_line_to(cr, n.iconX + 40, n.iconY + 40);
        cairo_stroke(cr);
    }
}

}  // namespace assetgen
