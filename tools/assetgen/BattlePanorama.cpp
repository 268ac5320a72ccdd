#include "BattlePanorama.h"

#include <algorithm>
#include <cmath>

#include "Draw.h"

namespace assetgen {

namespace {

constexpr double kWidth = 2070;
// Heroes land below canvas y 100: the ground band starts at picture row 548.
constexpr double kGroundTop = 548;

enum class Ridge { Mountain, Hill, Dune, Mesa, Jagged };
enum class Dressing { None, Pines, SnowPines, Trees, AutumnTrees, Cacti, DeadTrees, Houses, Reeds };
enum class Ground { Grass, Sand, Snow, Moss, Ash, NightGrass, Beach, Mud, Leaves };

struct Layer {
    uint32_t colour;
    double base, amp, freq;
    Ridge ridge;
    Dressing dressing;
    double haze;  // 0 near .. 1 lost in the sky
    bool snowcaps = false;
};

struct Place {
    uint32_t zenith, horizon, glow;
    double sunX, sunY, sunR;
    uint32_t sun;
    bool moon, stars;
    int clouds;
    uint32_t cloud;
    Layer layers[3];  // far, middle, near
    Ground ground;
    uint32_t groundTop, groundBottom;
    bool sea, lava, mist;
    uint64_t seed;
};

// Deterministic rolling noise of the panorama's x: the same value for both halves.
double ridgeNoise(double x, double freq, uint64_t seed) {
    const double p = double(seed % 97);
    return 0.5 + 0.28 * std::sin(x * freq + p) + 0.14 * std::sin(x * freq * 2.3 + p * 1.7) +
           0.07 * std::sin(x * freq * 5.1 + p * 0.3) + 0.03 * std::sin(x * freq * 11.7 + p);
}

double ridgeY(const Layer& l, double x, uint64_t seed) {
    double n = ridgeNoise(x, l.freq, seed);
    switch (l.ridge) {
        case Ridge::Mountain:
            n = std::pow(std::max(0.0, n), 1.6) * 1.3;
            break;
        case Ridge::Dune:
            n = 0.5 + 0.5 * std::sin(x * l.freq + seed) * std::abs(std::sin(x * l.freq * 0.5));
            break;
        case Ridge::Mesa:
            n = n > 0.55 ? 0.85 + 0.05 * std::sin(x * 0.05) : n * 0.6;
            break;
        case Ridge::Jagged:
            n = n + 0.12 * std::abs(std::sin(x * l.freq * 9.0 + seed));
            break;
        case Ridge::Hill:
            break;
    }
    return l.base - l.amp * n;
}

void ridgePath(cairo_t* cr, const Layer& l, uint64_t seed, double bottom) {
    cairo_new_path(cr);
    cairo_move_to(cr, -20, bottom);
    for (double x = -20; x <= kWidth + 20; x += 6)
        cairo_line_to(cr, x, ridgeY(l, x, seed));
    cairo_line_to(cr, kWidth + 20, bottom);
    cairo_close_path(cr);
}

void pine(cairo_t* cr, double x, double y, double h, Rgb c, bool snow) {
    for (int t = 0; t < 3; ++t) {
        const double ty = y - h * (0.25 + 0.3 * t), w = h * (0.42 - 0.1 * t);
        cairo_move_to(cr, x - w, ty + h * 0.28);
        cairo_line_to(cr, x, ty - h * 0.22);
        cairo_line_to(cr, x + w, ty + h * 0.28);
        cairo_close_path(cr);
        // Lit on the left, from the upper left.
        cairo_pattern_t* p = cairo_pattern_create_linear(x - w, 0, x + w, 0);
        const Rgb a = lighten(c, 0.18), b = darken(c, 0.25);
        cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        if (snow) {
            cairo_move_to(cr, x - w * 0.5, ty + h * 0.02);
            cairo_line_to(cr, x, ty - h * 0.22);
            cairo_line_to(cr, x + w * 0.3, ty + h * 0.0);
            cairo_close_path(cr);
            setRgb(cr, hex(0xf4f8ff), 0.95);
            cairo_fill(cr);
        }
    }
    cairo_rectangle(cr, x - h * 0.04, y - h * 0.1, h * 0.08, h * 0.12);
    setRgb(cr, darken(c, 0.5));
    cairo_fill(cr);
}

void roundTree(cairo_t* cr, double x, double y, double h, Rgb c) {
    cairo_rectangle(cr, x - h * 0.05, y - h * 0.45, h * 0.1, h * 0.45);
    setRgb(cr, mix(hex(0x5a3a20), c, 0.3));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        const double cx = x + (i - 1) * h * 0.18, cy = y - h * (0.62 + (i == 1 ? 0.14 : 0));
        const double r = h * (i == 1 ? 0.32 : 0.25);
        ellipse(cr, cx, cy, r, r * 0.9);
        cairo_pattern_t* p =
            cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r * 1.1);
        const Rgb a = lighten(c, 0.25), b = darken(c, 0.28);
        cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void cactus(cairo_t* cr, double x, double y, double h, Rgb c) {
    auto arm = [&](double x0, double y0, double w, double hh) {
        roundRect(cr, x0 - w / 2, y0 - hh, w, hh, w / 2);
        fillLit(cr, c, x0, y0 - hh / 2, w, 0);
    };
    arm(x, y, h * 0.2, h);
    arm(x - h * 0.22, y - h * 0.35, h * 0.14, h * 0.4);
    arm(x + h * 0.22, y - h * 0.5, h * 0.14, h * 0.35);
    cairo_rectangle(cr, x - h * 0.22, y - h * 0.42, h * 0.22, h * 0.1);
    cairo_rectangle(cr, x, y - h * 0.55, h * 0.22, h * 0.1);
    setRgb(cr, c);
    cairo_fill(cr);
}

void deadTree(cairo_t* cr, double x, double y, double h, Rgb c) {
    setRgb(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, h * 0.07);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + h * 0.05, y - h);
    cairo_stroke(cr);
    cairo_set_line_width(cr, h * 0.035);
    for (int i = 0; i < 4; ++i) {
        const double by = y - h * (0.4 + 0.15 * i), s = (i % 2 ? 1 : -1);
        cairo_move_to(cr, x + h * 0.03, by);
        cairo_line_to(cr, x + s * h * 0.3, by - h * 0.2);
        cairo_line_to(cr, x + s * h * 0.36, by - h * 0.32);
    }
    cairo_stroke(cr);
}

void house(cairo_t* cr, double x, double y, double h, Rgb c, bool lit) {
    cairo_rectangle(cr, x - h * 0.5, y - h * 0.6, h, h * 0.6);
    setRgb(cr, c);
    cairo_fill(cr);
    cairo_move_to(cr, x - h * 0.62, y - h * 0.58);
    cairo_line_to(cr, x, y - h * 1.05);
    cairo_line_to(cr, x + h * 0.62, y - h * 0.58);
    cairo_close_path(cr);
    setRgb(cr, darken(c, 0.3));
    cairo_fill(cr);
    if (lit) {
        for (int i = 0; i < 2; ++i) {
            cairo_rectangle(cr, x - h * 0.32 + i * h * 0.4, y - h * 0.42, h * 0.2, h * 0.18);
            setRgb(cr, hex(0xffd870));
            cairo_fill(cr);
            ellipse(cr, x - h * 0.22 + i * h * 0.4, y - h * 0.33, h * 0.35, h * 0.3);
            setRgb(cr, hex(0xffc040), 0.12);
            cairo_fill(cr);
        }
    }
}

void dress(cairo_t* cr, const Layer& l, Rgb c, uint64_t seed, bool lit) {
    if (l.dressing == Dressing::None)
        return;
    Rng rng(seed * 31 + 7);
    const double scale = 1.0 - l.haze * 0.7;
    const double step =
        l.dressing == Dressing::Houses ? 180 : (l.dressing == Dressing::Cacti ? 150 : 34);
    for (double x = rng.range(0, step); x < kWidth + 20; x += step * rng.range(0.6, 1.5)) {
        const double y = ridgeY(l, x, seed) + 6;
        const double h = (l.dressing == Dressing::Reeds ? 30 : 60) * scale * rng.range(0.7, 1.3);
        switch (l.dressing) {
            case Dressing::Pines:
            case Dressing::SnowPines:
                pine(cr, x, y, h, c, l.dressing == Dressing::SnowPines);
                break;
            case Dressing::Trees:
            case Dressing::AutumnTrees:
                if (rng.uniform() < 0.55)
                    roundTree(cr, x, y, h * 1.1,
                              l.dressing == Dressing::AutumnTrees
                                  ? mix(c, hex(rng.uniform() < 0.5 ? 0xe07020 : 0xd0a020), 0.6)
                                  : c);
                break;
            case Dressing::Cacti:
                cactus(cr, x, y, h * 0.9, mix(hex(0x4a8a3a), c, l.haze));
                break;
            case Dressing::DeadTrees:
                if (rng.uniform() < 0.4)
                    deadTree(cr, x, y, h * 1.3, darken(c, 0.2));
                break;
            case Dressing::Houses:
                house(cr, x, y, h * 0.55, darken(c, 0.1), lit);
                break;
            case Dressing::Reeds:
                setRgb(cr, darken(c, 0.15));
                cairo_set_line_width(cr, 2);
                for (int i = 0; i < 5; ++i) {
                    cairo_move_to(cr, x + i * 4, y);
                    cairo_line_to(cr, x + i * 4 + rng.range(-6, 6), y - h * rng.range(0.6, 1.2));
                }
                cairo_stroke(cr);
                break;
            case Dressing::None:
                break;
        }
    }
}

void sky(cairo_t* cr, const Place& p, int h) {
    const Rgb z = hex(p.zenith), hz = hex(p.horizon), g = hex(p.glow);
    cairo_pattern_t* s = cairo_pattern_create_linear(0, 0, 0, h * 0.75);
    cairo_pattern_add_color_stop_rgb(s, 0, z.r, z.g, z.b);
    const Rgb m = mix(z, hz, 0.55);
    cairo_pattern_add_color_stop_rgb(s, 0.55, m.r, m.g, m.b);
    cairo_pattern_add_color_stop_rgb(s, 1, hz.r, hz.g, hz.b);
    cairo_rectangle(cr, -20, 0, kWidth + 40, h);
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
    // The light's glow, high on the left.
    cairo_pattern_t* gl =
        cairo_pattern_create_radial(p.sunX, p.sunY, p.sunR, p.sunX, p.sunY, p.sunR * 9);
    cairo_pattern_add_color_stop_rgba(gl, 0, g.r, g.g, g.b, 0.55);
    cairo_pattern_add_color_stop_rgba(gl, 1, g.r, g.g, g.b, 0);
    cairo_rectangle(cr, -20, 0, kWidth + 40, h);
    cairo_set_source(cr, gl);
    cairo_fill(cr);
    cairo_pattern_destroy(gl);
    Rng rng(p.seed);
    if (p.stars) {
        for (int i = 0; i < 260; ++i) {
            const double x = rng.range(0, kWidth), y = std::pow(rng.uniform(), 1.6) * 360;
            const double r = rng.range(0.6, 1.9);
            ellipse(cr, x, y, r, r);
            setRgb(cr, hex(p.lava ? 0xffa060 : 0xffffff), rng.range(0.3, 0.9) * (1 - y / 420));
            cairo_fill(cr);
        }
    }
    ellipse(cr, p.sunX, p.sunY, p.sunR, p.sunR);
    setRgb(cr, hex(p.sun));
    cairo_fill(cr);
    if (p.moon) {
        ellipse(cr, p.sunX + p.sunR * 0.35, p.sunY - p.sunR * 0.15, p.sunR * 0.82, p.sunR * 0.82);
        setRgb(cr, hex(p.zenith), 0.85);
        cairo_fill(cr);
    }
    // Clouds: lit on top toward the light, shaded below, fainter with distance.
    const Rgb cc = hex(p.cloud);
    for (int i = 0; i < p.clouds; ++i) {
        const double x = rng.range(0, kWidth), y = rng.range(50, 300), k = rng.range(0.6, 1.3);
        const double fade = 0.95 - (y / 300) * 0.35;
        cairo_push_group(cr);
        for (int b = 0; b < 5; ++b) {
            ellipse(cr, x + (b - 2) * 34 * k, y - (b % 2) * 16 * k - (b == 2) * 10 * k, 42 * k,
                    26 * k);
        }
        cairo_pattern_t* cp = cairo_pattern_create_linear(0, y - 50 * k, 0, y + 26 * k);
        const Rgb top = lighten(cc, 0.4), bot = mix(cc, hz, 0.45);
        cairo_pattern_add_color_stop_rgb(cp, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(cp, 1, bot.r, bot.g, bot.b);
        cairo_set_source(cr, cp);
        cairo_fill(cr);
        cairo_pattern_destroy(cp);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, fade);
    }
}

void layer(cairo_t* cr, const Place& p, int index, int h) {
    const Layer& l = p.layers[index];
    const uint64_t seed = p.seed * 7 + uint64_t(index) * 13;
    const Rgb hz = hex(p.horizon);
    const Rgb c = mix(hex(l.colour), hz, l.haze);
    ridgePath(cr, l, seed, h);
    // Lit from the upper left: a diagonal from a lighter top left to a darker lower right.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, l.base - l.amp * 1.3, 0, kGroundTop);
    const Rgb top = lighten(c, 0.12), bottom = mix(darken(c, 0.22), hz, l.haze * 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (index == 2) {
        setRgb(cr, darken(c, 0.45), 0.8);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke_preserve(cr);
    }
    cairo_save(cr);
    cairo_clip(cr);
    if (l.snowcaps) {
        // Snow above a line, with the slopes facing the light brighter.
        // The snow line wanders and dips into the gullies in tongues.
        cairo_new_path(cr);
        const double line = l.base - l.amp * 0.72;
        cairo_move_to(cr, -20, 0);
        for (double x = -20; x <= kWidth + 20; x += 8) {
            const double tongue = std::pow(std::abs(std::sin(x * 0.021 + double(seed))), 6) * 26;
            cairo_line_to(cr, x, line + 8 * std::sin(x * 0.043) + 5 * std::sin(x * 0.17) + tongue);
        }
        cairo_line_to(cr, kWidth + 20, 0);
        cairo_close_path(cr);
        setRgb(cr, mix(hex(0xf6faff), hz, l.haze * 0.6), 0.95);
        cairo_fill(cr);
    }
    // The crest catches the light from the upper left: a pale rim just under the ridge.
    cairo_new_path(cr);
    for (double x = -20; x <= kWidth + 20; x += 6)
        cairo_line_to(cr, x - 2, ridgeY(l, x, seed) + 3);
    setRgb(cr, lighten(c, 0.35), 0.45 * (1 - l.haze * 0.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    dress(cr, l, mix(darken(hex(l.colour), 0.15), hz, l.haze), seed, p.stars && !p.lava);
}

void sea(cairo_t* cr, const Place& p) {
    const double top = 392;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, kGroundTop);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.72, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.42, 0.62);
    cairo_rectangle(cr, -20, top, kWidth + 40, kGroundTop - top);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Rng rng(p.seed + 5);
    for (int i = 0; i < 180; ++i) {
        const double y = rng.range(top + 4, kGroundTop - 6), x = rng.range(0, kWidth);
        const double w = rng.range(6, 24) * (0.4 + (y - top) / (kGroundTop - top));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y);
        setRgb(cr, hex(0xffffff), rng.range(0.25, 0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Sun glitter under the light.
    for (int i = 0; i < 40; ++i) {
        const double x = p.sunX + rng.range(-60, 60), y = rng.range(top + 2, top + 60);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.range(4, 14), y);
        setRgb(cr, hex(0xfff8d0), 0.8);
        cairo_stroke(cr);
    }
}

void ground(cairo_t* cr, const Place& p, int h) {
    const Rgb t = hex(p.groundTop), b = hex(p.groundBottom);
    cairo_new_path(cr);
    cairo_move_to(cr, -20, kGroundTop + 4);
    for (double x = -20; x <= kWidth + 20; x += 10)
        cairo_line_to(cr, x, kGroundTop + 2 * std::sin(x * 0.05 + p.seed) + 1);
    cairo_line_to(cr, kWidth + 20, h + 10);
    cairo_line_to(cr, -20, h + 10);
    cairo_close_path(cr);
    fillInked(cr, t, b, kGroundTop, h, 3);
    Rng rng(p.seed * 3 + 1);
    // Texture: pebbles lit on their upper left, darker blotches, and a lit lip on top.
    speckle(cr, rng, -20, kGroundTop + 10, kWidth + 40, h - kGroundTop, 420, darken(b, 0.3), 0.35,
            7);
    for (int i = 0; i < 140; ++i) {
        const double x = rng.range(0, kWidth), y = rng.range(kGroundTop + 14, h - 4);
        const double r = rng.range(2, 6);
        ellipse(cr, x, y, r * 1.4, r);
        fillLit(cr, mix(t, b, 0.5), x, y, r * 1.4, 0);
    }
    cairo_rectangle(cr, -20, kGroundTop + 2, kWidth + 40, 6);
    setRgb(cr, lighten(t, 0.3), 0.5);
    cairo_fill(cr);
    const Rgb blade = p.ground == Ground::Snow ? hex(0xffffff) : lighten(t, 0.15);
    switch (p.ground) {
        case Ground::Grass:
        case Ground::Moss:
        case Ground::NightGrass:
        case Ground::Leaves:
            for (int i = 0; i < 700; ++i) {
                const double x = rng.range(-10, kWidth + 10), y = kGroundTop + rng.range(0, 16);
                cairo_move_to(cr, x, y + 6);
                cairo_line_to(cr, x + rng.range(-4, 4), y - rng.range(4, 12));
                setRgb(cr, rng.uniform() < 0.5 ? blade : darken(t, 0.2), 0.9);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            break;
        default:
            break;
    }
    for (int i = 0; i < 60; ++i) {
        const double x = rng.range(0, kWidth), y = rng.range(kGroundTop + 16, h - 8);
        switch (p.ground) {
            case Ground::Grass:
                ellipse(cr, x, y, 3, 3);
                setRgb(cr, hex(rng.uniform() < 0.5 ? 0xfff070 : 0xff80a0));
                cairo_fill(cr);
                break;
            case Ground::Sand:
            case Ground::Beach:
                cairo_move_to(cr, x - 16, y);
                cairo_curve_to(cr, x - 6, y - 4, x + 6, y - 4, x + 16, y);
                setRgb(cr, darken(t, 0.18), 0.6);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                break;
            case Ground::Snow:
                ellipse(cr, x, y, 22, 5);
                setRgb(cr, hex(0xa8c0e0), 0.35);
                cairo_fill(cr);
                break;
            case Ground::Ash:
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + rng.range(8, 20), y + rng.range(-6, 6));
                cairo_line_to(cr, x + rng.range(20, 34), y + rng.range(-6, 6));
                setRgb(cr, hex(0xff6a20), 0.9);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                break;
            case Ground::Mud:
                ellipse(cr, x, y, 26, 6);
                setRgb(cr, mix(hex(p.horizon), hex(0x405a50), 0.5), 0.7);
                cairo_fill(cr);
                break;
            case Ground::Moss:
                ellipse(cr, x, y, 4, 3);
                setRgb(cr, hex(0xe04030));
                cairo_fill(cr);
                break;
            case Ground::NightGrass:
                ellipse(cr, x, y - 40, 2, 2);
                setRgb(cr, hex(0xe0ff80), 0.8);
                cairo_fill(cr);
                break;
            case Ground::Leaves:
                ellipse(cr, x, y, 5, 3);
                setRgb(cr, hex(rng.uniform() < 0.5 ? 0xe07020 : 0xc0a020));
                cairo_fill(cr);
                break;
        }
    }
}

void volcanoGlow(cairo_t* cr) {
    // The far volcano's crater and the lava that runs down its flank.
    const double cx = 1300, cy = 170;
    cairo_move_to(cr, cx - 520, kGroundTop);
    cairo_line_to(cr, cx - 70, cy);
    cairo_line_to(cr, cx + 70, cy);
    cairo_line_to(cr, cx + 560, kGroundTop);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 300, cy, cx + 300, kGroundTop);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.32, 0.16, 0.16);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.05, 0.06);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 220);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.6, 0.2, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.3, 0.1, 0);
    cairo_rectangle(cr, cx - 240, cy - 240, 480, 480);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, cx - 30 + i * 30, cy + 2);
        cairo_curve_to(cr, cx - 60 + i * 50, cy + 120, cx - 120 + i * 110, cy + 220,
                       cx - 160 + i * 150, kGroundTop - 40);
        setRgb(cr, hex(0xff7a20), 0.9);
        cairo_set_line_width(cr, 5 - i);
        cairo_stroke(cr);
    }
    // Smoke above the crater.
    for (int i = 0; i < 7; ++i) {
        ellipse(cr, cx + i * 40 - 60, cy - 40 - i * 22, 50 + i * 10, 30 + i * 6);
        setRgb(cr, hex(0x2a1418), 0.45);
        cairo_fill(cr);
    }
}

void mist(cairo_t* cr, const Place& p, double y, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 40, 0, y + 40);
    const Rgb c = hex(p.horizon);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_rectangle(cr, -20, y - 40, kWidth + 40, 80);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

const std::vector<Place>& places() {
    using R = Ridge;
    using D = Dressing;
    static const std::vector<Place> list = {
        // Meadow: snowy peaks far off, wooded hills, a sunlit green field.
        {0x4aa4ec,
         0xe4f6ff,
         0xfff4c0,
         300,
         110,
         40,
         0xfffbe0,
         false,
         false,
         7,
         0xffffff,
         {{0x7a9ccc, 430, 240, 0.0042, R::Mountain, D::None, 0.55, true},
          {0x6ab050, 500, 110, 0.006, R::Hill, D::Trees, 0.3},
          {0x4e9a3e, 546, 60, 0.011, R::Hill, D::Trees, 0.05}},
         Ground::Grass,
         0x68a83c,
         0x6a4c2a,
         false,
         false,
         false,
         11},
        // Desert: mesas in the heat haze, dunes, cacti.
        {0xe88a48,
         0xffe2a8,
         0xfff0b0,
         280,
         130,
         52,
         0xfff6d0,
         false,
         false,
         2,
         0xfff0e0,
         {{0xc87a50, 430, 170, 0.0035, R::Mesa, D::None, 0.45},
          {0xd8a060, 500, 90, 0.005, R::Dune, D::None, 0.25},
          {0xe0b070, 546, 60, 0.008, R::Dune, D::Cacti, 0.05}},
         Ground::Sand,
         0xe4bc78,
         0x9a6a38,
         false,
         false,
         false,
         12},
        // Snowfield: white peaks, snowy pines, blue shadows.
        {0x78a8e0,
         0xeef6ff,
         0xffffff,
         320,
         120,
         34,
         0xffffff,
         false,
         false,
         5,
         0xf4f8ff,
         {{0xa8bcd8, 420, 250, 0.005, R::Mountain, D::None, 0.45, true},
          {0xd8e4f2, 500, 120, 0.007, R::Mountain, D::SnowPines, 0.2, true},
          {0xeef4fc, 546, 60, 0.012, R::Hill, D::SnowPines, 0.02}},
         Ground::Snow,
         0xf2f6fc,
         0xa8b8d0,
         false,
         false,
         false,
         13},
        // Forest: blue-green ridges of pines, a deep wood, moss and mushrooms.
        {0x5aa0d8,
         0xd0ecdc,
         0xfff0c0,
         260,
         100,
         36,
         0xfffbe0,
         false,
         false,
         5,
         0xffffff,
         {{0x6a9a98, 440, 180, 0.0045, R::Hill, D::Pines, 0.5},
          {0x3e7a48, 500, 110, 0.007, R::Hill, D::Pines, 0.25},
          {0x2c6034, 546, 70, 0.012, R::Hill, D::Trees, 0.04}},
         Ground::Moss,
         0x4a7a2c,
         0x4a3420,
         false,
         false,
         false,
         14},
        // The boss's volcano: a red sky, a smoking crater, black rock, glowing ash.
        {0x12040a,
         0x8a2410,
         0xff6020,
         240,
         90,
         30,
         0xffb070,
         false,
         true,
         4,
         0x3a1a1a,
         {{0x3a1618, 470, 90, 0.005, R::Jagged, D::None, 0.35},
          {0x24100e, 505, 110, 0.008, R::Jagged, D::None, 0.15},
          {0x160a0a, 546, 70, 0.012, R::Jagged, D::DeadTrees, 0.02}},
         Ground::Ash,
         0x3a2624,
         0x140a0a,
         false,
         true,
         false,
         15},
        // Night: moon and stars over a sleeping village.
        {0x060c28,
         0x3a4c8c,
         0xa0b8ff,
         300,
         100,
         32,
         0xf4f0d8,
         true,
         true,
         3,
         0x4a5a90,
         {{0x2a3868, 440, 170, 0.004, R::Hill, D::None, 0.4},
          {0x1c2848, 500, 100, 0.006, R::Hill, D::Houses, 0.2},
          {0x121a34, 546, 70, 0.011, R::Hill, D::Pines, 0.03}},
         Ground::NightGrass,
         0x243a3a,
         0x101420,
         false,
         false,
         false,
         21},
        // Coast: the sea to the horizon, cliffs, a beach of pale sand.
        {0x38a4ec,
         0xe8f8ff,
         0xfff6d0,
         320,
         110,
         38,
         0xfffbe0,
         false,
         false,
         6,
         0xffffff,
         {{0x7aa0b8, 392, 60, 0.006, R::Hill, D::None, 0.6},
          {0xa08a6a, 515, 60, 0.0055, R::Jagged, D::None, 0.15},
          {0xf0d8a0, 546, 40, 0.01, R::Dune, D::None, 0.02}},
         Ground::Beach,
         0xeed4a0,
         0xb08a5a,
         true,
         false,
         false,
         22},
        // Swamp: mist, dead trees, reeds and pools of black water.
        {0x4a6a58,
         0xb8c8a8,
         0xe8f0c0,
         280,
         120,
         30,
         0xf0f4d0,
         false,
         false,
         4,
         0xc0ccb0,
         {{0x708a70, 450, 130, 0.005, R::Hill, D::DeadTrees, 0.55},
          {0x4a6448, 505, 80, 0.008, R::Hill, D::DeadTrees, 0.3},
          {0x34483a, 546, 50, 0.012, R::Hill, D::Reeds, 0.05}},
         Ground::Mud,
         0x4a4a30,
         0x2a2418,
         false,
         false,
         true,
         23},
        // Autumn dusk: a violet sky, red-gold woods, fallen leaves.
        {0x2a2460,
         0xf49a70,
         0xffb070,
         260,
         150,
         46,
         0xffd890,
         false,
         false,
         5,
         0xf0a0a0,
         {{0x8a5a8a, 440, 190, 0.004, R::Mesa, D::None, 0.45},
          {0xb05a30, 500, 110, 0.006, R::Hill, D::AutumnTrees, 0.25},
          {0x7a3420, 546, 60, 0.011, R::Hill, D::AutumnTrees, 0.04}},
         Ground::Leaves,
         0x7a5028,
         0x3a2414,
         false,
         false,
         false,
         24},
    };
    return list;
}

}  // namespace

const std::vector<Battlefield>& battlefields() {
    static const std::vector<Battlefield> list = {{"gameBg1", "meadow"},
                                                  {"gameBg2", "desert"},
                                                  {"gameBg3", "snowfield"},
                                                  {"gameBg4", "forest"},
                                                  {"gameBg_boss1", "volcano"},
                                                  {"challenge_gameBg1", "night"},
                                                  {"challenge_gameBg2", "coast"},
                                                  {"challenge_gameBg3", "swamp"},
                                                  {"challenge_gameBg4", "autumn dusk"}};
    return list;
}

void drawPanorama(cairo_t* cr, size_t index, double offset, int height) {
    const Place& p = places()[std::min(index, places().size() - 1)];
    cairo_save(cr);
    cairo_translate(cr, -offset, 0);
    sky(cr, p, height);
    if (p.lava)
        volcanoGlow(cr);
    layer(cr, p, 0, height);
    if (p.mist)
        mist(cr, p, 440, 0.7);
    if (p.sea)
        sea(cr, p);
    layer(cr, p, 1, height);
    if (p.mist)
        mist(cr, p, 500, 0.55);
    layer(cr, p, 2, height);
    ground(cr, p, height);
    cairo_restore(cr);
}

}  // namespace assetgen
