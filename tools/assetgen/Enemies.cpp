// Enemy sheets for every kind and property the battle can show, and the boss portraits of
// the 15 campaign maps. All creatures fly to the left.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Catalog.h"

namespace assetgen {

namespace {

// Selects both pose and tint: drawCreature takes the rotation and the eyes from it, overlay the
// colour wash. Light and Ice keep the upright pose and open eyes of Move.
enum class Look { Move, Hit, Die, Light, Ice };

struct Creature {
    Rgb body;
    Rgb belly;
    Rgb wing;
    int heads = 1;
    bool horns = false;
    bool spikes = false;  // bouncer
    bool armour = false;  // armoured kind 3
    bool sparks = false;  // stunner
    bool ghost = false;   // teleporter
    bool rock = false;    // dropper
    bool bird = false;    // feathered kind 3
    double beak = 1.0;
    bool boss = false;  // kinds 2 and 4 and the boss portraits
};

Rgb propertyColour(int property) {
    switch (property) {
        case 2:
            return hex(0x4a90d9);
        case 3:
            return hex(0x9b59b6);
        case 4:
            return hex(0x38c8d8);
        case 5:
            return hex(0xe67e22);
        case 6:
            return hex(0xf1c40f);
        case 7:
            return hex(0x7f8c8d);
        default:
            return hex(0x5cb85c);
    }
}

Creature creatureFor(int kind, int property) {
    Creature c;
    c.body = propertyColour(property);
    if (kind == 2) {
        c.body = mix(c.body, hex(0xa02020), 0.35);
    } else if (kind == 4) {
        c.body = mix(c.body, hex(0x301040), 0.4);
    }
    c.belly = lighten(c.body, 0.55);
    c.wing = darken(c.body, 0.2);
    c.horns = kind == 2 || kind == 4;
    c.heads = kind == 4 ? 3 : 1;
    c.bird = kind == 3;
    c.spikes = property == 5 && kind != 3;
    c.armour = property == 5 && kind == 3;
    c.sparks = property == 6;
    c.ghost = property == 4;
    c.rock = property == 7;
    c.beak = kind == 3 ? 0.6 : 1.0;
    c.boss = kind == 2 || kind == 4;
    return c;
}

// Parts outside the body (wings, tail, crests) are drawn into a group and laid down
// translucent, so that only the body reads as solid: the body is what a hero must touch.
constexpr double kLimbAlpha = 0.5;
// Half the side of the square the body keeps to, in creature units.
constexpr double kBody = 42;

void beginLimbs(cairo_t* cr) {
    cairo_push_group(cr);
}
void endLimbs(cairo_t* cr, double alpha = kLimbAlpha) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void wingShape(cairo_t* cr, const Creature& c, double phase, double side, double span) {
    // phase -1 (down) .. 1 (up); side 1 front wing, 0.8 back wing (smaller and darker).
    // Kept inside the frame: a wing cut off by its edge reads as a flat slab.
    const double tipY = -(28 + 12 * span) * phase * side - 8, tipX = 24 + 10 * span;
    cairo_move_to(cr, 0, -12);
    if (c.bird) {
        // Feathers: a fan of rounded quills.
        for (int i = 0; i < 5; ++i) {
            const double t = i / 4.0;
            cairo_line_to(cr, tipX + 6 - 18 * t, tipY + 22 * t * (phase > 0 ? 1 : -0.4));
            cairo_line_to(cr, tipX - 6 - 18 * t, tipY + 10 + 22 * t * (phase > 0 ? 1 : -0.4));
        }
        cairo_line_to(cr, 20, 0);
    } else {
        // A bat's membrane between three fingers.
        cairo_line_to(cr, tipX * 0.5, tipY * 0.9);
        cairo_line_to(cr, tipX, tipY);
        cairo_curve_to(cr, tipX + 4, tipY * 0.5, tipX + 8, tipY * 0.3, tipX + 2, -4);
        cairo_curve_to(cr, tipX - 8, -10, tipX - 14, -2, 18, -2);
        cairo_curve_to(cr, 12, -8, 6, -6, 2, -2);
    }
    cairo_close_path(cr);
    fillInked(cr, lighten(c.wing, 0.25), darken(c.wing, 0.2), tipY, 0, 2.5);
    // Ribs of the membrane.
    if (!c.bird) {
        setRgb(cr, darken(c.wing, 0.45));
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 2, -10);
        cairo_line_to(cr, tipX * 0.5, tipY * 0.9);
        cairo_move_to(cr, 2, -10);
        cairo_line_to(cr, tipX - 4, tipY * 0.5);
        cairo_stroke(cr);
    }
}

// The head and face, looking left; big means a boss's heavier head.
void creatureHead(cairo_t* cr, const Creature& c, Look look, double hx, double hy, double r,
                  Rgb tone, bool main) {
    // Snout or beak.
    if (c.bird) {
        cairo_move_to(cr, hx - r * 0.6, hy - r * 0.45);
        cairo_line_to(cr, hx - r * 1.95, hy + r * 0.15);
        cairo_line_to(cr, hx - r * 0.55, hy + r * 0.5);
        cairo_close_path(cr);
        fillLit(cr, hex(0xffc040), hx - r, hy, r, 2.5);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, hx - r * 1.9, hy + r * 0.15);
        cairo_line_to(cr, hx - r * 0.6, hy + r * 0.1);
        cairo_stroke(cr);
    } else {
        roundRect(cr, hx - r * 1.55, hy - r * 0.35, r * 1.3, r * 0.9, r * 0.4);
        fillLit(cr, tone, hx - r, hy, r, 2.5);
        // Teeth.
        for (int i = 0; i < 3; ++i) {
            const double x = hx - r * 1.35 + i * r * 0.32;
            cairo_move_to(cr, x, hy + r * 0.52);
            cairo_line_to(cr, x + r * 0.1, hy + r * 0.78);
            cairo_line_to(cr, x + r * 0.2, hy + r * 0.52);
            cairo_close_path(cr);
            fillFlat(cr, hex(0xfffaf0), 1.2);
        }
        ellipse(cr, hx - r * 1.3, hy - r * 0.12, r * 0.08, r * 0.06);
        fillFlat(cr, ink(), 0);
    }
    if (c.horns) {
        for (int s = 0; s < 2; ++s) {
            const double bx = hx + r * (0.1 + 0.45 * s);
            cairo_move_to(cr, bx - r * 0.25, hy - r * 0.75);
            cairo_curve_to(cr, bx, hy - r * 1.5, bx + r * 0.5, hy - r * 1.7, bx + r * 0.8,
                           hy - r * 1.55);
            cairo_curve_to(cr, bx + r * 0.45, hy - r * 1.3, bx + r * 0.3, hy - r * 1.0,
                           bx + r * 0.25, hy - r * 0.7);
            cairo_close_path(cr);
            fillLit(cr, hex(0xfff0d8), bx, hy - r, r * 0.6, 2.2);
        }
    }
    ellipse(cr, hx, hy, r, r * 0.92);
    fillLit(cr, tone, hx, hy, r, 3);
    if (c.armour && main) {
        // The armoured bird's helmet.
        cairo_new_path(cr);
        cairo_arc(cr, hx, hy, r * 1.04, M_PI * 1.0, M_PI * 2.0);
        cairo_close_path(cr);
        fillLit(cr, hex(0xc8d2de), hx, hy - r * 0.5, r, 2.5);
        roundRect(cr, hx - r * 1.05, hy - r * 0.08, r * 2.1, r * 0.22, r * 0.1);
        fillFlat(cr, hex(0x8a96a6), 1.8);
    }
    // Eye.
    const double ex = hx - r * 0.32, ey = hy - r * 0.05;
    if (look == Look::Die) {
        setRgb(cr, ink());
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, ex - r * 0.3, ey - r * 0.3);
        cairo_line_to(cr, ex + r * 0.3, ey + r * 0.3);
        cairo_move_to(cr, ex + r * 0.3, ey - r * 0.3);
        cairo_line_to(cr, ex - r * 0.3, ey + r * 0.3);
        cairo_stroke(cr);
    } else if (look == Look::Hit) {
        setRgb(cr, ink());
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, ex - r * 0.35, ey - r * 0.25);
        cairo_line_to(cr, ex + r * 0.1, ey);
        cairo_line_to(cr, ex - r * 0.35, ey + r * 0.25);
        cairo_stroke(cr);
    } else {
        ellipse(cr, ex, ey, r * 0.34, r * 0.38);
        fillFlat(cr, c.horns ? hex(0xffe040) : hex(0xffffff), 1.6);
        ellipse(cr, ex - r * 0.1, ey + r * 0.04, r * 0.17, r * 0.24);
        fillFlat(cr, c.horns ? hex(0xb01010) : ink(), 0);
        ellipse(cr, ex - r * 0.16, ey - r * 0.1, r * 0.07, r * 0.07);
        fillFlat(cr, hex(0xffffff), 0);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, ex - r * 0.45, ey - r * 0.5);
        cairo_line_to(cr, ex + r * 0.4, ey - r * 0.32);
        cairo_stroke(cr);
    }
}

// A creature centred on the origin, its body inside the square of half side kBody, facing
// left. What reaches past the body (wings, tail, crest) is translucent.
void drawCreature(cairo_t* cr, const Creature& c, Look look, double phase) {
    cairo_save(cr);
    if (look == Look::Die) {
        cairo_rotate(cr, M_PI * 0.85);
    } else if (look == Look::Hit) {
        cairo_rotate(cr, 0.25);
    }
    if (c.ghost && look == Look::Move) {
        cairo_push_group(cr);
    }
    const bool boss = c.heads > 1 || c.boss;
    const double bodyRx = c.bird ? 36 : 38, bodyRy = c.bird ? 31 : 30;
    const double bx = 6, by = 6;
    // Back wing and tail: translucent.
    beginLimbs(cr);
    cairo_save(cr);
    cairo_translate(cr, 10, -8);
    cairo_scale(cr, 0.85, 0.85);
    Creature back = c;
    back.wing = darken(c.wing, 0.25);
    wingShape(cr, back, phase * 0.8, 0.8, boss ? 1.2 : 1.0);
    cairo_restore(cr);
    if (c.bird) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 36, 4 + i * 5);
            cairo_line_to(cr, 58, -4 + i * 12);
            cairo_line_to(cr, 60, 4 + i * 12);
            cairo_close_path(cr);
            fillFlat(cr, darken(c.body, 0.15 + 0.1 * i), 2);
        }
    } else {
        cairo_move_to(cr, 36, 10);
        cairo_curve_to(cr, 50, 14, 54, 26, 60, 22);
        cairo_line_to(cr, 56, 32);
        cairo_curve_to(cr, 48, 30, 42, 24, 34, 20);
        cairo_close_path(cr);
        fillFlat(cr, darken(c.body, 0.1), 2.5);
    }
    endLimbs(cr);
    // Claws below the body.
    for (int i = 0; i < 2; ++i) {
        const double fx = -6 + i * 20;
        roundRect(cr, fx, by + bodyRy - 6, 9, 12, 4);
        fillFlat(cr, c.bird ? hex(0xf0a030) : darken(c.body, 0.35), 2);
    }
    if (c.rock) {
        roundRect(cr, -12, by + bodyRy - 8, 28, 14, 6);
        fillLit(cr, hex(0x9a9a9a), 2, by + bodyRy - 1, 14, 2.5);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, 0, by + bodyRy);
        cairo_line_to(cr, 6, by + bodyRy + 8);
        cairo_stroke(cr);
    }
    if (c.spikes) {
        for (int i = 0; i < 4; ++i) {
            const double x = -8 + i * 13;
            const double top = by - bodyRy * (1 - 0.04 * std::abs(i - 1.5));
            cairo_move_to(cr, x - 6, top + 8);
            cairo_line_to(cr, x + 2, top - 10);
            cairo_line_to(cr, x + 6, top + 8);
            cairo_close_path(cr);
            fillLit(cr, hex(0xfff0d0), x, top, 8, 2);
        }
    }
    // Body: a lit round trunk with a lighter belly and scale marks.
    ellipse(cr, bx, by, bodyRx, bodyRy);
    fillLit(cr, c.body, bx, by, bodyRx, 3);
    ellipse(cr, bx - 4, by + 12, bodyRx * 0.62, bodyRy * 0.48);
    fillLit(cr, c.belly, bx - 8, by + 8, bodyRx * 0.6, 0);
    setRgb(cr, darken(c.body, 0.35), 0.55);
    cairo_set_line_width(cr, 1.8);
    for (int i = 0; i < 3; ++i) {
        const double y = by + 4 + i * 7;
        cairo_move_to(cr, bx - 18 + i * 2, y);
        cairo_curve_to(cr, bx - 6, y + 3, bx + 6, y + 3, bx + 16 - i * 2, y);
    }
    cairo_stroke(cr);
    if (c.armour) {
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, bodyRx - 2, M_PI * 1.02, M_PI * 1.98);
        cairo_close_path(cr);
        fillLit(cr, hex(0xdfe6ee), bx - 10, by - 20, bodyRx, 3);
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, bx - 22 + 14 * i, by - 6, 2.4, 2.4);
            fillFlat(cr, hex(0x5a6676), 0);
        }
    }
    // Heads: the main one in front on the left, the others of a boss behind and above it.
    const double headR = c.bird ? 18 : (boss ? 19 : 17);
    struct HeadAt {
        double x, y, r;
    };
    std::vector<HeadAt> heads;
    if (c.heads >= 3) {
        heads.push_back({-10, -24, headR * 0.8});
        heads.push_back({-28, 18, headR * 0.8});
    } else if (c.heads == 2) {
        heads.push_back({-12, -24, headR * 0.85});
    }
    heads.push_back({-22, -8, headR});
    for (size_t h = 0; h < heads.size(); ++h) {
        const bool main = h + 1 == heads.size();
        creatureHead(cr, c, look, heads[h].x, heads[h].y, heads[h].r,
                     main ? c.body : darken(c.body, 0.18), main);
    }
    if (boss && look == Look::Move) {
        // A crown of bone spikes along the back marks the leaders.
        for (int i = 0; i < 3; ++i) {
            const double x = 8 + i * 11;
            cairo_move_to(cr, x - 5, by - bodyRy + 8);
            cairo_line_to(cr, x + 3, by - bodyRy - 8);
            cairo_line_to(cr, x + 6, by - bodyRy + 10);
            cairo_close_path(cr);
            fillLit(cr, hex(0xf8e8d0), x, by - bodyRy, 8, 2);
        }
    }
    // Front wing: translucent.
    beginLimbs(cr);
    wingShape(cr, c, phase, 1.0, boss ? 1.2 : 1.0);
    endLimbs(cr, 0.55);
    if (c.sparks && look == Look::Move) {
        beginLimbs(cr);
        setRgb(cr, hex(0xfff27a));
        cairo_set_line_width(cr, 2.5);
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2 + 0.6;
            const double x = std::cos(a) * 46, y = std::sin(a) * 40;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 5, y + 6);
            cairo_line_to(cr, x - 2, y + 8);
            cairo_line_to(cr, x + 4, y + 15);
        }
        cairo_stroke(cr);
        endLimbs(cr, 0.8);
    }
    if (c.ghost && look == Look::Move) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.82);
        for (int i = 0; i < 4; ++i) {
            starPath(cr, -30 + 20 * i, -34 + (i % 2) * 62, 5, 2, 4);
            fillFlat(cr, hex(0xc8f8ff), 0);
        }
    }
    cairo_restore(cr);
}

// A forked bolt from (x, y) downward, drawn as a glow, a white core and two side forks.
void forkedBolt(cairo_t* cr, double x, double y, double len, double width) {
    const double pts[][2] = {{0, 0}, {-8, 0.22}, {5, 0.4}, {-6, 0.62}, {4, 0.8}, {-3, 1.0}};
    for (int pass = 0; pass < 3; ++pass) {
        const double w = pass == 0 ? width * 3 : (pass == 1 ? width * 1.6 : width * 0.6);
        if (pass == 0)
            setRgb(cr, hex(0xfff27a), 0.35);
        else if (pass == 1)
            setRgb(cr, hex(0xffe040), 0.95);
        else
            setRgb(cr, hex(0xffffff), 1);
        cairo_set_line_width(cr, w);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x + pts[0][0], y);
        for (const auto& p : pts)
            cairo_line_to(cr, x + p[0] * width * 0.5, y + p[1] * len);
        // Forks off the second and fourth bends.
        cairo_move_to(cr, x - 4 * width, y + 0.22 * len);
        cairo_line_to(cr, x - 7 * width, y + 0.36 * len);
        cairo_line_to(cr, x - 6 * width, y + 0.46 * len);
        cairo_move_to(cr, x - 3 * width, y + 0.62 * len);
        cairo_line_to(cr, x + 4 * width, y + 0.74 * len);
        cairo_stroke(cr);
    }
}

// A faceted block of clear ice around the creature: translucent faces, lit edges from the
// upper left, darker facets on the lower right.
void iceBlock(cairo_t* cr, double h) {
    const double pts[][2] = {{-0.75, -1},  {0.55, -1.05}, {1, -0.45},   {0.95, 0.7},
                             {0.45, 1.02}, {-0.8, 0.95},  {-1.05, 0.2}, {-1.0, -0.6}};
    auto at = [h](const double* p) { return std::pair<double, double>{p[0] * h, p[1] * h}; };
    cairo_new_path(cr);
    for (const auto& p : pts) {
        auto [x, y] = at(p);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-h, -h, h, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.98, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.62, 0.86, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.6, 0.9, 0.55);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRgb(cr, hex(0x2a5a8a), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Facets: lines from an inner crystal to the corners.
    const double inner[][2] = {{-0.4, -0.55}, {0.45, -0.5}, {0.5, 0.45}, {-0.45, 0.5}};
    cairo_new_path(cr);
    for (const auto& p : inner) {
        auto [x, y] = at(p);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setRgb(cr, hex(0xffffff), 0.12);
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0xffffff), 0.7);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    const int link[][2] = {{0, 0}, {0, 7}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}};
    for (const auto& l : link) {
        auto [x0, y0] = at(inner[l[0]]);
        auto [x1, y1] = at(pts[l[1]]);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    }
    setRgb(cr, hex(0xffffff), 0.5);
    cairo_stroke(cr);
    // The lower right faces in shadow, the upper left edge catching the light.
    cairo_move_to(cr, 0.5 * h, 0.45 * h);
    cairo_line_to(cr, h * 0.95, h * 0.7);
    cairo_line_to(cr, h * 0.45, h * 1.02);
    cairo_close_path(cr);
    setRgb(cr, hex(0x1a4a7a), 0.25);
    cairo_fill(cr);
    cairo_move_to(cr, -0.95 * h, -0.5 * h);
    cairo_line_to(cr, -0.7 * h, -0.92 * h);
    cairo_line_to(cr, -0.2 * h, -0.95 * h);
    setRgb(cr, hex(0xffffff), 0.95);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    starPath(cr, -0.55 * h, -0.7 * h, 7, 1.8, 4, 0);
    fillFlat(cr, hex(0xffffff), 0);
}

// Overlays that turn a frame into its hit, light or ice look.
void overlay(cairo_t* cr, Look look) {
    if (look == Look::Hit) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setRgb(cr, hex(0xffffff), 0.5);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        starPath(cr, -6, -6, 22, 8, 8, 10);
        setRgb(cr, hex(0xffffff), 0.8);
        cairo_fill(cr);
    } else if (look == Look::Light) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setRgb(cr, hex(0xfff060), 0.55);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        forkedBolt(cr, -4, -54, 80, 3);
    } else if (look == Look::Ice) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setRgb(cr, hex(0x9ad8ff), 0.5);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        iceBlock(cr, 47);
    }
}

// One frame: the creature drawn into the cell (x, y, size) at fit pixels per creature unit,
// overlays clipped to the creature.
void frame(cairo_t* cr, const Creature& c, double x, double y, double size, Look look, double phase,
           double fit) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    cairo_translate(cr, x + size / 2, y + size / 2);
    cairo_scale(cr, fit, fit);
    cairo_push_group(cr);
    drawCreature(cr, c, look, phase);
    overlay(cr, look);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Pixels per creature unit that put the body's square on the battle's hit box: half the
// frame (10 more for an enlarged sheet), less a hero's inset of 10, in sheet pixels, kept
// inside the frame.
double fitFor(double cell, double scale) {
    const double half = (cell / 2 + (scale > 1 ? 10 : 0) - 10) / scale;
    return std::min(half, cell / 2 - 4) / kBody;
}

double flap(int i, int n) {
    // One full wing beat over n frames. The first pose is not repeated at the end, so the cycle
    // loops evenly: six frames give 1, 0.5, -0.5, -1, -0.5, 0.5.
    return std::cos(i * 2 * M_PI / n);
}

void kindOneSheet(cairo_t* cr, const Creature& c, double cell, double fit) {
    frame(cr, c, 0, 0, cell, Look::Move, 1, fit);
    frame(cr, c, cell, 0, cell, Look::Move, -0.8, fit);
    frame(cr, c, 2 * cell, 0, cell, Look::Hit, 0.2, fit);
    frame(cr, c, 3 * cell, 0, cell, Look::Die, 0.2, fit);
    frame(cr, c, 0, cell, cell, Look::Light, 0.3, fit);
    frame(cr, c, cell, cell, cell, Look::Move, 0.1, fit);
    frame(cr, c, 2 * cell, cell, cell, Look::Ice, 0.3, fit);
    frame(cr, c, 3 * cell, cell, cell, Look::Move, 0.5, fit);
}

void kindThreeSheet(cairo_t* cr, Creature c, bool secondSet) {
    const double fit = fitFor(100, 1);
    for (int pass = 0; pass < (secondSet ? 2 : 1); ++pass) {
        double y = pass * 200;
        for (int i = 0; i < 6; ++i) {
            frame(cr, c, i * 100, y, 100, Look::Move, flap(i, 6), fit);
        }
        frame(cr, c, 0, y + 100, 100, Look::Hit, 0.2, fit);
        frame(cr, c, 100, y + 100, 100, Look::Die, 0.2, fit);
        frame(cr, c, 200, y + 100, 100, Look::Light, 0.2, fit);
        frame(cr, c, 300, y + 100, 100, Look::Move, 0, fit);
        frame(cr, c, 400, y + 100, 100, Look::Ice, 0.2, fit);
        frame(cr, c, 500, y + 100, 100, Look::Move, 0.5, fit);
        c.armour = false;  // the second set shows the creature after its armour broke
    }
}

void bossSheet(cairo_t* cr, const Creature& c, double cell, int moves, double pitch) {
    const double fit = fitFor(cell, 1);
    for (int i = 0; i < moves; ++i) {
        frame(cr, c, 2 + i * pitch, 0, cell, Look::Move, flap(i, moves), fit);
    }
    frame(cr, c, 0, cell, cell, Look::Hit, 0.2, fit);
    frame(cr, c, cell, cell, cell, Look::Die, 0.2, fit);
}

// In the table below entry 0 is a filler, so that the map number is the index. heads may exceed
// the three that drawCreature can place.
struct BossInfo {
    uint32_t colour;
    int heads;
    bool ghost;
};

// Boss look by map: names speak of Anhangueras, beasts, combs and quintets.
const BossInfo kBosses[16] = {
    {0, 1, false},        {0x4fa04f, 1, false}, {0x8ad0e0, 1, true},  {0xc03020, 2, false},
    {0x806040, 1, false}, {0xd02050, 1, false}, {0x6a3aa0, 3, false}, {0x302040, 2, false},
    {0xd04020, 1, false}, {0x30a050, 1, false}, {0xa02040, 2, false}, {0x502080, 2, false},
    {0x2a6ad0, 3, false}, {0xc07020, 4, false}, {0x208080, 5, false}, {0x200a30, 5, false}};

}  // namespace

void addEnemies(Catalog& cat) {
    for (int kind = 1; kind <= 4; ++kind) {
        for (int prop = 1; prop <= 7; ++prop) {
            Creature c = creatureFor(kind, prop);
            std::string name =
                "enemy_" + std::to_string(kind) + "_" + std::to_string(prop) + "-hd.png";
            if (kind == 1) {
                cat.picture("assets/enemy", name, 400, 200, [c, prop](cairo_t* cr, const Art&) {
                    kindOneSheet(cr, c, 100, fitFor(100, prop == 4 ? 0.8 : 1));
                });
                Creature big = c;
                big.horns = true;
                cat.picture("assets/enemy", "enemy_1_" + std::to_string(prop + 10) + "-hd.png", 600,
                            300, [big](cairo_t* cr, const Art&) {
                                // The horns of the enlarged kind reach higher: its body is drawn a
                                // little smaller.
                                kindOneSheet(cr, big, 150, fitFor(150, 1.5) * 0.92);
                            });
            } else if (kind == 3) {
                bool second = prop == 5;
                cat.picture(
                    "assets/enemy", name, 600, second ? 400 : 200,
                    [c, second](cairo_t* cr, const Art&) { kindThreeSheet(cr, c, second); });
            } else if (kind == 2) {
                cat.picture("assets/enemy", name, 810, 400,
                            [c](cairo_t* cr, const Art&) { bossSheet(cr, c, 200, 4, 200); });
            } else {
                cat.picture("assets/enemy", name, 1510, 500,
                            [c](cairo_t* cr, const Art&) { bossSheet(cr, c, 250, 6, 250); });
            }
        }
    }
    for (int map = 1; map <= 15; ++map) {
        BossInfo b = kBosses[map];
        cat.picture(
            "assets/enemy", "boss_" + std::to_string(map) + "-hd.png", 200, 200,
            [b, map](cairo_t* cr, const Art&) {
                // A fiery halo behind the portrait.
                cairo_pattern_t* g = cairo_pattern_create_radial(100, 100, 20, 100, 100, 98);
                cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.4, 0.1, 0.7);
                cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.0, 0.2, 0.0);
                cairo_set_source(cr, g);
                cairo_paint(cr);
                cairo_pattern_destroy(g);
                Creature c;
                c.body = hex(b.colour);
                c.belly = lighten(c.body, 0.5);
                c.wing = darken(c.body, 0.25);
                c.heads = std::min(b.heads, 3);
                c.horns = true;
                c.ghost = b.ghost;
                c.spikes = map >= 8;
                c.boss = true;
                cairo_save(cr);
                cairo_translate(cr, 96, 104);
                cairo_scale(cr, 1.65, 1.65);
                drawCreature(cr, c, Look::Move, 0.8);
                cairo_restore(cr);
                // The quintets carry two more heads on the far side.
                if (b.heads > 3) {
                    for (int i = 0; i < b.heads - 3; ++i) {
                        cairo_save(cr);
                        cairo_translate(cr, 150 - 24 * i, 40 + 10 * i);
                        cairo_scale(cr, 0.9, 0.9);
                        ellipse(cr, 0, 0, 16, 14);
                        fillInked(cr, lighten(c.body, 0.2), darken(c.body, 0.2), -14, 14, 3);
                        ellipse(cr, -5, -3, 5, 5);
                        fillFlat(cr, hex(0xffe040), 1.5);
                        cairo_restore(cr);
                    }
                }
            });
    }
}

}  // namespace assetgen
