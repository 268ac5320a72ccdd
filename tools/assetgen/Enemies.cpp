// Enemy sheets for every kind and property the battle can show, and the boss portraits of
// the 15 campaign maps. All creatures fly to the left.
#include <cmath>
#include <string>

#include "Catalog.h"

namespace assetgen {

namespace {

// Selects both pose and tint: drawCreature takes the rotation and the eyes from it, overlay the
// colour wash. Light and Ice keep the upright pose and open eyes of Move.
enum class Look { Move, Hit, Die, Light, Ice };

// The three colours have no default, so code that fills the fields one by one must set them all
// before drawing, while a braced list may stop after them.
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
    // Belly and wing derive from the final body colour, so the tint by kind has to come first.
    // Kind 2 with property 1, for example, turns the green (92, 184, 92) into about (116, 131,
    // 71).
    c.belly = lighten(c.body, 0.55);
    c.wing = darken(c.body, 0.2);
    c.horns = kind == 2 || kind == 4;
    c.heads = kind == 4 ? 3 : 1;
    c.bird = kind == 3;
    // Property 5 shows as spikes on the back, except on kind 3, where it becomes a metal shell
    // that kindThreeSheet can take off again.
    c.spikes = property == 5 && kind != 3;
    c.armour = property == 5 && kind == 3;
    c.sparks = property == 6;
    c.ghost = property == 4;
    c.rock = property == 7;
    c.beak = kind == 3 ? 0.6 : 1.0;
    return c;
}

void wingShape(cairo_t* cr, const Creature& c, double phase, double side) {
    // phase -1 (down) .. 1 (up); side 1 front wing, 0.8 back wing (smaller and darker).
    double tipY = -48 * phase * side - 6, tipX = 18;
    cairo_move_to(cr, -4, -6);
    if (c.bird) {
        for (int i = 0; i < 4; ++i) {
            double t = i / 3.0;
            cairo_line_to(cr, tipX + 10 - 14 * t, tipY - 4 + 18 * t * (phase > 0 ? 1 : -0.3));
            cairo_line_to(cr, tipX - 4 - 10 * t, tipY + 10 + 14 * t);
        }
        cairo_line_to(cr, 16, 4);
    } else {
        cairo_line_to(cr, tipX, tipY);
        cairo_curve_to(cr, tipX + 14, tipY + 20 * side, 30, 6, 24, 10);
        cairo_curve_to(cr, 18, 4, 10, 8, 6, 4);
    }
    cairo_close_path(cr);
    // The gradient starts at the tip whichever way it points. For the front wing tipY is -54 at
    // phase 1 and 42 at phase -1, so the light end follows the tip even when it hangs below y 10.
    fillInked(cr, lighten(c.wing, 0.15), darken(c.wing, 0.25), tipY, 10, 3);
}

// A creature centred on the origin, about 90 units wide, facing left.
void drawCreature(cairo_t* cr, const Creature& c, Look look, double phase) {
    // Parts are painted from back to front, so the order of the blocks below decides what covers
    // what. Moving the front wing up, for instance, would put it under the heads.
    cairo_save(cr);
    if (look == Look::Die) {
        // A positive angle turns clockwise on screen because y grows downwards. This one is 153
        // degrees, nearly upside down; the 0.25 radians of a hit, about 14 degrees, throw the head
        // upwards.
        cairo_rotate(cr, M_PI * 0.85);
    } else if (look == Look::Hit) {
        cairo_rotate(cr, 0.25);
    }
    if (c.ghost && look == Look::Move) {
        // Painting the creature into a group lets it fade as one picture, where fading each part
        // would show the overlaps. The pop near the end tests the same condition and must stay in
        // step, since push saves the cairo state and pop restores it.
        cairo_push_group(cr);
    }
    // Back wing.
    cairo_save(cr);
    cairo_translate(cr, 6, -4);
    cairo_scale(cr, 0.85, 0.85);
    // Both the phase and the side argument shorten the beat. At phase 1 tipY is -36.7, which the
    // scale and shift bring to about -35, against -54 for the front wing. Fields after the three
    // colours keep their defaults.
    wingShape(cr, {darken(c.body, 0.3), c.belly, darken(c.wing, 0.25)}, phase * 0.8, 0.8);
    cairo_restore(cr);
    // Tail.
    cairo_move_to(cr, 14, 2);
    cairo_curve_to(cr, 30, 4, 38, 14, 46, 10);
    cairo_line_to(cr, 40, 18);
    cairo_curve_to(cr, 30, 18, 20, 14, 12, 10);
    cairo_close_path(cr);
    fillFlat(cr, darken(c.body, 0.1), 3);
    // Body.
    ellipse(cr, 2, 4, 22, 16);
    fillInked(cr, lighten(c.body, 0.2), darken(c.body, 0.25), -12, 20, 3);
    ellipse(cr, 0, 10, 13, 8);
    fillFlat(cr, c.belly, 0);
    if (c.armour) {
        cairo_new_path(cr);
        cairo_arc(cr, 2, 4, 20, M_PI * 1.05, M_PI * 1.95);
        cairo_close_path(cr);
        fillInked(cr, hex(0xdfe6ee), hex(0x8a96a6), -16, 4, 3);
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, -10 + 10 * i, -6, 2, 2);
            fillFlat(cr, hex(0x5a6676), 0);
        }
    }
    if (c.spikes) {
        for (int i = 0; i < 4; ++i) {
            // The spikes stand at x -12, -3, 6 and 15. The abs term is 3, 1, 1, 3, so the outer
            // two sit 2 units lower and follow the curve of the back.
            double x = -12 + i * 9;
            cairo_move_to(cr, x - 4, -9 + std::abs(i - 1.5) * 2);
            cairo_line_to(cr, x, -20 + std::abs(i - 1.5) * 2);
            cairo_line_to(cr, x + 4, -9 + std::abs(i - 1.5) * 2);
            cairo_close_path(cr);
            fillFlat(cr, hex(0xfff0d0), 2);
        }
    }
    if (c.rock) {
        roundRect(cr, -8, 16, 20, 16, 5);
        fillInked(cr, hex(0xa0a0a0), hex(0x606060), 16, 32, 3);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 2, 12);
        cairo_line_to(cr, 2, 17);
        cairo_stroke(cr);
    }
    // Heads on necks: the main head in front, extra heads behind it.
    for (int h = c.heads - 1; h >= 0; --h) {
        // Head 0 sits at (-26, -8), head 1 at (-20, -24) and head 2 at (-20, 6). A higher index
        // would land on head 2, so three is the most this layout can show. Counting down paints
        // the main head last.
        double dy = (h == 0) ? 0 : (h == 1 ? -16 : 14), dx = (h == 0) ? 0 : 6;
        double hx = -26 + dx, hy = -8 + dy;
        cairo_save(cr);
        if (h > 0) {
            cairo_translate(cr, 0, 0);
        }
        // Neck.
        cairo_move_to(cr, -8, -2);
        cairo_line_to(cr, hx + 4, hy - 4);
        cairo_line_to(cr, hx + 8, hy + 8);
        cairo_line_to(cr, -6, 8);
        cairo_close_path(cr);
        fillFlat(cr, h == 0 ? c.body : darken(c.body, 0.2), 3);
        // Crest and horns.
        if (c.horns) {
            cairo_move_to(cr, hx + 2, hy - 9);
            cairo_curve_to(cr, hx + 8, hy - 22, hx + 18, hy - 26, hx + 22, hy - 22);
            cairo_curve_to(cr, hx + 14, hy - 18, hx + 10, hy - 12, hx + 8, hy - 6);
            cairo_close_path(cr);
            fillFlat(cr, hex(0xfff2dc), 2.5);
        } else if (!c.bird) {
            cairo_move_to(cr, hx + 4, hy - 8);
            cairo_line_to(cr, hx + 20, hy - 16);
            cairo_line_to(cr, hx + 10, hy - 2);
            cairo_close_path(cr);
            fillFlat(cr, darken(c.body, 0.3), 2.5);
        }
        // Beak.
        double bl = 24 * c.beak;
        // The beak is 24 units long, or 14.4 at the 0.6 of kind 3. It comes before the head so
        // that the head's ellipse hides its base.
        cairo_move_to(cr, hx - 4, hy - 4);
        cairo_line_to(cr, hx - 4 - bl, hy + 2);
        cairo_line_to(cr, hx - 2, hy + 6);
        cairo_close_path(cr);
        fillInked(cr, hex(0xffd060), hex(0xd08a20), hy - 4, hy + 6, 2.5);
        // Head.
        ellipse(cr, hx, hy, 11, 10);
        fillInked(cr, lighten(h == 0 ? c.body : darken(c.body, 0.2), 0.2), darken(c.body, 0.2),
                  hy - 10, hy + 10, 3);
        // Eye.
        if (look == Look::Die) {
            setRgb(cr, ink());
            cairo_set_line_width(cr, 2.5);
            cairo_move_to(cr, hx - 6, hy - 5);
            cairo_line_to(cr, hx + 1, hy + 2);
            cairo_move_to(cr, hx + 1, hy - 5);
            cairo_line_to(cr, hx - 6, hy + 2);
            cairo_stroke(cr);
        } else if (look == Look::Hit) {
            setRgb(cr, ink());
            cairo_set_line_width(cr, 2.5);
            cairo_move_to(cr, hx - 7, hy - 4);
            cairo_line_to(cr, hx - 2, hy - 1);
            cairo_line_to(cr, hx - 7, hy + 2);
            cairo_stroke(cr);
        } else {
            ellipse(cr, hx - 3, hy - 2, 5, 5.5);
            fillFlat(cr, c.horns ? hex(0xffe040) : hex(0xffffff), 1.5);
            // The pupil sits 1.5 units left of the centre of the eye, so the creature looks where
            // it flies.
            ellipse(cr, hx - 4.5, hy - 1.5, 2.4, 3.2);
            fillFlat(cr, c.horns ? hex(0xc01010) : ink(), 0);
            // Angry brow.
            setRgb(cr, ink());
            cairo_set_line_width(cr, 2.5);
            cairo_move_to(cr, hx - 9, hy - 9);
            cairo_line_to(cr, hx + 2, hy - 6);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    // Front wing.
    wingShape(cr, c, phase, 1.0);
    if (c.sparks && look == Look::Move) {
        setRgb(cr, hex(0xfff27a));
        cairo_set_line_width(cr, 2.5);
        for (int i = 0; i < 3; ++i) {
            double x = -20 + 18 * i, y = 24 + (i % 2) * 4;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 4, y + 5);
            cairo_line_to(cr, x - 1, y + 7);
            cairo_line_to(cr, x + 3, y + 13);
            cairo_stroke(cr);
        }
    }
    if (c.ghost && look == Look::Move) {
        // Whatever was drawn up to here fades with the body. The stars come after the group is
        // painted and keep their full strength.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.82);
        for (int i = 0; i < 4; ++i) {
            starPath(cr, -30 + 20 * i, -30 + (i % 2) * 54, 5, 2, 4);
            fillFlat(cr, hex(0xc8f8ff), 0);
        }
    }
    cairo_restore(cr);
}

// Overlays that turn a frame into its hit, light or ice look.
void overlay(cairo_t* cr, Look look) {
    if (look == Look::Hit) {
        // ATOP colours only where the target already has coverage, so the tint follows the
        // creature's outline. This relies on frame() calling it inside a group that starts
        // transparent; on a painted background the whole clip area would be tinted. The operator
        // goes back to OVER so that later shapes can reach empty pixels.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setRgb(cr, hex(0xffffff), 0.45);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (look == Look::Light) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setRgb(cr, hex(0xfff060), 0.6);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        setRgb(cr, hex(0xffffff));
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, -6, -46);
        cairo_line_to(cr, -14, -14);
        cairo_line_to(cr, 0, -18);
        cairo_line_to(cr, -8, 14);
        cairo_stroke(cr);
    } else if (look == Look::Ice) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setRgb(cr, hex(0x9ad8ff), 0.55);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Drawn with OVER, the ice block also covers the empty space around the creature: 88 by 80
        // units of the 112 unit cell.
        roundRect(cr, -44, -40, 88, 80, 10);
        setRgb(cr, hex(0xc8ecff), 0.45);
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0xffffff), 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, -34, -30);
        cairo_line_to(cr, -20, -30);
        cairo_move_to(cr, -34, -30);
        cairo_line_to(cr, -34, -16);
        cairo_stroke(cr);
    }
}

// One frame: the creature drawn into the cell (x, y, size), overlays clipped to the creature.
void frame(cairo_t* cr, const Creature& c, double x, double y, double size, Look look,
           double phase) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    cairo_translate(cr, x + size / 2, y + size / 2);
    // Creature coordinates assume a cell of 112 units, so a body about 90 units wide takes roughly
    // 80 pixels of a 100 pixel cell.
    cairo_scale(cr, size / 112.0, size / 112.0);
    cairo_push_group(cr);
    drawCreature(cr, c, look, phase);
    overlay(cr, look);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

double flap(int i, int n) {
    // One full wing beat over n frames. The first pose is not repeated at the end, so the cycle
    // loops evenly: six frames give 1, 0.5, -0.5, -1, -0.5, 0.5.
    return std::cos(i * 2 * M_PI / n);
}

void kindOneSheet(cairo_t* cr, const Creature& c, double cell) {
    // The grid is four columns by two rows, so the picture must be 4 * cell by 2 * cell: 400 by
    // 200 for a cell of 100, 600 by 300 for 150.
    frame(cr, c, 0, 0, cell, Look::Move, 1);
    frame(cr, c, cell, 0, cell, Look::Move, -0.8);
    frame(cr, c, 2 * cell, 0, cell, Look::Hit, 0.2);
    frame(cr, c, 3 * cell, 0, cell, Look::Die, 0.2);
    frame(cr, c, 0, cell, cell, Look::Light, 0.3);
    frame(cr, c, cell, cell, cell, Look::Move, 0.1);
    frame(cr, c, 2 * cell, cell, cell, Look::Ice, 0.3);
    frame(cr, c, 3 * cell, cell, cell, Look::Move, 0.5);
}

void kindThreeSheet(cairo_t* cr, Creature c, bool secondSet) {
    // Each pass fills two rows of 100 pixels, so a second set needs a picture 400 high. The
    // creature is passed by value because its armour is cleared between passes.
    for (int pass = 0; pass < (secondSet ? 2 : 1); ++pass) {
        double y = pass * 200;
        for (int i = 0; i < 6; ++i) {
            frame(cr, c, i * 100, y, 100, Look::Move, flap(i, 6));
        }
        frame(cr, c, 0, y + 100, 100, Look::Hit, 0.2);
        frame(cr, c, 100, y + 100, 100, Look::Die, 0.2);
        frame(cr, c, 200, y + 100, 100, Look::Light, 0.2);
        frame(cr, c, 300, y + 100, 100, Look::Move, 0);
        frame(cr, c, 400, y + 100, 100, Look::Ice, 0.2);
        frame(cr, c, 500, y + 100, 100, Look::Move, 0.5);
        c.armour = false;  // the second set shows the creature after its armour broke
    }
}

void bossSheet(cairo_t* cr, const Creature& c, double cell, int moves, double pitch) {
    for (int i = 0; i < moves; ++i) {
        // Only the moving row is shifted by 2 pixels. Six frames at pitch 250 end at 1502 of the
        // 1510 pixel width, four at pitch 200 at 802 of 810.
        frame(cr, c, 2 + i * pitch, 0, cell, Look::Move, flap(i, moves));
    }
    frame(cr, c, 0, cell, cell, Look::Hit, 0.2);
    frame(cr, c, cell, cell, cell, Look::Die, 0.2);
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

// Adds 50 pictures: 28 sheets for four kinds by seven properties, 7 larger horned ones of kind 1,
// and 15 portraits. The lambdas capture by value, so they do not depend on loop variables that end
// with each iteration.
void addEnemies(Catalog& cat) {
    for (int kind = 1; kind <= 4; ++kind) {
        for (int prop = 1; prop <= 7; ++prop) {
            Creature c = creatureFor(kind, prop);
            std::string name =
                "enemy_" + std::to_string(kind) + "_" + std::to_string(prop) + "-hd.png";
            if (kind == 1) {
                cat.picture("assets/enemy", name, 400, 200,
                            [c](cairo_t* cr, const Art&) { kindOneSheet(cr, c, 100); });
                Creature big = c;
                big.horns = true;
                cat.picture("assets/enemy", "enemy_1_" + std::to_string(prop + 10) + "-hd.png", 600,
                            300, [big](cairo_t* cr, const Art&) { kindOneSheet(cr, big, 150); });
            } else if (kind == 3) {
                // Property 5 is the one that creatureFor gives armour on kind 3, so only this
                // sheet gets the second set and the double height.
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
                // Alpha reaches zero at radius 98, just inside the 200 pixel square, so the halo
                // leaves no hard edge at the border.
                cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.0, 0.2, 0.0);
                cairo_set_source(cr, g);
                cairo_paint(cr);
                cairo_pattern_destroy(g);
                Creature c;
                c.body = hex(b.colour);
                c.belly = lighten(c.body, 0.5);
                c.wing = darken(c.body, 0.25);
                // Capped at the three positions drawCreature knows; the loop further down paints
                // the remaining heads.
                c.heads = std::min(b.heads, 3);
                c.horns = true;
                c.ghost = b.ghost;
                c.spikes = map >= 8;
                cairo_save(cr);
                cairo_translate(cr, 100, 104);
                cairo_scale(cr, 1.9, 1.9);
                drawCreature(cr, c, Look::Move, 0.8);
                cairo_restore(cr);
                // The quintets carry two more heads on the far side.
                if (b.heads > 3) {
                    // Four heads give one extra at (150, 40), and five add a second at (126, 50).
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
