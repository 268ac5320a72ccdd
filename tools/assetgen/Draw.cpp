#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

Rgb hsv(double h, double s, double v) {
    // The double fmod wraps negative hues too: -30 becomes 330, then 5.5 after the division, so i
    // is 5 and f is 0.5. With s and v at 1 that gives (1, 0, 0.5).
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    int i = static_cast<int>(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap, so it is capped: a
    // 20 by 16 box asked for 12 gets 8. cairo joins the arcs with the straight sides.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scale applies only while the unit circle is traced. cairo keeps the path across the
    // restore, so a later stroke has an even width. Neither radius may be 0, as cairo rejects a
    // matrix it cannot invert.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate every 180 / points degrees, 36 for five points. y grows
        // downwards, so a rotation of -90 puts the first tip at the top.
        double a = (rotationDeg + i * 180.0 / points) * M_PI / 180.0;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) {
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

void fillInked(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double lineWidth) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // The path must outlive the fill because the stroke uses it again. Without an outline it is
    // cleared by hand, or it would leak into the next shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (lineWidth > 0) {
        setRgb(cr, ink());
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void fillFlat(cairo_t* cr, Rgb c, double lineWidth) {
    fillInked(cr, c, c, 0, 1, lineWidth);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    cairo_save(cr);
    roundRect(cr, x + w * 0.08, y + h * 0.08, w * 0.84, h * 0.38, r * 0.7);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + h * 0.08, 0, y + h * 0.46);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {

void selectFont(cairo_t* cr, Lettering l, double size) {
    cairo_set_font_face(cr, l.fonts->face(l.face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

}  // namespace

double textWidth(cairo_t* cr, Lettering l, double size, const std::string& utf8) {
    cairo_save(cr);
    selectFont(cr, l, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

void text(cairo_t* cr, Lettering l, double size, const std::string& utf8, double cx, double cy,
          const TextStyle& style, double maxWidth) {
    if (maxWidth > 0) {
        // Each step takes 7% off, so 26 goes to 24.18 and then about 22.49. The loop ends once the
        // size is 6 or less, so a very long string can still be wider than maxWidth.
        while (size > 6 && textWidth(cr, l, size, utf8) + style.outlineWidth > maxWidth) {
            size *= 0.93;
        }
    }
    cairo_save(cr);
    selectFont(cr, l, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    double x = cx - e.x_advance / 2;
    // y_bearing is negative for ink above the baseline. With -20 and a height of 20 the baseline
    // lands at cy + 10, which centres the visible glyphs, whereas x is centred by the advance.
    double y = cy - (e.y_bearing + e.height / 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadow) {
        cairo_move_to(cr, x + size * 0.05, y + size * 0.08);
        cairo_text_path(cr, utf8.c_str());
        setRgb(cr, {0, 0, 0}, 0.35);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    if (style.outlineWidth > 0) {
        setRgb(cr, style.outline);
        // Half of the stroke falls inside the glyph and is covered by the fill below, so the
        // doubled width leaves outlineWidth visible outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* p =
        cairo_pattern_create_linear(0, y + e.y_bearing, 0, y + e.y_bearing + e.height);
    cairo_pattern_add_color_stop_rgb(p, 0, style.top.r, style.top.g, style.top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, style.bottom.r, style.bottom.g, style.bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void textLeft(cairo_t* cr, Lettering l, double size, const std::string& utf8, double x,
              double baseline, Rgb colour) {
    cairo_save(cr);
    selectFont(cr, l, size);
    setRgb(cr, colour);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, utf8.c_str());
    cairo_restore(cr);
}

}  // namespace assetgen

namespace assetgen {

void fillLit(cairo_t* cr, Rgb base, double cx, double cy, double r, double lineWidth) {
    const Rgb hi = lighten(base, 0.45), lo = darken(base, 0.38);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.05, cx, cy, r * 1.25);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (lineWidth > 0) {
        setRgb(cr, ink());
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void shadeRim(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.3, r * 0.9, cx, cy, r * 1.15);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.85, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    cairo_new_path(cr);
}

void contactShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.05, 0.1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.08, 0.05, 0.1, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.05, 0.1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void speckle(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, Rgb c,
             double alpha, double size) {
    for (int i = 0; i < count; ++i) {
        const double px = rng.range(x, x + w), py = rng.range(y, y + h);
        const double s = size * rng.range(0.4, 1.0);
        ellipse(cr, px, py, s, s * 0.6);
        setRgb(cr, c, alpha * rng.range(0.5, 1.0));
        cairo_fill(cr);
    }
}

}  // namespace assetgen
