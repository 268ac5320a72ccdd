#include "MenuGuide.h"

#include <cmath>
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "MenuCards.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

namespace {

// A strip of field: sky fading into grass, the stage every illustration stands on.
void field(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y, w, h, 18);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.78, 0.96);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.88, 0.95, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.71, 0.55, 0.78, 0.36);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.4, 0.64, 0.26);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, hex(0x8a5a30));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void caption(cairo_t* cr, const Art& art, const std::string& word, double cx, double cy,
             bool korean) {
    TextStyle s;
    s.outlineWidth = 3;
    s.bottom = hex(0xfff0b0);
    text(cr, korean ? art.korean() : art.sans(), 22, word, cx, cy, s, 150);
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
    double mx = (x0 + x1) / 2, my = (y0 + y1) / 2 - bend;
    double a = std::atan2(y1 - my, x1 - mx);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, mx, my, mx, my, x1 - 14 * std::cos(a), y1 - 14 * std::sin(a));
        setRgb(cr, pass ? hex(0xffd040) : ink());
        cairo_set_line_width(cr, pass ? 6 : 11);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - 26 * std::cos(a - 0.5), y1 - 26 * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - 26 * std::cos(a + 0.5), y1 - 26 * std::sin(a + 0.5));
    cairo_close_path(cr);
    fillInked(cr, hex(0xfff080), hex(0xf0a010), y1 - 26, y1 + 26, 3);
}

void bird(cairo_t* cr, double cx, double cy, double s, Rgb body) {
    ellipse(cr, cx, cy, 22 * s, 14 * s);
    fillInked(cr, lighten(body, 0.3), darken(body, 0.2), cy - 14 * s, cy + 14 * s, 2.5);
    cairo_move_to(cr, cx - 4 * s, cy - 4 * s);
    cairo_line_to(cr, cx + 14 * s, cy - 26 * s);
    cairo_line_to(cr, cx + 12 * s, cy - 2 * s);
    cairo_close_path(cr);
    fillInked(cr, darken(body, 0.1), darken(body, 0.3), cy - 26 * s, cy, 2);
    cairo_move_to(cr, cx - 20 * s, cy - 4 * s);
    cairo_line_to(cr, cx - 34 * s, cy);
    cairo_line_to(cr, cx - 20 * s, cy + 3 * s);
    cairo_close_path(cr);
    fillInked(cr, hex(0xffd040), hex(0xe09020), cy - 4 * s, cy + 3 * s, 1.5);
    ellipse(cr, cx - 12 * s, cy - 4 * s, 3 * s, 3 * s);
    setRgb(cr, ink());
    cairo_fill(cr);
}

void cannon(cairo_t* cr, double x, double y, double angleDeg) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -angleDeg * M_PI / 180);
    roundRect(cr, -10, -16, 80, 32, 12);
    fillInked(cr, hex(0x8a8aa0), hex(0x4a4a60), -16, 16, 3);
    cairo_rectangle(cr, 62, -19, 12, 38);
    fillInked(cr, hex(0x6a6a80), hex(0x3a3a50), -19, 19, 3);
    cairo_restore(cr);
    ellipse(cr, x, y + 14, 22, 22);
    fillInked(cr, hex(0xb07a40), hex(0x6a4420), y - 8, y + 36, 3);
}

// An inn card as the battle shows it, at 74 / 140 of its size.
void innFace(cairo_t* cr, int type, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 74.0 / 140, 74.0 / 140);
    drawCardFrame(cr);
    drawCardPortrait(cr, type, 1);
    cairo_restore(cr);
}

void page1(cairo_t* cr, const Art& art, bool korean) {
    // The inn's faces at the left, an arrow onto the field, the squad there and START.
    roundRect(cr, 60, 86, 190, 250, 16);
    fillInked(cr, hex(0x9a6a3a), hex(0x6a4424), 86, 336, 3);
    caption(cr, art, korean ? "여관" : "INN", 155, 108, korean);
    for (int i = 0; i < 3; ++i)
        innFace(cr, 1 + i, 74 + (i % 2) * 88, 128 + (i / 2) * 96);
    field(cr, 300, 86, 400, 250);
    for (int i = 0; i < 3; ++i)
        drawSoldier(cr, 1 + i, 1, 380 + i * 70, 300, 0.7, {});
    arrow(cr, 200, 200, 380, 170, 60);
    roundRect(cr, 560, 270, 120, 50, 14);
    fillInked(cr, hex(0x70d860), hex(0x3a9a30), 270, 320, 3);
    TextStyle s;
    s.outlineWidth = 3;
    text(cr, art.sans(), 24, "START", 620, 295, s, 100);
}

void page2(cairo_t* cr, const Art& art, bool korean) {
    // The cannon, the height of the finger aiming it, the swinging power gauge.
    field(cr, 60, 86, 640, 250);
    cannon(cr, 130, 270, 32);
    cairo_move_to(cr, 190, 230);
    cairo_curve_to(cr, 320, 90, 470, 90, 560, 220);
    double dash[2] = {12, 10};
    cairo_set_dash(cr, dash, 2, 0);
    setRgb(cr, hex(0xffffff), 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The finger at the right, its height marked.
    roundRect(cr, 616, 150, 18, 50, 9);
    fillFlat(cr, hex(0xffe0c0), 3);
    roundRect(cr, 606, 186, 48, 50, 16);
    fillInked(cr, hex(0xfff0e0), hex(0xf0c8a0), 186, 236, 3);
    arrow(cr, 672, 250, 672, 120, 0);
    caption(cr, art, korean ? "조준" : "AIM", 672, 270, korean);
    // The gauge.
    roundRect(cr, 90, 300, 300, 26, 12);
    fillInked(cr, hex(0x3a2a50), hex(0x2a1c3c), 300, 326, 3);
    roundRect(cr, 94, 304, 190, 18, 9);
    fillInked(cr, hex(0xfff080), hex(0xf07020), 304, 322, 0);
    caption(cr, art, korean ? "파워" : "POWER", 450, 313, korean);
    drawSoldier(cr, 1, 1, 120, 232, 0.45, {});
}

void page3(cairo_t* cr, const Art& art, bool korean) {
    // One flight through three birds: the combo, then coins and items falling.
    field(cr, 60, 86, 640, 250);
    cairo_move_to(cr, 90, 300);
    cairo_curve_to(cr, 250, 80, 460, 80, 640, 260);
    setRgb(cr, hex(0xffffff), 0.7);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    const double hits[3][2] = {{250, 150}, {370, 122}, {490, 150}};
    for (const auto& h : hits) {
        starPath(cr, h[0], h[1], 34, 16, 8);
        fillInked(cr, hex(0xffffff), hex(0xffe060), h[1] - 34, h[1] + 34, 2);
        bird(cr, h[0], h[1] + 4, 0.9, hex(0x60b050));
    }
    TextStyle s;
    s.outlineWidth = 4;
    s.top = hex(0xfff080);
    s.bottom = hex(0xf06020);
    text(cr, korean ? art.korean() : art.serif(), 40, korean ? "콤보 x3!" : "COMBO x3!", 370, 230,
         s, 300);
    coin(cr, 300, 296, 16);
    coin(cr, 340, 306, 16, 0.5);
    coin(cr, 400, 298, 16);
    gem(cr, 450, 300, 15, hex(0x40c0ff));
    drawSoldier(cr, 2, 1, 600, 250, 0.5, {0, 1, 0, 0.8, 1});
}

void page4(cairo_t* cr, const Art& art, bool korean) {
    // The three magics, each with what it does.
    const char* en[3] = {"LIGHT", "ICE", "SHOE"};
    const char* kr[3] = {"번개", "얼음", "신발"};
    for (int i = 0; i < 3; ++i) {
        double x = 70 + i * 212;
        roundRect(cr, x, 90, 196, 240, 18);
        fillInked(cr, hex(0x5a6aa0), hex(0x343c68), 90, 330, 3);
        ellipse(cr, x + 98, 170, 56, 56);
        setRgb(cr, hex(0xffffff), 0.2);
        cairo_fill(cr);
        if (i == 0) {
            bolt(cr, x + 98, 170, 2.0);
            for (int b = 0; b < 2; ++b)
                bird(cr, x + 50 + b * 96, 262, 0.6, hex(0x60b050));
            bolt(cr, x + 50, 236, 0.6);
            bolt(cr, x + 146, 236, 0.6);
        } else if (i == 1) {
            snowflake(cr, x + 98, 170, 40);
            roundRect(cr, x + 60, 236, 76, 56, 10);
            setRgb(cr, hex(0xc8f0ff), 0.7);
            cairo_fill(cr);
            bird(cr, x + 98, 264, 0.6, hex(0x60b050));
            roundRect(cr, x + 60, 236, 76, 56, 10);
            setRgb(cr, hex(0xe8faff), 0.5);
            cairo_fill_preserve(cr);
            setRgb(cr, hex(0x6ab0e0));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        } else {
            boot(cr, x + 98, 170, 2.0);
            drawSoldier(cr, 3, 1, x + 110, 310, 0.45, {0.9, -0.8, 0, 0, 0});
            for (int l = 0; l < 3; ++l) {
                cairo_move_to(cr, x + 30, 262 + l * 12);
                cairo_line_to(cr, x + 80, 262 + l * 12);
            }
            setRgb(cr, hex(0xffffff), 0.8);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        caption(cr, art, korean ? kr[i] : en[i], x + 98, 110, korean);
    }
}

void page5(cairo_t* cr, const Art& art, bool korean) {
    // The lives: hearts, one lost as an enemy slips past the castle; a boss ends the battle.
    field(cr, 60, 86, 640, 250);
    roundRect(cr, 70, 160, 90, 150, 6);
    fillInked(cr, hex(0xc8bca0), hex(0x8a8068), 160, 310, 3);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 72 + i * 32, 144, 22, 20);
        fillInked(cr, hex(0xc8bca0), hex(0x8a8068), 144, 164, 3);
    }
    arrow(cr, 360, 236, 262, 236, 0);
    bird(cr, 196, 236, 0.9, hex(0x60b050));
    for (int i = 0; i < 3; ++i)
        heart(cr, 260 + i * 56, 128, 20);
    // The lost heart, crossed out.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        setRgb(cr, pass ? hex(0xffffff) : ink());
        cairo_set_line_width(cr, pass ? 5 : 10);
        cairo_move_to(cr, 354, 108);
        cairo_line_to(cr, 386, 146);
        cairo_stroke(cr);
    }
    caption(cr, art, "-1", 420, 128, false);
    // The boss at the right, larger, with its warning.
    bird(cr, 560, 220, 2.0, hex(0x9040a0));
    roundRect(cr, 470, 280, 180, 40, 12);
    fillInked(cr, hex(0xff6050), hex(0xc02030), 280, 320, 3);
    caption(cr, art, korean ? "보스" : "BOSS", 560, 300, korean);
}

void page6(cairo_t* cr, const Art& art, bool korean) {
    // The three shops: soldiers for coins, items and cannons, stats raised with gems.
    const char* en[3] = {"SOLDIERS", "ITEMS", "UPGRADE"};
    const char* kr[3] = {"병사", "아이템", "강화"};
    const uint32_t cols[3] = {kGreen, kBlue, kPurple};
    for (int i = 0; i < 3; ++i) {
        double x = 70 + i * 212;
        roundRect(cr, x, 90, 196, 240, 18);
        fillInked(cr, lighten(hex(cols[i]), 0.2), darken(hex(cols[i]), 0.3), 90, 330, 3);
        caption(cr, art, korean ? kr[i] : en[i], x + 98, 112, korean);
        if (i == 0) {
            drawSoldier(cr, 4, 1, x + 98, 280, 0.9, {});
            coin(cr, x + 160, 290, 20);
        } else if (i == 1) {
            bolt(cr, x + 60, 190, 1.0);
            snowflake(cr, x + 136, 190, 22);
            boot(cr, x + 60, 266, 1.0);
            cannon(cr, x + 122, 262, 20);
        } else {
            drawSoldier(cr, 5, 1, x + 80, 290, 0.8, {});
            gem(cr, x + 160, 200, 22, hex(0x40c0ff));
            powerIcon(cr, x + 160, 260, 16);
            arrow(cr, x + 160, 320, x + 160, 236, 0);
        }
    }
}

void page7(cairo_t* cr, const Art& art, bool korean) {
    // The ranking's podium at the left, the quest board and its daily reward at the right.
    roundRect(cr, 70, 90, 330, 240, 18);
    fillInked(cr, hex(0x6a4a9a), hex(0x3a2460), 90, 330, 3);
    caption(cr, art, korean ? "랭킹" : "RANKING", 235, 112, korean);
    const double steps[3][2] = {{235, 90}, {150, 60}, {320, 40}};
    for (int i = 0; i < 3; ++i) {
        double x = steps[i][0], h = steps[i][1];
        cairo_rectangle(cr, x - 40, 318 - h, 80, h);
        fillInked(cr, hex(0xe8d0a0), hex(0xb09060), 318 - h, 318, 3);
        caption(cr, art, std::to_string(i + 1), x, 318 - h / 2, false);
        drawSoldier(cr, 1 + i, i == 0 ? 2 : 1, x, 318 - h, 0.55, {0, 0, 0, 1, 1});
    }
    roundRect(cr, 420, 90, 270, 240, 18);
    fillInked(cr, hex(0xc89a60), hex(0x8a6030), 90, 330, 3);
    caption(cr, art, korean ? "퀘스트" : "QUESTS", 555, 112, korean);
    for (int i = 0; i < 3; ++i) {
        double y = 140 + i * 60;
        roundRect(cr, 440, y, 230, 48, 8);
        fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), y, y + 48, 2);
        cairo_move_to(cr, 456, y + 24);
        cairo_line_to(cr, 466, y + 34);
        cairo_line_to(cr, 482, y + 12);
        setRgb(cr, i < 2 ? hex(0x3a9a30) : hex(0xc0b090));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        for (int l = 0; l < 2; ++l) {
            roundRect(cr, 496, y + 12 + l * 14, 110 - l * 40, 8, 4);
            setRgb(cr, hex(0x8a6a40), 0.6);
            cairo_fill(cr);
        }
        if (i == 0)
            coin(cr, 640, y + 24, 14);
        else
            gem(cr, 640, y + 24, 13, hex(0x40c0ff));
    }
}

}  // namespace

void drawGuideIllustration(cairo_t* cr, const Art& art, int page, bool korean) {
    cairo_save(cr);
    switch (page) {
        case 1:
            page1(cr, art, korean);
            break;
        case 2:
            page2(cr, art, korean);
            break;
        case 3:
            page3(cr, art, korean);
            break;
        case 4:
            page4(cr, art, korean);
            break;
        case 5:
            page5(cr, art, korean);
            break;
        case 6:
            page6(cr, art, korean);
            break;
        default:
            page7(cr, art, korean);
            break;
    }
    cairo_restore(cr);
}

}  // namespace assetgen
