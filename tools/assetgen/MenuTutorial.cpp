#include "MenuTutorial.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "Widgets.h"

namespace assetgen {

namespace {

std::vector<std::string> wrap(cairo_t* cr, Lettering l, double size, const std::string& words,
                              double width) {
    std::vector<std::string> lines;
    std::istringstream in(words);
    std::string word, line;
    while (in >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(cr, l, size, candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The tail's base: the point of the balloon's rim nearest the tip, kept off the corners.
void tailBase(const BubbleShape& b, double& bx, double& by, bool& horizontal) {
    const double r = 24;
    const double cx = std::clamp(b.tipX, b.x + r + 14, b.x + b.w - r - 14);
    const double cy = std::clamp(b.tipY, b.y + r + 8, b.y + b.h - r - 8);
    const bool left = b.tipX<b.x, right = b.tipX> b.x + b.w;
    horizontal = left || right;
    if (horizontal) {
        bx = left ? b.x + 2 : b.x + b.w - 2;
        by = cy;
    } else {
        bx = cx;
        by = b.tipY < b.y ? b.y + 2 : b.y + b.h - 2;
    }
}

}  // namespace

void drawTutorialBubble(cairo_t* cr, const Art& art, const BubbleShape& b, const std::string& words,
                        bool korean) {
    double baseX, baseY;
    bool horizontal;
    tailBase(b, baseX, baseY, horizontal);
    const double spread = 15;
    auto outline = [&]() {
        roundRect(cr, b.x, b.y, b.w, b.h, 26);
        cairo_move_to(cr, horizontal ? baseX : baseX - spread, horizontal ? baseY - spread : baseY);
        cairo_line_to(cr, b.tipX, b.tipY);
        cairo_line_to(cr, horizontal ? baseX : baseX + spread, horizontal ? baseY + spread : baseY);
        cairo_close_path(cr);
    };
    // A soft shadow down and to the right, away from the light.
    cairo_save(cr);
    cairo_translate(cr, 4, 5);
    outline();
    setRgb(cr, hex(0x000000), 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    outline();
    setRgb(cr, ink());
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.91, 0.94, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Words: the largest size up to 26 whose lines fit the balloon.
    const Lettering l = korean ? art.korean() : art.sans();
    const double width = b.w - 36;
    double size = 26;
    std::vector<std::string> lines = wrap(cr, l, size, words, width);
    while (size > 14 && lines.size() * size * 1.3 > b.h - 18) {
        size -= 1;
        lines = wrap(cr, l, size, words, width);
    }
    TextStyle s;
    s.top = s.bottom = hex(0x2a2038);
    const double lineH = size * 1.3;
    const double top = b.y + (b.h - lines.size() * lineH) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        text(cr, l, size, lines[i], b.x + b.w / 2, top + lineH * (i + 0.5), s, width);
}

void starBurst(cairo_t* cr, double cx, double cy) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 150);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.3, 0);
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, 150, a, a + M_PI / 16);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace assetgen
