// Battle pictures: the head-up display and the result panels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Icons.h"
#include "MenuCards.h"
#include "ScreenFamilies.h"
#include "Widgets.h"

namespace assetgen {

void addBattleHud(Catalog& c) {
    const std::string d = "assets/game_/UI";
    button(c, d, "startBtn-hd.png", 180, 90, kGreen, "START");
    c.picture(d, "game_pauseBtn-hd.png", 72, 72, [](cairo_t* cr, const Art& art) {
        drawButton(cr, art, 72, 72, hex(kBlue), {});
        roundRect(cr, 24, 18, 9, 30, 3);
        fillFlat(cr, hex(0xffffff), 2);
        roundRect(cr, 39, 18, 9, 30, 3);
        fillFlat(cr, hex(0xffffff), 2);
    });
    // The gauge's window: the game draws the bar from canvas (30, 16) to (30 + 1.5 x power,
    // 36), its node scaled so that full power fills these 150 units; here that is picture
    // x 10..160, y 28..48 (the picture sits at (20, 8)). The mask frames the window, hides
    // the swing's overshoot past 0 and 100, and marks the quarters.
    constexpr double kWinX = 10, kWinY = 28, kWinW = 150, kWinH = 20;
    c.picture(d, "game_powerGauge_bg-hd.png", 200, 56, [=](cairo_t* cr, const Art& art) {
        roundRect(cr, 2, 2, 196, 52, 12);
        fillInked(cr, hex(0x4a3a5a), hex(0x2a2038), 2, 54, 3);
        roundRect(cr, kWinX, kWinY, kWinW, kWinH, 4);
        fillFlat(cr, hex(0x100818), 0);
        TextStyle s;
        s.outlineWidth = 2;
        s.bottom = hex(0xffe060);
        text(cr, art.sans(), 15, "POWER", kWinX + kWinW / 2, 15, s, 120);
        // Weak to strong, along the window's right end.
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, 176, 13 + i * 15, 4 + i, 4 + i);
            fillFlat(cr, mix(hex(0xffe060), hex(0xff5030), i / 2.0), 1.5);
        }
    });
    c.picture(d, "game_powerGauge_mask-hd.png", 200, 56, [=](cairo_t* cr, const Art&) {
        roundRect(cr, kWinX - 2, kWinY - 2, kWinW + 4, kWinH + 4, 5);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        for (int q = 1; q <= 3; ++q) {
            const double x = kWinX + kWinW * q / 4.0;
            cairo_move_to(cr, x, kWinY);
            cairo_line_to(cr, x, kWinY + 5);
            cairo_move_to(cr, x, kWinY + kWinH - 5);
            cairo_line_to(cr, x, kWinY + kWinH);
        }
        setRgb(cr, hex(0xffffff), 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        roundRect(cr, kWinX + 2, kWinY + 2, kWinW - 4, 5, 2.5);
        setRgb(cr, hex(0xffffff), 0.3);
        cairo_fill(cr);
    });
    // Head-up icons. Their sizes are part of the battle's scene (and of its recorded
    // replays), so the counts beside them cannot be given plates inside these pictures; the
    // remaining-enemy badge instead ends in a pointer toward its count at canvas (540, 22).
    c.picture(d, "game_life-hd.png", 64, 56, [](cairo_t* cr, const Art&) {
        contactShadow(cr, 34, 50, 24, 5, 0.3);
        heart(cr, 32, 30, 22);
    });
    c.picture(d, "getCoinImg-hd.png", 48, 48,
              [](cairo_t* cr, const Art&) { coin(cr, 24, 24, 20); });
    c.picture(d, "upgradeItem-hd.png", 48, 48,
              [](cairo_t* cr, const Art&) { gem(cr, 24, 24, 20, hex(0x40c0ff)); });
    c.picture(d, "game_wave-hd.png", 120, 50, [](cairo_t* cr, const Art& art) {
        cairo_new_path(cr);
        cairo_move_to(cr, 16, 3);
        cairo_line_to(cr, 100, 3);
        cairo_line_to(cr, 118, 25);
        cairo_line_to(cr, 100, 47);
        cairo_line_to(cr, 16, 47);
        cairo_arc_negative(cr, 16, 25, 22, M_PI / 2, -M_PI / 2);
        cairo_close_path(cr);
        fillLit(cr, hex(0x5a3278), 40, 20, 60, 3);
        ellipse(cr, 24, 25, 14, 13);
        fillLit(cr, hex(0xf0f0f0), 24, 25, 14, 2.5);
        ellipse(cr, 19, 24, 3.6, 4.6);
        fillFlat(cr, ink(), 0);
        ellipse(cr, 29, 24, 3.6, 4.6);
        fillFlat(cr, ink(), 0);
        TextStyle s;
        s.outlineWidth = 2;
        text(cr, art.sans(), 16, "ENEMY", 70, 25, s, 58);
    });
    // Magic buttons: light, ice, shoe; the "off" picture is greyed out.
    for (int m = 1; m <= 3; ++m) {
        for (int off = 0; off <= 1; ++off) {
            std::string name = "game_magic_" + std::to_string(m) + (off ? "_off" : "") + "-hd.png";
            c.picture(d, name, 100, 80, [m, off](cairo_t* cr, const Art& art) {
                uint32_t col = m == 1 ? 0xf0b020 : (m == 2 ? 0x40a0e8 : 0x50c050);
                drawButton(cr, art, 100, 80, off ? hex(kGrey) : hex(col), {});
                cairo_push_group(cr);
                if (m == 1) {
                    bolt(cr, 50, 34, 1.2);
                } else if (m == 2) {
                    snowflake(cr, 50, 34, 20);
                } else {
                    boot(cr, 52, 34, 1.0);
                }
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, off ? 0.4 : 1.0);
                // The item count stands at (74, 14) from the button's lower left: a dark
                // badge for its white figures.
                roundRect(cr, 57, 53, 34, 24, 11);
                fillFlat(cr, hex(0x2a2038), 2);
            });
        }
    }
    // Spinning pick-ups: eight 54 x 54 frames each.
    const char* items[5] = {"comboCoin-hd.png", "comboItem1-hd.png", "comboItem2-hd.png",
                            "comboItem3-hd.png", "comboItem4-hd.png"};
    for (int it = 0; it < 5; ++it) {
        c.picture(d, items[it], 432, 54, [it](cairo_t* cr, const Art&) {
            for (int f = 0; f < 8; ++f) {
                double squash = std::abs(std::cos(f * M_PI / 8)) * 0.85 + 0.15;
                double cx = f * 54 + 27;
                if (it == 0) {
                    coin(cr, cx, 27, 22, squash);
                    // A glint that flashes as the coin turns face-on.
                    if (squash > 0.6) {
                        starPath(cr, cx - 8 * squash, 17, 9 * squash, 2, 4, 0);
                        setRgb(cr, hex(0xffffff), 0.9);
                        cairo_fill(cr);
                    }
                    continue;
                }
                ellipse(cr, cx, 27, 24 * squash, 24);
                fillInked(cr, hex(0xffffff), hex(0xd8e8f8), 3, 51, 2.5);
                cairo_save(cr);
                cairo_translate(cr, cx, 27);
                cairo_scale(cr, squash, 1);
                if (it == 1)
                    bolt(cr, 0, 0, 0.8);
                if (it == 2)
                    snowflake(cr, 0, 0, 13);
                if (it == 3)
                    boot(cr, 0, 0, 0.7);
                if (it == 4)
                    gem(cr, 0, 0, 14, hex(0x40c0ff));
                cairo_restore(cr);
            }
        });
    }
    // Combo bursts, each its own colour; the count is written over (124, 50).
    const uint32_t burst[9] = {0xff5050, 0xff9030, 0xffd030, 0x70d040, 0x30c0a0,
                               0x40a0ff, 0x8070ff, 0xd060e0, 0xff60a0};
    for (int i = 0; i < 9; ++i) {
        std::string name =
            i == 0 ? "combo_bg-hd_7.png" : "combo_bg-hd_7_" + std::to_string(i) + ".png";
        c.picture(d, name, 248, 100, [i, burst](cairo_t* cr, const Art&) {
            const Rgb col = hex(burst[i]);
            // Rays behind the burst, then the burst lit from the upper left with a bright
            // core where the count goes: the bigger the combo, the more points.
            cairo_save(cr);
            cairo_translate(cr, 124, 50);
            cairo_scale(cr, 2.4, 1);
            for (int r = 0; r < 16; ++r) {
                const double a = r * M_PI / 8 + 0.1 * i;
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 50 * std::cos(a - 0.08), 50 * std::sin(a - 0.08));
                cairo_line_to(cr, 50 * std::cos(a + 0.08), 50 * std::sin(a + 0.08));
                cairo_close_path(cr);
            }
            setRgb(cr, lighten(col, 0.6), 0.55);
            cairo_fill(cr);
            starPath(cr, 0, 0, 46, 32, 12 + i, 0);
            cairo_restore(cr);
            cairo_pattern_t* g = cairo_pattern_create_radial(104, 36, 4, 124, 50, 110);
            const Rgb hi = lighten(col, 0.75), lo = darken(col, 0.25);
            cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
            cairo_pattern_add_color_stop_rgb(g, 0.45, col.r, col.g, col.b);
            cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            setRgb(cr, ink());
            cairo_set_line_width(cr, 4);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            ellipse(cr, 124, 50, 70, 24);
            cairo_pattern_t* core = cairo_pattern_create_radial(124, 50, 0, 124, 50, 70);
            cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 0.9, 0.6);
            cairo_pattern_add_color_stop_rgba(core, 1, 1, 1, 0.9, 0);
            cairo_set_source(cr, core);
            cairo_fill(cr);
            cairo_pattern_destroy(core);
        });
    }
    c.picture(d, "inn-hd.png", 510, 530, [](cairo_t* cr, const Art& art) {
        drawPanel(cr, art, 0, 28, 510, 502, {"INN", false}, hex(kOrange));
    });
    c.picture(d, "face_icon-hd.png", 140, 140, [](cairo_t* cr, const Art&) { drawCardFrame(cr); });
    c.picture("assets/shop", "shop_lockslot-hd.png", 140, 140, [](cairo_t* cr, const Art&) {
        roundRect(cr, 4, 4, 132, 132, 20);
        fillInked(cr, hex(0x9a9aa8), hex(0x5a5a68), 4, 136, 4);
        roundRect(cr, 48, 44, 44, 60, 10);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        roundRect(cr, 48, 44, 44, 60, 10);
        setRgb(cr, hex(0xd0d0d8));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        roundRect(cr, 36, 70, 68, 50, 8);
        fillInked(cr, hex(0xffd060), hex(0xc08020), 70, 120, 4);
    });
    // Counters: the amount is written from x = 190.
    for (int g = 0; g <= 1; ++g) {
        c.picture(g ? "assets/coinShop/gemShop" : "assets/coinShop",
                  g ? "gem_img-hd.png" : "coin_img-hd.png", 300, 62,
                  [g](cairo_t* cr, const Art& art) {
                      roundRect(cr, 30, 10, 266, 48, 24);
                      fillInked(cr, hex(0x3a2a4a), hex(0x1a1228), 10, 58, 3);
                      if (g) {
                          gem(cr, 32, 32, 26, hex(0x40c0ff));
                      } else {
                          coin(cr, 32, 32, 27);
                      }
                      TextStyle s;
                      s.outlineWidth = 2;
                      s.bottom = g ? hex(0xa0e0ff) : hex(0xffe060);
                      text(cr, art.sans(), 20, g ? "GEMS" : "COINS", 120, 34, s, 100);
                  });
    }
}

namespace {

// Panels are drawn in picture coordinates (origin top-left); the game places what goes on
// them in canvas coordinates (origin bottom-left). These take canvas rectangles.
void canvasRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Flipping a rectangle needs its upper edge: canvas y + h becomes the picture's top. A box at
    // y = 354 with height 58 starts at 640 - 412 = 228 and ends at 286. The 640 is fixed, so this
    // suits pictures of that height alone.
    roundRect(cr, x, 640 - (y + h), w, h, r);
}

// A dark box under an amount the game writes in light figures.
void amountBox(cairo_t* cr, double x, double y, double w, double h) {
    canvasRect(cr, x, y, w, h, 12);
    // fillInked takes picture coordinates, so the shading limits are flipped here by the same rule
    // as in canvasRect.
    fillInked(cr, hex(0x4a2c16), hex(0x2e1a0c), 640 - (y + h), 640 - y, 3);
    // A faint light strip 6 high, lying 4 below the box's top edge.
    canvasRect(cr, x + 4, y + h - 10, w - 8, 6, 3);
    setRgb(cr, hex(0xffffff), 0.08);
    cairo_fill(cr);
}

// A caption in the panel's brown ink, centred on canvas (cx, cy).
void caption(cairo_t* cr, const Art& art, double size, const std::string& words, double cx,
             double cy, double maxWidth) {
    TextStyle s;
    s.top = s.bottom = hex(0x6a3c18);
    // A point has no height, so its flip is just 640 - cy.
    text(cr, art.sans(), size, words, cx, 640 - cy, s, maxWidth);
}

// Where the phone shows an advert the desktop shows a card of advice: a heading and lines.
void adviceCard(cairo_t* cr, const Art& art, double x, double y, double w, double h,
                const std::string& heading, const std::vector<std::string>& lines) {
    // The rectangle is in canvas coordinates, with y at the card's lower edge. The heading bar
    // takes 40 pixels starting 12 below the top, and the lines of advice follow beneath it.
    canvasRect(cr, x, y, w, h, 16);
    fillInked(cr, hex(0xfffaee), hex(0xf6e6c4), 640 - (y + h), 640 - y, 3);
    canvasRect(cr, x + 16, y + h - 52, w - 32, 40, 12);
    fillFlat(cr, hex(0x6a3c18), 0);
    TextStyle s;
    s.outlineWidth = 2;
    s.bottom = hex(0xfff0b0);
    text(cr, art.sans(), 24, heading, x + w / 2, 640 - (y + h - 32), s, w - 60);
    // A line starting with "+" goes on with the point above it.
    const double step = std::min(40.0, (h - 80) / double(lines.size()));
    // The height left after the 80 pixels of heading is shared among the lines, but the spacing is
    // capped at 40. Four lines on a card 278 high would get 49.5 and take 40; six lines on one 320
    // high get exactly 40.
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first baseline comes out 88 below the card's top: a card at y = 100 with height 278
        // has its top at picture y 262 and its first baseline at 350.
        const double baseline = 640 - (y + h - 82 - step * double(i)) + 6;
        // The emptiness test comes first because it guards the look at the first character.
        const bool more = !lines[i].empty() && lines[i][0] == '+';
        if (!more) {
            ellipse(cr, x + 30, baseline - 8, 6, 6);
            fillFlat(cr, hex(0xf0a020), 2);
        }
        // The plus sign is a marker and is cut off before drawing. Continuation lines use the same
        // left edge as the others, so they line up under the text and not under the bullet.
        textLeft(cr, art.sans(), 19, more ? lines[i].substr(1) : lines[i], x + 46, baseline,
                 hex(0x3a2410));
    }
}

// Tints the whole picture half dark. It has to be painted before the panel, or it would darken the
// panel as well.
void veil(cairo_t* cr) {
    setRgb(cr, hex(0x0a0614), 0.5);
    cairo_paint(cr);
}

}  // namespace

void addResultPanels(Catalog& c) {
    const std::string d = "assets/gameEnd";
    // Win: the three rewards at (270, 360), (490, 360), (730, 360), the coin total at
    // (460, 280) and the gems at (460, 208) stand on dark boxes; the level strip, the stars
    // and the buttons have their own pictures.
    c.picture(d, "win_bg.png", 960, 640, [](cairo_t* cr, const Art& art) {
        veil(cr);
        drawPanel(cr, art, 50, 120, 860, 506, {"VICTORY!", false}, hex(kGreen));
        // The reward labels are written from x = 270, 490 and 730 with their baseline box at
        // y = 360. Each box holds an icon on its left and the amount to its right, and the
        // row of boxes (150..810) is centred on the panel, clear of its border.
        const char* labels[3] = {"STAGE", "LIVES", "ITEMS"};
        const double xs[3] = {270, 490, 730};
        for (int i = 0; i < 3; ++i) {
            const double left = xs[i] - 120;
            amountBox(cr, left, 350, 200, 62);
            caption(cr, art, 18, labels[i], left + 100, 428, 160);
            const double ix = xs[i] - 62, iy = 640 - 381;
            if (i == 0) {
                starPath(cr, ix, iy, 19, 8, 5);
                fillInked(cr, hex(0xfff080), hex(0xf0a010), iy - 19, iy + 19, 2.5);
            } else if (i == 1) {
                heart(cr, ix, iy, 17);
            } else {
                coin(cr, ix, iy, 17);
            }
        }
        amountBox(cr, 380, 282, 336, 60);
        coin(cr, 416, 640 - 312, 20);
        amountBox(cr, 380, 210, 336, 60);
        gem(cr, 416, 640 - 240, 20, hex(0x40c0ff));
        caption(cr, art, 20, "YOUR COINS", 250, 312, 200);
        caption(cr, art, 20, "YOUR GEMS", 250, 240, 200);
    });
    // Lose: the buttons at the right (700, 10..184), the level strip below (62, 20); the
    // rest of the panel, where the phone shows an advert, gives advice.
    c.picture(d, "lose_bg_ad.png", 960, 640, [](cairo_t* cr, const Art& art) {
        veil(cr);
        drawPanel(cr, art, 30, 210, 910, 442, {"DEFEAT", false}, hex(kRed));
        adviceCard(
            cr, art, 62, 100, 614, 278, "NEXT TIME",
            {"Hold the finger longer for a stronger shot.",
             "Raise the finger to aim at enemies far away.",
             "Save light and ice for the crowded waves.", "Better soldiers wait in the shop."});
    });
    // Pause: the three buttons at (670, 140..424), the strip at (182, 26).
    c.picture(d, "pause_bg_no_title.png", 960, 640, [](cairo_t* cr, const Art& art) {
        veil(cr);
        drawPanel(cr, art, 40, 170, 880, 476, {"PAUSED", false}, hex(kBlue));
        adviceCard(cr, art, 70, 104, 570, 320, "HOW TO PLAY",
                   {"Hold a finger on the field to charge;", "+its height aims the cannon.",
                    "Let go to fire: the POWER gauge", "+sets how far the hero flies.",
                    "Light strikes all, ice freezes them,", "+the shoe brings heroes back fast."});
    });
    // Challenge: the score (780, 412, white), the coin items (780, 364), the coin total
    // (790, 250) and the gems (790, 178) stand on dark boxes at the panel's right.
    c.picture("assets/6th_update/challenge_bg_add", "challenge_end_bg_ad.png", 960, 640,
              [](cairo_t* cr, const Art& art) {
                  veil(cr);
                  drawPanel(cr, art, 30, 100, 920, 550, {"CHALLENGE OVER", false}, hex(kPurple));
                  amountBox(cr, 766, 416, 160, 62);
                  amountBox(cr, 766, 366, 160, 38);
                  amountBox(cr, 776, 254, 150, 58);
                  amountBox(cr, 776, 182, 150, 58);
                  caption(cr, art, 28, "SCORE", 690, 446, 140);
                  caption(cr, art, 20, "COIN ITEMS", 680, 384, 150);
                  coin(cr, 752, 640 - 283, 17);
                  caption(cr, art, 22, "COINS", 672, 283, 100);
                  gem(cr, 752, 640 - 211, 17, hex(0x40c0ff));
                  caption(cr, art, 22, "GEMS", 672, 211, 100);
                  adviceCard(cr, art, 56, 120, 540, 360, "THE RANKING",
                             {"Press RANKING to send your score", "+to this mode's board.",
                              "Score: your combos, plus two", "+for every frame you held out.",
                              "Each coin item pays 20 coins."});
              });
    button(c, d, "mainBtn.png", 220, 84, kBlue, "MAIN");
    button(c, d, "replayBtn.png", 220, 84, kOrange, "REPLAY");
    button(c, d, "nextBtn.png", 220, 84, kGreen, "NEXT");
    button(c, d, "resumeBtn.png", 220, 84, kGreen, "RESUME");
    button(c, "assets/6th_update/challenge_bg_add", "rchallenge_retryBtn.png", 220, 84, kOrange,
           "RETRY");
    button(c, "assets/6th_update/challenge_bg_add", "challenge_rankingBtn.png", 220, 84, kPurple,
           "RANKING");
    for (int n = 1; n <= 3; ++n) {
        c.picture(d, "star" + std::to_string(n) + ".png", 220, 90, [n](cairo_t* cr, const Art&) {
            for (int i = 0; i < 3; ++i) {
                double r = i == 1 ? 40 : 32;
                starPath(cr, 40 + i * 70, i == 1 ? 46 : 54, r, r * 0.45, 5);
                if (i < n) {
                    fillInked(cr, hex(0xfff080), hex(0xf0a010), 10, 90, 4);
                } else {
                    fillFlat(cr, hex(0x8a7a6a), 4);
                }
            }
        });
    }
    // Level strip: ten stations 59 apart; the first d are cleared.
    for (int s = 1; s <= 10; ++s) {
        c.picture(d, "step_" + std::to_string(s) + ".png", 600, 60, [s](cairo_t* cr, const Art&) {
            roundRect(cr, 20, 24, 560, 14, 7);
            fillFlat(cr, hex(0x6a4a30), 3);
            for (int i = 0; i < 10; ++i) {
                double x = 30 + 59 * i;
                ellipse(cr, x, 31, 16, 16);
                if (i < s) {
                    fillInked(cr, hex(0xfff080), hex(0xf0a010), 15, 47, 3);
                } else {
                    fillFlat(cr, hex(0xa89888), 3);
                }
            }
        });
    }
    c.picture(d, "step_current.png", 40, 64, [](cairo_t* cr, const Art&) {
        cairo_move_to(cr, 4, 4);
        cairo_line_to(cr, 36, 4);
        cairo_line_to(cr, 20, 28);
        cairo_close_path(cr);
        fillInked(cr, hex(0xff6060), hex(0xc02020), 4, 28, 3);
    });
    c.picture(d, "getBoss.png", 220, 90, [](cairo_t* cr, const Art& art) {
        roundRect(cr, 4, 40, 212, 46, 14);
        fillInked(cr, hex(0xff6050), hex(0xb02020), 40, 86, 4);
        TextStyle s;
        s.outlineWidth = 3;
        s.bottom = hex(0xffe080);
        text(cr, art.sans(), 26, "BOSS BONUS!", 110, 63, s, 200);
    });
}

}  // namespace assetgen
