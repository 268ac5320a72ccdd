// Drawing primitives of the house style: thick dark ink outlines, soft vertical gradients,
// a glossy highlight on raised shapes, and outlined bold lettering.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "Fonts.h"

namespace assetgen {

struct Rgb {
    double r, g, b;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);
Rgb hsv(double hueDegrees, double s, double v);

// The ink colour of every outline.
inline Rgb ink() {
    return hex(0x2a2038);
}

void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg = -90);

// Fills the current path with a top-to-bottom gradient, strokes it with ink, clears it.
void fillInked(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double lineWidth);
void fillFlat(cairo_t* cr, Rgb c, double lineWidth);
// A white sheen over the upper part of a rounded box.
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.35);

// The house light comes from the upper left. fillLit fills the current path with the base
// colour lit around (cx, cy) of a body of radius r: a highlight toward the upper left, the
// base in the middle, the shadow tone on the lower right; then inks it as fillInked does.
void fillLit(cairo_t* cr, Rgb base, double cx, double cy, double r, double lineWidth);
// A rim of reflected light along the lower right of the current path (kept), then cleared.
void shadeRim(cairo_t* cr, double cx, double cy, double r, double alpha = 0.35);
// A soft elliptical shadow where a figure meets the ground.
void contactShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.3);

struct TextStyle {
    Rgb top = hex(0xffffff);
    Rgb bottom = hex(0xffffff);
    Rgb outline = ink();
    double outlineWidth = 0;
    bool shadow = false;
};

struct Lettering {
    const FontSet* fonts;
    Typeface face;
};

// Draws text centred on (cx, cy); shrinks the size until it fits maxWidth (0: no limit).
void text(cairo_t* cr, Lettering l, double size, const std::string& utf8, double cx, double cy,
          const TextStyle& style, double maxWidth = 0);
void textLeft(cairo_t* cr, Lettering l, double size, const std::string& utf8, double x,
              double baseline, Rgb colour);
double textWidth(cairo_t* cr, Lettering l, double size, const std::string& utf8);

// Small deterministic generator for scatter decoration (stars, grass, noise).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<uint32_t>(s_ >> 16);
    }
    double uniform() { return (next() & 0xffffff) / double(0x1000000); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t s_;
};

// Speckles and short strokes of a texture inside the rectangle (x, y, w, h).
void speckle(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, Rgb c,
             double alpha, double size);

}  // namespace assetgen
