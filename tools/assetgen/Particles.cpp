// Textures of the two magic particle effects; their descriptions are hand-written plists
// (assets/particle/magic_light2.plist and magic_ice.plist in the source tree).
#include <cmath>

#include "Catalog.h"

namespace assetgen {

void addParticles(Catalog& c) {
    // A forked bolt in a soft glow, tinted by the particle colours: the light magic's burst
    // throws dozens of them, turning, so the strike reads as lightning and not as a blur.
    c.picture("assets/particle", "particle_light.png", 64, 64, [](cairo_t* cr, const Art&) {
        cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, 32);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 1, 1, 0.2);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        const double main[][2] = {{36, 2}, {26, 22}, {36, 28}, {24, 46}, {32, 50}, {22, 62}};
        for (int pass = 0; pass < 2; ++pass) {
            setRgb(cr, hex(0xffffff), pass == 0 ? 0.45 : 1.0);
            cairo_set_line_width(cr, pass == 0 ? 7 : 2.6);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, main[0][0], main[0][1]);
            for (const auto& p : main)
                cairo_line_to(cr, p[0], p[1]);
            // The forks.
            cairo_move_to(cr, 26, 22);
            cairo_line_to(cr, 14, 30);
            cairo_line_to(cr, 12, 40);
            cairo_move_to(cr, 36, 28);
            cairo_line_to(cr, 48, 36);
            cairo_stroke(cr);
        }
    });
    // A white six-pointed flake.
    c.picture("assets/particle", "particle_ice.png", 64, 64, [](cairo_t* cr, const Art&) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 3; ++i) {
            double a = i * M_PI / 3;
            setRgb(cr, hex(0xffffff));
            cairo_set_line_width(cr, 6);
            cairo_move_to(cr, 32 - 26 * std::cos(a), 32 - 26 * std::sin(a));
            cairo_line_to(cr, 32 + 26 * std::cos(a), 32 + 26 * std::sin(a));
            cairo_stroke(cr);
        }
        cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, 18);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
}

}  // namespace assetgen
