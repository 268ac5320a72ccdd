#include "Soldiers.h"

#include <cmath>
#include <cstdio>

#include "Catalog.h"
#include "MenuCards.h"

namespace assetgen {

namespace {

// One colour per soldier type, far enough apart to tell types apart in a squad.
const uint32_t kTypeColour[20] = {0,        0x3d7ae0, 0xe04848, 0x3fae4a, 0xf0a020,
                                  0x8e4fd6, 0x1fb5b0, 0xe0609e, 0x8a6a3a, 0x5a6e8a,
                                  0xd0d040, 0x2a4fb0, 0xb02a2a, 0x2a7a30, 0xff7a30,
                                  0x5a2a9a, 0x108a88, 0xb03a7a, 0x6a4a20, 0x303a50};

// Appearance worked out once per drawing by lookOf. The flight field picks both the weapon and the
// body width, tier picks the helmet decoration, and hero adds the crown, aura, cape and larger
// weapon.
struct Look {
    Rgb body, trim, skin, metal;
    int flight;  // 1 blade, 2 shield, 3 spinner
    int tier;    // helmet decoration 0..5
    bool hero;   // grade 2
};

// Folds types 1 to 19 onto the three weapon classes, repeating every three types within each block
// of ten. Type 14 becomes 4 and then 1; type 19 becomes 9, 6 and then 3; type 10 is not reduced by
// ten and steps 7, 4, 1. Zero or less comes back unchanged.
int flightType(int t) {
    if (t > 10) {
        t -= 10;
    }
    while (t > 3) {
        t -= 3;
    }
    return t;
}

// Gives the helmet decoration level. Tier 0 has no case in helmet and stays plain; type 10 and
// anything outside 1 to 19 fall through to 5, the wings.
int tierOf(int t) {
    // The shop's price pages: 1-3, 11-13, 4-6, 14-16, 7-9, 17-19; type 10 sits with the top tier.
    if (t >= 1 && t <= 3)
        return 0;
    if (t >= 11 && t <= 13)
        return 1;
    if (t >= 4 && t <= 6)
        return 2;
    if (t >= 14 && t <= 16)
        return 3;
    if (t >= 7 && t <= 9)
        return 4;
    return 5;
}

// Grade 2 changes only the trim and metal to gold and sets the hero flag; the body colour stays
// that of the type, so both grades of one type remain recognisable as the same soldier.
Look lookOf(int type, int grade) {
    Look l;
    // The range check keeps the index inside the table and off its unused entry 0; any other type
    // borrows the colour of type 1.
    l.body = hex(kTypeColour[(type >= 1 && type <= 19) ? type : 1]);
    l.hero = grade >= 2;
    l.trim = l.hero ? hex(0xffd23a) : lighten(l.body, 0.45);
    l.skin = hex(0xffd7b0);
    l.metal = l.hero ? hex(0xffe680) : hex(0xd8dde6);
    l.flight = flightType(type);
    l.tier = tierOf(type);
    return l;
}

// Outline width in picture units. It is not multiplied by the figure's scale, so a half-size bust
// keeps outlines as thick as a full-size soldier's.
const double kLine = 3.2;

// Sleeves in the class's colour; the shield bearer's in steel, the mace fighter's arms bare.
Rgb armColour(const Look& l) {
    if (l.flight == 2)
        return mix(l.metal, l.body, 0.35);
    if (l.flight == 3)
        return l.skin;
    return l.body;
}

// Draws an arm or leg as two strokes along the same line: a wide ink one, then a narrower coloured
// one on top, which leaves an outline of kLine on each side. A width of 14 gives an ink stroke of
// 20.4. The round cap set here stays in the cairo state, and drawSoldier's save and restore keep
// it from reaching its caller.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, ink());
    cairo_set_line_width(cr, width + kLine * 2);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    setRgb(cr, c);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void helmet(cairo_t* cr, const Look& l, double hx, double hy, double r) {
    // Dome.
    cairo_new_path(cr);
    cairo_arc(cr, hx, hy, r * 1.04, M_PI * 1.02, M_PI * 1.98);
    cairo_close_path(cr);
    // The shield bearer wears a steel helm, the others a helmet in their colour.
    fillLit(cr, l.flight == 2 ? mix(l.metal, l.body, 0.3) : l.body, hx, hy - r * 0.4, r, kLine);
    // Brim band.
    roundRect(cr, hx - r * 1.1, hy - r * 0.16, r * 2.2, r * 0.3, r * 0.12);
    fillInked(cr, l.trim, darken(l.trim, 0.2), hy - r * 0.16, hy + r * 0.14, kLine * 0.8);
    switch (l.tier) {
        case 1:  // spike
            cairo_move_to(cr, hx - r * 0.18, hy - r * 0.98);
            cairo_line_to(cr, hx, hy - r * 1.5);
            cairo_line_to(cr, hx + r * 0.18, hy - r * 0.98);
            cairo_close_path(cr);
            fillFlat(cr, l.metal, kLine * 0.8);
            break;
        case 2:  // horns
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, hx + s * r * 0.6, hy - r * 0.7);
                cairo_curve_to(cr, hx + s * r * 1.2, hy - r * 0.9, hx + s * r * 1.3, hy - r * 1.4,
                               hx + s * r * 1.05, hy - r * 1.7);
                cairo_curve_to(cr, hx + s * r * 1.0, hy - r * 1.3, hx + s * r * 0.8, hy - r * 1.0,
                               hx + s * r * 0.45, hy - r * 0.9);
                cairo_close_path(cr);
                fillFlat(cr, hex(0xf4ecd8), kLine * 0.8);
            }
            break;
        case 3:  // plume
            cairo_move_to(cr, hx - r * 0.1, hy - r * 0.95);
            cairo_curve_to(cr, hx - r * 0.9, hy - r * 1.9, hx - r * 1.6, hy - r * 1.2, hx - r * 1.5,
                           hy - r * 0.6);
            cairo_curve_to(cr, hx - r * 1.1, hy - r * 1.0, hx - r * 0.6, hy - r * 1.0, hx + r * 0.2,
                           hy - r * 0.9);
            cairo_close_path(cr);
            fillFlat(cr, hex(0xe8384a), kLine * 0.8);
            break;
        case 4:  // crest
            roundRect(cr, hx - r * 0.9, hy - r * 1.35, r * 1.2, r * 0.45, r * 0.2);
            fillFlat(cr, l.trim, kLine * 0.8);
            break;
        case 5:  // wings
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, hx + s * r * 0.8, hy - r * 0.5);
                cairo_curve_to(cr, hx + s * r * 1.6, hy - r * 0.9, hx + s * r * 1.7, hy - r * 1.6,
                               hx + s * r * 1.4, hy - r * 1.8);
                cairo_curve_to(cr, hx + s * r * 1.2, hy - r * 1.3, hx + s * r * 1.0, hy - r * 1.1,
                               hx + s * r * 0.6, hy - r * 0.95);
                cairo_close_path(cr);
                fillFlat(cr, hex(0xffffff), kLine * 0.8);
            }
            break;
        default:
            break;
    }
    if (l.hero) {
        // Crown of the grade-2 heroes.
        double cy = hy - r * 1.0;
        cairo_move_to(cr, hx - r * 0.55, cy + r * 0.1);
        cairo_line_to(cr, hx - r * 0.6, cy - r * 0.45);
        cairo_line_to(cr, hx - r * 0.3, cy - r * 0.15);
        cairo_line_to(cr, hx, cy - r * 0.6);
        cairo_line_to(cr, hx + r * 0.3, cy - r * 0.15);
        cairo_line_to(cr, hx + r * 0.6, cy - r * 0.45);
        cairo_line_to(cr, hx + r * 0.55, cy + r * 0.1);
        cairo_close_path(cr);
        fillInked(cr, hex(0xfff2a0), hex(0xe0a010), cy - r * 0.6, cy + r * 0.1, kLine * 0.8);
        ellipse(cr, hx, cy - r * 0.12, r * 0.1, r * 0.1);
        fillFlat(cr, hex(0xe02040), 0);
    }
}

void head(cairo_t* cr, const Look& l, double hx, double hy, double r, double mouthOpen) {
    ellipse(cr, hx, hy, r, r * 0.96);
    fillLit(cr, l.skin, hx, hy, r, kLine);
    // Eyes look right, toward the enemies.
    for (int i = 0; i < 2; ++i) {
        double ex = hx + r * (0.12 + 0.42 * i), ey = hy + r * 0.15;
        ellipse(cr, ex, ey, r * 0.17, r * 0.24);
        fillFlat(cr, hex(0xffffff), 2);
        ellipse(cr, ex + r * 0.06, ey + r * 0.03, r * 0.09, r * 0.13);
        fillFlat(cr, ink(), 0);
        ellipse(cr, ex + r * 0.09, ey - r * 0.04, r * 0.035, r * 0.035);
        fillFlat(cr, hex(0xffffff), 0);
        // Determined brow.
        setRgb(cr, ink());
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, ex - r * 0.16, ey - r * 0.3 - (i == 0 ? r * 0.06 : 0));
        cairo_line_to(cr, ex + r * 0.16, ey - r * 0.24 + (i == 0 ? 0 : -r * 0.06));
        cairo_stroke(cr);
    }
    // Mouth.
    if (mouthOpen > 0.2) {
        ellipse(cr, hx + r * 0.4, hy + r * 0.62, r * 0.16, r * 0.14 * (0.6 + mouthOpen));
        fillFlat(cr, hex(0x8a2030), 2);
    } else {
        setRgb(cr, ink());
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, hx + r * 0.25, hy + r * 0.58);
        cairo_curve_to(cr, hx + r * 0.35, hy + r * 0.68, hx + r * 0.5, hy + r * 0.66, hx + r * 0.58,
                       hy + r * 0.55);
        cairo_stroke(cr);
    }
    // Cheek.
    ellipse(cr, hx - r * 0.05, hy + r * 0.45, r * 0.12, r * 0.08);
    setRgb(cr, hex(0xff8080), 0.6);
    cairo_fill(cr);
    if (l.flight == 3) {
        // The mace fighter's beard, below a grin.
        cairo_move_to(cr, hx - r * 0.2, hy + r * 0.5);
        cairo_curve_to(cr, hx - r * 0.1, hy + r * 1.25, hx + r * 0.7, hy + r * 1.25, hx + r * 0.85,
                       hy + r * 0.45);
        cairo_curve_to(cr, hx + r * 0.6, hy + r * 0.75, hx + r * 0.15, hy + r * 0.8, hx - r * 0.2,
                       hy + r * 0.5);
        cairo_close_path(cr);
        fillLit(cr, l.hero ? hex(0xd89a40) : hex(0x8a5a30), hx + r * 0.3, hy + r * 0.8, r * 0.5,
                kLine * 0.7);
    }
    helmet(cr, l, hx, hy - r * 0.08, r);
}

// Draws the weapon with its grip at (hx, hy), pointing right at angle 0; since y points down,
// negative angles raise it. Sizes are multiplied by s rather than using cairo_scale, so outlines
// keep their width. Any flight value other than 1 or 2 gets the mace.
void weapon(cairo_t* cr, const Look& l, double hx, double hy, double angleDeg, double s) {
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, angleDeg * M_PI / 180.0);
    if (l.flight == 1) {
        // Sword pointing forward-up; heroes carry a longer, golden blade.
        double len = (l.hero ? 70 : 56) * s;
        cairo_move_to(cr, 0, -5 * s);
        cairo_line_to(cr, len, -5 * s);
        cairo_line_to(cr, len + 12 * s, 0);
        cairo_line_to(cr, len, 5 * s);
        cairo_line_to(cr, 0, 5 * s);
        cairo_close_path(cr);
        fillInked(cr, lighten(l.metal, 0.5), l.metal, -5 * s, 5 * s, kLine * 0.8);
        roundRect(cr, -3 * s, -12 * s, 7 * s, 24 * s, 3 * s);
        fillFlat(cr, l.trim, kLine * 0.7);
        roundRect(cr, -16 * s, -4 * s, 14 * s, 8 * s, 3 * s);
        fillFlat(cr, hex(0x7a4a28), kLine * 0.7);
    } else if (l.flight == 2) {
        // Round shield held in front.
        double r = (l.hero ? 30 : 25) * s;
        ellipse(cr, 8 * s, 0, r, r * 1.1);
        fillInked(cr, lighten(l.body, 0.3), darken(l.body, 0.25), -r, r, kLine);
        ellipse(cr, 8 * s, 0, r * 0.72, r * 0.8);
        setRgb(cr, l.trim);
        cairo_set_line_width(cr, 4 * s);
        cairo_stroke(cr);
        starPath(cr, 8 * s, 0, r * 0.42, r * 0.18, 5);
        fillFlat(cr, l.metal, kLine * 0.6);
    } else {
        // Spiked mace.
        double len = 34 * s;
        roundRect(cr, 0, -3.5 * s, len, 7 * s, 3 * s);
        fillFlat(cr, hex(0x7a4a28), kLine * 0.7);
        double r = (l.hero ? 17 : 13) * s;
        // Eight spikes, one every 45 degrees, start at 0.6 r inside the ball and end at 1.55 r.
        // The ball is drawn after them and hides their bases, so 0.55 r of each shows.
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            cairo_move_to(cr, len + r * 0.6 * std::cos(a + 0.3), r * 0.6 * std::sin(a + 0.3));
            cairo_line_to(cr, len + r * 1.55 * std::cos(a), r * 1.55 * std::sin(a));
            cairo_line_to(cr, len + r * 0.6 * std::cos(a - 0.3), r * 0.6 * std::sin(a - 0.3));
            cairo_close_path(cr);
            fillFlat(cr, l.metal, kLine * 0.6);
        }
        ellipse(cr, len, 0, r, r);
        fillInked(cr, lighten(l.metal, 0.3), darken(l.metal, 0.3), -r, r, kLine * 0.8);
    }
    cairo_restore(cr);
}

}  // namespace

// Lists the 24 ids in "type_grade" form: types 1 to 19 in grade 1, then the five types that also
// have grade 2. parseId reads this form back, and addSoldiers makes pictures for exactly these
// ids.
std::vector<std::string> heroIds() {
    std::vector<std::string> ids;
    for (int t = 1; t <= 19; ++t) {
        ids.push_back(std::to_string(t) + "_1");
    }
    for (int t : {1, 2, 3, 5, 6}) {
        ids.push_back(std::to_string(t) + "_2");
    }
    return ids;
}

void drawSoldier(cairo_t* cr, int type, int grade, double cx, double feetY, double s,
                 const SoldierPose& p) {
    Look l = lookOf(type, grade);
    cairo_save(cr);
    double by = feetY - (46 + p.bob) * s;  // hip line
    double bodyW = (l.flight == 3 ? 50 : 42) * s, bodyH = 36 * s;
    double hx = cx + 2 * s, hy = by - bodyH - 26 * s;
    double r = 30 * s;

    // A soft shadow where the feet meet the ground, wider for the heavy classes.
    contactShadow(cr, cx + 4 * s, feetY - 2 * s, (l.flight == 1 ? 30 : 38) * s, 7 * s, 0.3);
    if (l.hero) {
        // Golden aura and a red cape mark the grade-2 heroes.
        cairo_pattern_t* g =
            cairo_pattern_create_radial(cx, by - 20 * s, 10 * s, cx, by - 20 * s, 82 * s);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.3, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.3, 0.0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_move_to(cr, cx - 8 * s, by - bodyH);
        cairo_curve_to(cr, cx - 40 * s, by - 10 * s, cx - 44 * s + p.legSwing * 6 * s, by + 22 * s,
                       cx - 36 * s + p.legSwing * 8 * s, by + 30 * s);
        cairo_line_to(cr, cx + 4 * s, by + 6 * s);
        cairo_close_path(cr);
        fillInked(cr, hex(0xe03040), hex(0x901828), by - bodyH, by + 30 * s, kLine);
    }
    // Back leg and back arm.
    double legLen = 38 * s;
    auto leg = [&](double swing, Rgb c) {
        double fx = cx + swing * 16 * s, fy = feetY - (p.bob + std::max(0.0, swing) * 8) * s;
        limb(cr, cx, by, fx, fy - 6 * s, 14 * s, c);
        roundRect(cr, fx - 8 * s, fy - 10 * s, 22 * s, 12 * s, 5 * s);
        fillFlat(cr, hex(0x4a3020), kLine * 0.8);
    };
    (void)legLen;
    leg(-p.legSwing, darken(l.body, 0.3));
    double shoulderY = by - bodyH + 8 * s;
    double backArmA = -p.armSwing * 40 - p.cheer * 120;
    {
        double a = (90 + backArmA) * M_PI / 180;
        limb(cr, cx - 10 * s, shoulderY, cx - 10 * s + std::cos(a) * 24 * s,
             shoulderY + std::sin(a) * 24 * s, 11 * s, darken(armColour(l), 0.25));
    }
    // Body: armour with a belt and an emblem.
    roundRect(cr, cx - bodyW / 2, by - bodyH, bodyW, bodyH + 6 * s, 14 * s);
    fillLit(cr, l.body, cx, by - bodyH / 2, bodyW / 2 + 6 * s, kLine);
    if (l.flight == 1) {
        // The swordsman's sash, shoulder to hip.
        cairo_save(cr);
        roundRect(cr, cx - bodyW / 2, by - bodyH, bodyW, bodyH + 6 * s, 14 * s);
        cairo_clip(cr);
        cairo_move_to(cr, cx - bodyW / 2, by - bodyH + 2 * s);
        cairo_line_to(cr, cx - bodyW / 2 + 10 * s, by - bodyH - 2 * s);
        cairo_line_to(cr, cx + bodyW / 2, by - 2 * s);
        cairo_line_to(cr, cx + bodyW / 2 - 10 * s, by + 4 * s);
        cairo_close_path(cr);
        fillFlat(cr, l.trim, kLine * 0.5);
        cairo_restore(cr);
    } else if (l.flight == 2) {
        // The shield bearer's breastplate.
        roundRect(cr, cx - bodyW / 2 + 5 * s, by - bodyH + 3 * s, bodyW - 10 * s, bodyH - 10 * s,
                  10 * s);
        fillLit(cr, mix(l.metal, l.body, 0.2), cx - 4 * s, by - bodyH * 0.7, bodyW / 2,
                kLine * 0.7);
    } else {
        // The mace fighter's fur collar.
        ellipse(cr, cx, by - bodyH + 2 * s, bodyW * 0.52, 7 * s);
        fillLit(cr, hex(0xc8a070), cx - 6 * s, by - bodyH, bodyW / 2, kLine * 0.6);
    }
    roundRect(cr, cx - bodyW / 2 + 2 * s, by - 8 * s, bodyW - 4 * s, 7 * s, 3 * s);
    fillFlat(cr, hex(0x5a3a20), 0);
    roundRect(cr, cx - 4 * s, by - 9 * s, 8 * s, 9 * s, 2 * s);
    fillFlat(cr, l.trim, 1.5);
    if (l.hero) {
        starPath(cr, cx + 2 * s, by - bodyH * 0.6, 8 * s, 3.5 * s, 5);
        fillFlat(cr, hex(0xfff080), 1.5);
    } else {
        ellipse(cr, cx + 2 * s, by - bodyH * 0.6, 5 * s, 5 * s);
        fillFlat(cr, l.trim, 1.5);
    }
    if (l.flight == 2) {
        // The shield bearer's heavy pauldrons.
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, cx + side * bodyW * 0.42, by - bodyH + 6 * s, 12 * s, 9 * s);
            fillLit(cr, l.metal, cx + side * bodyW * 0.42, by - bodyH + 6 * s, 12 * s, kLine * 0.8);
        }
    } else if (l.flight == 3) {
        // The mace fighter's wide studded belt and a spiked shoulder guard.
        roundRect(cr, cx - bodyW / 2 - 2 * s, by - 11 * s, bodyW + 4 * s, 11 * s, 4 * s);
        fillLit(cr, hex(0x6a4024), cx, by - 6 * s, bodyW / 2, kLine * 0.7);
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, cx - bodyW * 0.36 + i * bodyW * 0.24, by - 5.5 * s, 2.2 * s, 2.2 * s);
            fillFlat(cr, l.metal, 0);
        }
        cairo_move_to(cr, cx - 16 * s, by - bodyH + 2 * s);
        cairo_line_to(cr, cx - 22 * s, by - bodyH - 12 * s);
        cairo_line_to(cr, cx - 6 * s, by - bodyH + 2 * s);
        cairo_close_path(cr);
        fillLit(cr, l.metal, cx - 14 * s, by - bodyH, 8 * s, kLine * 0.7);
    }
    head(cr, l, hx, hy, r, p.mouthOpen);
    if (l.flight == 1) {
        // The swordsman's nose guard.
        roundRect(cr, hx + r * 0.3, hy - r * 0.3, r * 0.16, r * 0.5, r * 0.06);
        fillLit(cr, l.metal, hx + r * 0.38, hy - r * 0.1, r * 0.2, kLine * 0.6);
    } else if (l.flight == 2) {
        // The shield bearer's cheek guards.
        cairo_move_to(cr, hx - r * 0.95, hy - r * 0.2);
        cairo_line_to(cr, hx - r * 0.55, hy - r * 0.2);
        cairo_line_to(cr, hx - r * 0.5, hy + r * 0.55);
        cairo_line_to(cr, hx - r * 0.85, hy + r * 0.45);
        cairo_close_path(cr);
        fillLit(cr, l.metal, hx - r * 0.7, hy, r * 0.4, kLine * 0.7);
    }
    // Front leg, front arm and weapon.
    leg(p.legSwing, darken(l.body, 0.1));
    double armA = p.armSwing * 40 - p.cheer * 130;  // degrees from straight down
    double a = (90 - 30 + armA) * M_PI / 180;
    double handX = cx + 8 * s + std::cos(a) * 24 * s, handY = shoulderY + std::sin(a) * 24 * s;
    if (l.flight == 2) {
        double shieldY = by - bodyH * 0.1 - p.cheer * 14 * s;
        limb(cr, cx + 6 * s, shoulderY, cx + 18 * s, shieldY, 11 * s, armColour(l));
        weapon(cr, l, cx + 22 * s, shieldY, 0, s);
    } else {
        limb(cr, cx + 8 * s, shoulderY, handX, handY, 11 * s, armColour(l));
        weapon(cr, l, handX, handY, -35 - p.cheer * 55 + p.armSwing * 12, s);
        ellipse(cr, handX, handY, 6.5 * s, 6.5 * s);
        fillFlat(cr, l.skin, kLine * 0.7);
    }
    cairo_restore(cr);
}

// Draws only head and chest, centred on the head. The chest reaches 62 s below cy and the hero
// glow 60 s around it, so callers clip to their frame.
void drawSoldierBust(cairo_t* cr, int type, int grade, double cx, double cy, double s) {
    Look l = lookOf(type, grade);
    cairo_save(cr);
    if (l.hero) {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 6 * s, cx, cy, 60 * s);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.3, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.3, 0.0);
        cairo_set_source(cr, g);
        ellipse(cr, cx, cy, 60 * s, 60 * s);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    roundRect(cr, cx - 34 * s, cy + 22 * s, 68 * s, 40 * s, 16 * s);
    fillInked(cr, lighten(l.body, 0.2), darken(l.body, 0.2), cy + 22 * s, cy + 62 * s, kLine);
    head(cr, l, cx, cy, 30 * s, 0);
    cairo_restore(cr);
}

namespace {

// A figure in a 200 x 200 cell of the battle, placed so that its solid body sits on the point
// the battle tests in flight: the cell's centre, or for the spinner (which turns about a
// point low on its picture) 40 above the cell's bottom. Heroes of grade 2 stand taller.
void cellFigure(cairo_t* cr, int type, int grade, double cellX, double cellY,
                const SoldierPose& pose) {
    const bool spinner = flightType(type) == 3;
    const double s = (grade >= 2 ? 0.8 : 0.74) * (spinner ? 0.9 : 1.0);
    const double feet = spinner ? 199 : 146 + (grade >= 2 ? 4 : 0);
    drawSoldier(cr, type, grade, cellX + 102, cellY + feet, s, pose);
}

// Trails behind a running figure (it runs toward the picture's left once mirrored): speed
// lines and a puff of dust at its heels, translucent.
void runTrail(cairo_t* cr, double cellX, double cellY, int frame) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double y = cellY + 96 + i * 16, len = 26 + 8 * ((frame + i) % 3);
        cairo_move_to(cr, cellX + 64 - len, y);
        cairo_line_to(cr, cellX + 64, y);
        setRgb(cr, hex(0xffffff), 0.4);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 3; ++i) {
        const double r = 5 + 2 * ((frame + i) % 3);
        ellipse(cr, cellX + 70 - i * 12, cellY + 144 - i * 3, r, r * 0.8);
        setRgb(cr, hex(0xd8c8a8), 0.35);
        cairo_fill(cr);
    }
}

// The defaults are set first because sscanf leaves a number it cannot read untouched: "7" would
// give type 7, grade 1.
void parseId(const std::string& id, int& type, int& grade) {
    type = 1;
    grade = 1;
    std::sscanf(id.c_str(), "%d_%d", &type, &grade);
}

}  // namespace

void addSoldiers(Catalog& c) {
    for (const std::string& id : heroIds()) {
        int type, grade;
        parseId(id, type, grade);
        // Standing figure, the same scale and place as the sheet's frames.
        c.picture(
            "assets/hero", "man_" + id + "-hd.png", 200, 200,
            [type, grade](cairo_t* cr, const Art&) { cellFigure(cr, type, grade, 0, 0, {}); });
        // Sheet: row 0 stand + five run frames; row 1 stand + three cheer frames + two flight
        // frames.
        c.picture("assets/hero", "man_" + id + "_texture-hd.png", 1200, 400,
                  [type, grade](cairo_t* cr, const Art&) {
                      cellFigure(cr, type, grade, 0, 0, {});
                      for (int i = 0; i < 5; ++i) {
                          double ph = i * 2 * M_PI / 5;
                          SoldierPose p;
                          p.legSwing = std::sin(ph);
                          p.armSwing = -std::sin(ph) * 0.8;
                          p.bob = std::abs(std::cos(ph)) * 5;
                          runTrail(cr, 200 * (i + 1), 0, i);
                          cellFigure(cr, type, grade, 200 * (i + 1), 0, p);
                      }
                      cellFigure(cr, type, grade, 0, 200, {});
                      for (int i = 0; i < 3; ++i) {
                          SoldierPose p;
                          p.cheer = 0.6 + 0.2 * i;
                          p.bob = 4 + 6 * i;
                          p.mouthOpen = 1;
                          p.legSwing = (i == 1) ? 0.4 : -0.2;
                          cellFigure(cr, type, grade, 200 * (i + 1), 200, p);
                      }
                      for (int i = 0; i < 2; ++i) {
                          SoldierPose p;
                          p.legSwing = 0.8 - 1.6 * i;
                          p.armSwing = 1;
                          cellFigure(cr, type, grade, 200 * (i + 4), 200, p);
                      }
                  });
        // Inn face: laid over the card frame, the portrait in its window and a plate for the
        // level and the stats the screens write on it.
        c.picture("assets/character_add", "face_" + id + "-hd.png", 140, 140,
                  [type, grade](cairo_t* cr, const Art&) { drawCardPortrait(cr, type, grade); });
        // Fits a ranking row (80 high, faces from 20 up): the face fills the upper part, the
        // clear band below it is where the row writes the hero's level.
        c.picture("assets/character_add", "challenge_face_" + id + "-hd.png", 58, 60,
                  [type, grade](cairo_t* cr, const Art&) {
                      roundRect(cr, 4, 2, 50, 40, 9);
                      fillInked(cr, hex(0xfff4d8), hex(0xe8c890), 2, 42, 3);
                      cairo_save(cr);
                      roundRect(cr, 6, 4, 46, 36, 7);
                      cairo_clip(cr);
                      drawSoldierBust(cr, type, grade, 29, 24, 0.5);
                      cairo_restore(cr);
                  });
    }
}

}  // namespace assetgen
