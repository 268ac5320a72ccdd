// Textures of the two magic particle effects; their descriptions are hand-written plists
// (assets/particle/magic_light2.plist and magic_ice.plist in the source tree).
#include <cmath>

#include "Catalog.h"

namespace assetgen {

void addParticles(Catalog& c) {
    // A soft round glow, tinted by the particle colours.
    c.picture("assets/particle", "particle_light.png", 64, 64, [](cairo_t* cr, const Art&) {
        cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, 32);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 1, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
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
