// Every interface picture of the screens: battle head-up display, result panels, campaign
// map, challenge and ranking, shops, quests, menu, options, guide, title and tutorial.
#include <cmath>
#include <string>

#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

namespace {

const uint32_t kGreen = 0x4cbb3c, kBlue = 0x3a86e0, kRed = 0xe04a3a, kOrange = 0xf09a20,
               kPurple = 0x9050d0, kGrey = 0x8a8a9a, kTeal = 0x20a8a0;

void coin(cairo_t* cr, double cx, double cy, double r, double squash = 1.0) {
    ellipse(cr, cx, cy, r * squash, r);
    fillInked(cr, hex(0xfff080), hex(0xe0a010), cy - r, cy + r, std::max(2.0, r * 0.12));
    if (squash > 0.3) {
        ellipse(cr, cx, cy, r * 0.62 * squash, r * 0.62);
        setRgb(cr, hex(0xc08010));
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        starPath(cr, cx, cy, r * 0.38 * squash, r * 0.16 * squash, 5);
        fillFlat(cr, hex(0xfff8c0), 0);
    }
}

void gem(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_move_to(cr, cx - r, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.5, cy - r);
    cairo_line_to(cr, cx + r * 0.5, cy - r);
    cairo_line_to(cr, cx + r, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r);
    cairo_close_path(cr);
    fillInked(cr, lighten(c, 0.5), darken(c, 0.2), cy - r, cy + r, std::max(2.0, r * 0.1));
    cairo_move_to(cr, cx - r * 0.5, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r * 0.8);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.3);
    setRgb(cr, hex(0xffffff), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void bolt(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + 4 * s, cy - 20 * s);
    cairo_line_to(cr, cx - 10 * s, cy + 2 * s);
    cairo_line_to(cr, cx, cy + 2 * s);
    cairo_line_to(cr, cx - 6 * s, cy + 20 * s);
    cairo_line_to(cr, cx + 12 * s, cy - 4 * s);
    cairo_line_to(cr, cx + 2 * s, cy - 4 * s);
    cairo_close_path(cr);
    fillInked(cr, hex(0xfffac0), hex(0xffc020), cy - 20 * s, cy + 20 * s, 2.5);
}

void snowflake(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        setRgb(cr, pass == 0 ? ink() : hex(0xc8f0ff));
        cairo_set_line_width(cr, pass == 0 ? r * 0.3 : r * 0.16);
        for (int i = 0; i < 3; ++i) {
            double a = i * M_PI / 3;
            cairo_move_to(cr, cx - r * std::cos(a), cy - r * std::sin(a));
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_stroke(cr);
    }
}

void boot(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - 10 * s, cy - 18 * s);
    cairo_line_to(cr, cx + 4 * s, cy - 18 * s);
    cairo_line_to(cr, cx + 4 * s, cy + 2 * s);
    cairo_line_to(cr, cx + 18 * s, cy + 8 * s);
    cairo_line_to(cr, cx + 18 * s, cy + 16 * s);
    cairo_line_to(cr, cx - 10 * s, cy + 16 * s);
    cairo_close_path(cr);
    fillInked(cr, hex(0xe07a40), hex(0xa04a20), cy - 18 * s, cy + 16 * s, 2.5);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, cx - 14 * s - i * 6 * s, cy - 8 * s + i * 10 * s);
        cairo_line_to(cr, cx - 24 * s - i * 6 * s, cy - 8 * s + i * 10 * s);
    }
    setRgb(cr, hex(0xffffff));
    cairo_set_line_width(cr, 3 * s);
    cairo_stroke(cr);
}

void heart(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy + r);
    cairo_curve_to(cr, cx - r * 1.6, cy - r * 0.1, cx - r * 0.8, cy - r * 1.3, cx, cy - r * 0.5);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 1.3, cx + r * 1.6, cy - r * 0.1, cx, cy + r);
    cairo_close_path(cr);
    fillInked(cr, hex(0xff7080), hex(0xd02040), cy - r, cy + r, 3);
}

void scene(Catalog& c, const std::string& dir, const std::string& name, uint32_t top,
           uint32_t bottom, const std::string& title, uint64_t seed) {
    bool korean = name.find("_kr") != std::string::npos;
    c.picture(dir, name, 960, 640, [=](cairo_t* cr, const Art& art) {
        drawScene(cr, art, top, bottom, {title, korean}, seed);
    });
}

// A full-screen dimmed overlay with a centred message panel (confirm and notice boxes).
void messageBox(Catalog& c, const std::string& dir, const std::string& name, int w, int h,
                const std::string& title, const std::string& body, bool fullScreen) {
    bool korean = name.find("_kr") != std::string::npos;
    int cw = fullScreen ? 960 : w, ch = fullScreen ? 640 : h;
    c.picture(dir, name, cw, ch, [=](cairo_t* cr, const Art& art) {
        double x = (cw - w) / 2.0, y = (ch - h) / 2.0;
        if (fullScreen) {
            setRgb(cr, hex(0x000000), 0.45);
            cairo_paint(cr);
        }
        drawPanel(cr, art, x, y + 24, w, h - 24, {title, korean}, hex(kRed));
        drawParagraph(cr, art, {body, korean}, x + w / 2.0, y + 80, w - 80, 26, hex(0x4a2a10));
    });
}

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
    // The gauge's bar is drawn by the game at local (10..32, 8..28) of this frame; the mask
    // leaves that window clear and frames it.
    c.picture(d, "game_powerGauge_bg-hd.png", 150, 44, [](cairo_t* cr, const Art& art) {
        roundRect(cr, 2, 2, 146, 40, 12);
        fillInked(cr, hex(0x4a3a5a), hex(0x2a2038), 2, 42, 3);
        roundRect(cr, 8, 14, 26, 24, 4);
        fillFlat(cr, hex(0x100818), 0);
        TextStyle s;
        s.outlineWidth = 2;
        s.bottom = hex(0xffe060);
        text(cr, art.sans(), 20, "POWER", 90, 22, s, 100);
    });
    c.picture(d, "game_powerGauge_mask-hd.png", 150, 44, [](cairo_t* cr, const Art&) {
        roundRect(cr, 7, 13, 28, 26, 5);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundRect(cr, 10, 16, 20, 6, 3);
        setRgb(cr, hex(0xffffff), 0.4);
        cairo_fill(cr);
    });
    c.picture(d, "game_life-hd.png", 64, 56,
              [](cairo_t* cr, const Art&) { heart(cr, 32, 30, 22); });
    c.picture(d, "getCoinImg-hd.png", 48, 48,
              [](cairo_t* cr, const Art&) { coin(cr, 24, 24, 20); });
    c.picture(d, "upgradeItem-hd.png", 48, 48,
              [](cairo_t* cr, const Art&) { gem(cr, 24, 24, 20, hex(0x40c0ff)); });
    c.picture(d, "game_wave-hd.png", 120, 50, [](cairo_t* cr, const Art& art) {
        roundRect(cr, 2, 2, 116, 46, 14);
        fillInked(cr, hex(0x6a3a8a), hex(0x3a2050), 2, 48, 3);
        ellipse(cr, 26, 25, 15, 14);
        fillFlat(cr, hex(0xf0f0f0), 2.5);
        ellipse(cr, 20, 24, 4, 5);
        fillFlat(cr, ink(), 0);
        ellipse(cr, 32, 24, 4, 5);
        fillFlat(cr, ink(), 0);
        TextStyle s;
        s.outlineWidth = 2;
        text(cr, art.sans(), 16, "ENEMY", 78, 25, s, 70);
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
            cairo_save(cr);
            cairo_translate(cr, 124, 50);
            cairo_scale(cr, 2.2, 1);
            starPath(cr, 0, 0, 48, 34, 12 + i, 0);
            cairo_restore(cr);
            fillInked(cr, lighten(hex(burst[i]), 0.4), hex(burst[i]), 2, 98, 4);
        });
    }
    c.picture(d, "inn-hd.png", 510, 530, [](cairo_t* cr, const Art& art) {
        drawPanel(cr, art, 0, 28, 510, 502, {"INN", false}, hex(kOrange));
    });
    c.picture(d, "face_icon-hd.png", 140, 140, [](cairo_t* cr, const Art&) {
        roundRect(cr, 4, 4, 132, 132, 20);
        fillInked(cr, hex(0xfff8e8), hex(0xe8cc98), 4, 136, 4);
        roundRect(cr, 12, 12, 116, 116, 14);
        setRgb(cr, hex(0xc8a060), 0.35);
        cairo_fill(cr);
    });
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

void addResultPanels(Catalog& c) {
    const std::string d = "assets/gameEnd";
    auto panel = [&](const std::string& name, const std::string& title, uint32_t ribbon,
                     bool rewards) {
        c.picture(d, name, 960, 640, [=](cairo_t* cr, const Art& art) {
            setRgb(cr, hex(0x000000), 0.5);
            cairo_paint(cr);
            drawPanel(cr, art, 60, 150, 840, 470, {title, false}, hex(ribbon));
            if (rewards) {
                const char* labels[3] = {"STAGE", "LIVES", "ITEMS"};
                const double xs[3] = {270, 490, 730};
                for (int i = 0; i < 3; ++i) {
                    roundRect(cr, xs[i] - 80, 230, 190, 62, 14);
                    fillFlat(cr, hex(0x5a3418), 2);
                    TextStyle s;
                    s.top = s.bottom = hex(0x8a5a30);
                    text(cr, art.sans(), 18, labels[i], xs[i] + 15, 216, s, 160);
                }
                for (int i = 0; i < 2; ++i) {
                    roundRect(cr, 300, 328 + i * 72, 400, 62, 14);
                    fillFlat(cr, hex(0x5a3418), 2);
                    if (i == 0) {
                        coin(cr, 330, 359, 22);
                    } else {
                        gem(cr, 330, 431, 22, hex(0x40c0ff));
                    }
                }
            }
        });
    };
    panel("win_bg.png", "VICTORY!", kGreen, true);
    panel("lose_bg_ad.png", "DEFEAT", kRed, false);
    panel("pause_bg_no_title.png", "", kBlue, false);
    c.picture("assets/6th_update/challenge_bg_add", "challenge_end_bg_ad.png", 960, 640,
              [](cairo_t* cr, const Art& art) {
                  setRgb(cr, hex(0x000000), 0.5);
                  cairo_paint(cr);
                  drawPanel(cr, art, 60, 90, 840, 450, {"CHALLENGE OVER", false}, hex(kPurple));
                  TextStyle s;
                  s.top = s.bottom = hex(0x5a3418);
                  const char* labels[4] = {"SCORE", "COIN ITEMS", "COINS", "GEMS"};
                  const double ys[4] = {200, 250, 360, 430};
                  for (int i = 0; i < 4; ++i) {
                      text(cr, art.sans(), 30, labels[i], 420, ys[i], s, 300);
                  }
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

void addCampaign(Catalog& c) {
    const std::string d = "assets/campaign";
    scene(c, d, "campain_bg-hd.png", 0x5ab0f0, 0xc8f0a0, "CAMPAIGN", 31);
    button(c, "assets/shop", "shop_main_btn-hd.png", 130, 60, kBlue, "MAIN");
    for (int dir = 0; dir <= 1; ++dir) {
        c.picture(d, dir ? "campain_nextBtn-hd.png" : "campain_prevBtn-hd.png", 96, 120,
                  [dir](cairo_t* cr, const Art&) {
                      double s = dir ? 1 : -1;
                      cairo_move_to(cr, 48 - 34 * s, 20);
                      cairo_line_to(cr, 48 + 38 * s, 60);
                      cairo_line_to(cr, 48 - 34 * s, 100);
                      cairo_close_path(cr);
                      fillInked(cr, hex(0xffd060), hex(0xe08a10), 20, 100, 5);
                  });
    }
    button(c, d, "campain_startBtn-hd.png", 200, 90, kGreen, "START");
    messageBox(c, d, "campain_noSoldier-hd.png", 520, 300, "NO SOLDIERS",
               "Your inn is empty. Hire soldiers in the shop first!", false);
    button(c, "assets/shop", "shop_okBtn-hd.png", 200, 76, kGreen, "OK");
    button(c, "assets/shop", "shop_cancelBtn-hd.png", 200, 76, kRed, "CANCEL");
    for (int lock = 0; lock <= 1; ++lock) {
        c.picture(d, lock ? "map_bg_lock-hd.png" : "map_bg-hd.png", 860, 520,
                  [lock](cairo_t* cr, const Art& art) {
                      drawPanel(cr, art, 0, 30, 860, 490, {}, hex(kOrange));
                      // A dotted road joining the ten level points.
                      setRgb(cr, hex(0xb08850));
                      cairo_set_line_width(cr, 8);
                      double dash[2] = {14, 10};
                      cairo_set_dash(cr, dash, 2, 0);
                      cairo_move_to(cr, 183, 350);
                      cairo_curve_to(cr, 400, 300, 600, 330, 673, 330);
                      cairo_curve_to(cr, 500, 420, 300, 420, 173, 470);
                      cairo_stroke(cr);
                      cairo_set_dash(cr, nullptr, 0, 0);
                      if (lock) {
                          setRgb(cr, hex(0x000000), 0.45);
                          roundRect(cr, 12, 42, 830, 448, 18);
                          cairo_fill(cr);
                          roundRect(cr, 380, 250, 100, 120, 14);
                          fillInked(cr, hex(0xffd060), hex(0xc08020), 250, 370, 5);
                          TextStyle s;
                          s.outlineWidth = 3;
                          text(cr, art.sans(), 34, "LOCKED", 430, 420, s, 300);
                      }
                  });
    }
    c.picture(d, "campain_map_complete-hd.png", 220, 120, [](cairo_t* cr, const Art& art) {
        cairo_translate(cr, 110, 60);
        cairo_rotate(cr, -0.2);
        roundRect(cr, -100, -36, 200, 72, 12);
        setRgb(cr, hex(0xd02020), 0.85);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        TextStyle s;
        s.top = s.bottom = hex(0xd02020);
        text(cr, art.sans(), 32, "CLEAR!", 0, 0, s, 180);
    });
    const uint32_t point[3] = {0x50c040, 0xffb020, 0x8a8a9a};
    const char* names[3] = {"campain_completeBtn-hd.png", "campain_currentBtn-hd.png",
                            "campain_lockBtn-hd.png"};
    for (int i = 0; i < 3; ++i) {
        c.picture(d, names[i], 106, 106, [i, point](cairo_t* cr, const Art&) {
            ellipse(cr, 53, 53, 48, 48);
            fillInked(cr, lighten(hex(point[i]), 0.3), darken(hex(point[i]), 0.2), 5, 101, 5);
            gloss(cr, 10, 8, 86, 86, 43);
            if (i == 2) {
                roundRect(cr, 38, 46, 30, 26, 5);
                fillFlat(cr, hex(0x5a5a68), 3);
            }
        });
    }
    for (int n = 1; n <= 3; ++n) {
        c.picture(d, "campain_star" + std::to_string(n) + "-hd.png", 86, 30,
                  [n](cairo_t* cr, const Art&) {
                      for (int i = 0; i < 3; ++i) {
                          starPath(cr, 15 + i * 28, 15, 13, 6, 5);
                          if (i < n) {
                              fillInked(cr, hex(0xfff080), hex(0xf0a010), 2, 28, 2.5);
                          } else {
                              fillFlat(cr, hex(0x8a7a6a), 2.5);
                          }
                      }
                  });
    }
}

void addChallenge(Catalog& c) {
    const std::string d = "assets/6th_update/challenge_modeselect";
    scene(c, d, "challenge_mode_bg_ad-hd.png", 0x302060, 0x9050a0, "CHALLENGE", 41);
    const char* modes[4] = {"NORMAL", "SPEED", "HEAVY", "HARD"};
    const uint32_t cols[4] = {kGreen, kBlue, kOrange, kRed};
    for (int m = 0; m < 4; ++m) {
        c.picture(d, "challenge_mode" + std::to_string(m + 1) + "-hd.png", 340, 240,
                  [m, modes, cols](cairo_t* cr, const Art& art) {
                      drawButton(cr, art, 340, 240, hex(cols[m]), {});
                      drawSoldier(cr, 1 + m, m == 3 ? 2 : 1, 90, 210, 0.9, {});
                      TextStyle s;
                      s.outlineWidth = 4;
                      s.bottom = hex(0xfff0b0);
                      text(cr, art.sans(), 40, modes[m], 225, 95, s, 200);
                      text(cr, art.sans(), 22, "MODE", 225, 145, s, 200);
                  });
    }
    const std::string r = "assets/challenge";
    scene(c, r, "challenge_bg-hd.png", 0x201848, 0x604090, "", 42);
    c.picture(r, "challenge_frontbg_ad-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        // Frame around the board band 140 < y < 460 (canvas), transparent inside.
        cairo_rectangle(cr, 0, 0, 960, 640);
        roundRect(cr, 40, 180, 880, 320, 20);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillInked(cr, hex(0x503080), hex(0x281848), 0, 640, 4);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        roundRect(cr, 40, 180, 880, 320, 20);
        setRgb(cr, hex(0xffd060));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        drawScene(cr, art, 0, 0, {"RANKING", false}, 0);
    });
    button(c, r, "challenge_mainBtn-hd.png", 180, 80, kBlue, "MAIN");
    button(c, r, "challenge_tryBtn-hd.png", 180, 80, kGreen, "TRY");
    button(c, r, "challenge_closeBtn-hd.png", 160, 70, kRed, "CLOSE");
    button(c, "assets/tutorial_IMG", "challenge_retryBtn-hd.png", 180, 80, kOrange, "RETRY");
    c.picture(r, "challenge_myRanking_bg2-hd.png", 840, 460, [](cairo_t* cr, const Art& art) {
        drawPanel(cr, art, 0, 40, 840, 420, {"MY RANKING", false}, hex(kPurple));
    });
    const uint32_t rowCol[4] = {0xffd040, 0xd0d8e0, 0xd89050, 0x6a5a8a};
    const char* rowNames[4] = {"rank1_bg-hd.png", "rank2_bg-hd.png", "rank3_bg-hd.png",
                               "rank_bg-hd.png"};
    for (int i = 0; i < 4; ++i) {
        c.picture(r, rowNames[i], 880, 76, [i, rowCol](cairo_t* cr, const Art& art) {
            roundRect(cr, 4, 4, 872, 68, 16);
            fillInked(cr, lighten(hex(rowCol[i]), 0.3), hex(rowCol[i]), 4, 72, 3);
            if (i < 3) {
                starPath(cr, 44, 38, 26, 12, 5);
                fillInked(cr, hex(0xfff8c0), hex(0xf0a010), 12, 64, 3);
                TextStyle s;
                s.outlineWidth = 2;
                text(cr, art.sans(), 20, std::to_string(i + 1), 44, 40, s, 0);
            }
        });
    }
}

void addShops(Catalog& c) {
    const std::string h = "assets/shop/selectShop";
    scene(c, h, "shop_select_bg-hd.png", 0x7a4a2a, 0xd8a060, "", 51);
    c.picture(h, "shop_select_box-hd.png", 420, 380, [](cairo_t* cr, const Art& art) {
        drawPanel(cr, art, 0, 30, 420, 350, {"SHOP", false}, hex(kOrange));
    });
    button(c, h, "shop_select_btn1-hd.png", 340, 88, kGreen, "SOLDIERS");
    button(c, h, "shop_select_btn2-hd.png", 340, 88, kBlue, "ITEMS");
    button(c, h, "shop_select_btn3-hd.png", 340, 88, kPurple, "UPGRADE");
    for (int n = 1; n <= 2; ++n) {
        c.picture(h, "shop_select_NPC" + std::to_string(n) + "-hd.png", 300, 420,
                  [n](cairo_t* cr, const Art&) {
                      cairo_save(cr);
                      if (n == 2) {
                          cairo_translate(cr, 300, 0);
                          cairo_scale(cr, -1, 1);
                      }
                      drawSoldier(cr, n == 1 ? 8 : 16, 1, 150, 410, 2.6, {});
                      cairo_restore(cr);
                  });
    }
    c.picture(h, "shop_select_curtain-hd.png", 860, 200, [](cairo_t* cr, const Art&) {
        for (int i = 0; i < 12; ++i) {
            cairo_move_to(cr, i * 72, 0);
            cairo_line_to(cr, i * 72 + 72, 0);
            cairo_curve_to(cr, i * 72 + 70, 80, i * 72 + 50, 150, i * 72 + 36, 190);
            cairo_curve_to(cr, i * 72 + 22, 150, i * 72 + 2, 80, i * 72, 0);
            fillInked(cr, hex(0xe04050), hex(0x901828), 0, 190, 3);
        }
    });
    c.picture(h, "shop_select_light-hd.png", 300, 400, [](cairo_t* cr, const Art&) {
        cairo_move_to(cr, 120, 0);
        cairo_line_to(cr, 180, 0);
        cairo_line_to(cr, 300, 400);
        cairo_line_to(cr, 0, 400);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 400);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.8, 0.05);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });

    const std::string s = "assets/shop";
    scene(c, s, "shop_bg-hd.png", 0x8a5a30, 0xe8c080, "SOLDIER SHOP", 52);
    button(c, s, "shop_back-hd.png", 130, 60, kBlue, "BACK");
    button(c, s, "shop_general_btn_up-hd.png", 230, 60, kGrey, "GENERAL");
    button(c, s, "shop_general_btn_down-hd.png", 230, 60, kOrange, "GENERAL", true);
    button(c, s, "shop_hero_btn_up-hd.png", 230, 60, kGrey, "HEROES");
    button(c, s, "shop_hero_btn_down-hd.png", 230, 60, kOrange, "HEROES", true);
    button(c, s, "shop_refresh_1-hd.png", 220, 64, kTeal, "REFRESH 100");
    button(c, s, "shop_refresh_2-hd.png", 220, 64, kTeal, "REFRESH 300");
    button(c, s, "shop_refresh_3-hd.png", 220, 64, kTeal, "REFRESH 500");
    button(c, s, "shop_refresh_4-hd.png", 220, 64, kPurple, "REFRESH 1000");
    const int unlock[5] = {1000, 2000, 3000, 4000, 5000};
    for (int i = 0; i < 5; ++i) {
        button(c, s, "shop_unlock_" + std::to_string(i + 1) + "-hd.png", 220, 64, kOrange,
               "UNLOCK " + std::to_string(unlock[i]));
    }
    c.picture(s, "shop_price-hd.png", 136, 36, [](cairo_t* cr, const Art&) {
        roundRect(cr, 2, 2, 132, 32, 12);
        fillInked(cr, hex(0x4a3060), hex(0x2a1a38), 2, 34, 2.5);
        coin(cr, 20, 18, 13);
    });
    messageBox(c, s, "shop_sell_bg-hd.png", 560, 340, "SELL", "Sell this soldier for", true);
    messageBox(c, s, "shop_noMoney_bg-hd.png", 520, 300, "SORRY", "You do not have enough coins.",
               true);

    const std::string u = "assets/shop/upgradeShop";
    scene(c, u, "upgradeShop_bg-hd.png", 0x30406a, 0x8090c0, "UPGRADE SHOP", 53);
    c.picture(u, "upgradeShop_txt-hd.png", 380, 60, [](cairo_t* cr, const Art& art) {
        TextStyle st;
        st.outlineWidth = 3;
        st.bottom = hex(0xa0e0ff);
        text(cr, art.sans(), 30, "RAISE STATS WITH GEMS", 190, 30, st, 370);
    });
    button(c, u, "upgradeShop_upBtn-hd.png", 220, 84, kGreen, "UPGRADE");
    c.picture(u, "upgradeShop_upBar-hd.png", 380, 24, [](cairo_t* cr, const Art&) {
        roundRect(cr, 1, 1, 378, 22, 10);
        fillInked(cr, hex(0x80ff80), hex(0x20b040), 1, 23, 2.5);
    });
    c.picture(u, "upgradeShop_gem-hd.png", 60, 60,
              [](cairo_t* cr, const Art&) { gem(cr, 30, 30, 26, hex(0x40c0ff)); });
    messageBox(c, u, "upgradeShop_noGem_bg-hd.png", 520, 300, "SORRY",
               "You do not have enough gems.", true);
    for (int ok = 0; ok <= 1; ++ok) {
        c.picture(u,
                  ok ? "upgradeShop_upgrade_success-hd.png" : "upgradeShop_upgrade_failed-hd.png",
                  480, 200, [ok](cairo_t* cr, const Art& art) {
                      starPath(cr, 240, 100, 100, 70, 16, 0);
                      cairo_save(cr);
                      cairo_restore(cr);
                      fillInked(cr, ok ? hex(0xfff080) : hex(0xa0a0b0),
                                ok ? hex(0xf0a010) : hex(0x606070), 0, 200, 4);
                      TextStyle st;
                      st.outlineWidth = 4;
                      st.bottom = ok ? hex(0xfff0a0) : hex(0xd0d0e0);
                      text(cr, art.sans(), 48, ok ? "SUCCESS!" : "FAILED...", 240, 100, st, 440);
                  });
    }

    const std::string i = "assets/shop/itemshop";
    c.picture(i, "itemShop_bg_ad-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawScene(cr, art, 0x2a6a5a, 0xa0e0b0, {"ITEM SHOP", false}, 54);
        const char* names[3] = {"SHOE", "LIGHT", "ICE"};
        for (int k = 0; k < 3; ++k) {
            double x = 50 + 220 * k;
            roundRect(cr, x, 120, 210, 200, 18);
            fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), 120, 320, 4);
            cairo_save(cr);
            if (k == 0)
                boot(cr, x + 70, 210, 2.2);
            if (k == 1)
                bolt(cr, x + 70, 210, 2.4);
            if (k == 2)
                snowflake(cr, x + 70, 210, 40);
            cairo_restore(cr);
            TextStyle s;
            s.top = s.bottom = hex(0x5a3418);
            text(cr, art.sans(), 24, names[k], x + 105, 145, s, 190);
            coin(cr, x + 40, 254 + 10, 0);
        }
        roundRect(cr, 700, 120, 240, 200, 18);
        fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), 120, 320, 4);
        TextStyle s;
        s.top = s.bottom = hex(0x5a3418);
        text(cr, art.sans(), 24, "CANNON", 820, 145, s, 220);
        text(cr, art.sans(), 22, "IN USE", 650, 140, s, 140);
    });
    button(c, i, "itemShop_buyBtn-hd.png", 200, 64, kGreen, "BUY");
    button(c, i, "itemShop_changeCannonBtn-hd.png", 170, 64, kBlue, "CHANGE");
    c.picture(i, "itemShop_changeCannonBox-hd.png", 380, 130, [](cairo_t* cr, const Art& art) {
        drawPanel(cr, art, 0, 0, 380, 130, {}, hex(kBlue));
    });
    messageBox(c, i, "itemShop_noMoney_bg-hd.png", 520, 300, "SORRY",
               "You do not have enough coins.", true);
}

void addQuests(Catalog& c) {
    const std::string d = "assets/quest";
    scene(c, d, "Quest_bg-hd.png", 0x3a5a8a, 0x9ac0e0, "", 61);
    const char* daily[4] = {"Defeat 100 enemies", "Defeat 100 bosses' minions", "Clear one stage",
                            "Score 3500 combo points"};
    const char* dailyKr[4] = {"적 100마리 처치", "보스 부하 100마리 처치", "스테이지 1회 클리어",
                              "콤보 3500점 달성"};
    const char* once[4] = {"Hire a grade-2 hero", "Clear map 5", "Enter the ranking top 100",
                           "Upgrade a soldier to level 9"};
    const char* onceKr[4] = {"2등급 영웅 고용", "5번 지도 클리어", "랭킹 100위 안에 들기",
                             "병사를 9레벨로 강화"};
    for (int tab = 0; tab < 2; ++tab) {
        for (int kr = 0; kr < 2; ++kr) {
            std::string name = tab == 0 ? (kr ? "Quest_daily-hd_kr_7.png" : "Quest_daily-hd_7.png")
                                        : (kr ? "Quest_once-hd_kr.png" : "Quest_once-hd.png");
            c.picture(d, name, 960, 640, [=](cairo_t* cr, const Art& art) {
                Lettering l = kr ? art.korean() : art.sans();
                // Tabs at (256, 500) and (490, 500), 220 x 70.
                for (int t = 0; t < 2; ++t) {
                    roundRect(cr, 256 + 234 * t, 70, 220, 74, 16);
                    fillInked(cr, t == tab ? hex(0xffd060) : hex(0xa09080),
                              t == tab ? hex(0xe09020) : hex(0x706050), 70, 144, 4);
                    TextStyle s;
                    s.outlineWidth = 3;
                    std::string w =
                        t == 0 ? (kr ? "일일 퀘스트" : "DAILY") : (kr ? "일회 퀘스트" : "ONCE");
                    text(cr, l, 28, w, 366 + 234 * t, 104, s, 200);
                }
                for (int row = 0; row < 4; ++row) {
                    double y = 640 - (314 - row * 94) - 74;
                    roundRect(cr, 60, y, 880, 84, 16);
                    fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), y, y + 84, 3);
                    TextStyle s;
                    s.top = s.bottom = hex(0x4a2a10);
                    std::string w = tab == 0 ? (kr ? dailyKr[row] : daily[row])
                                             : (kr ? onceKr[row] : once[row]);
                    text(cr, l, 26, w, 360, y + 42, s, 560);
                }
            });
        }
    }
    button(c, d, "Quest_dailyBtn_on-hd.png", 220, 70, kOrange, "DAILY");
    button(c, d, "Quest_onceBtn_on-hd.png", 220, 70, kOrange, "ONCE");
    button(c, d, "Quest_clearBtn-hd.png", 130, 70, kGreen, "CLAIM");
    button(c, d, "Quest_complete-hd.png", 130, 70, kGrey, "DONE", true);
}

void addMenu(Catalog& c) {
    const std::string d = "assets/village";
    c.picture(d, "menu_bg-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawScene(cr, art, 0x58b0f8, 0xc8f8c0, {}, 71);
        TextStyle s;
        s.outlineWidth = 6;
        s.top = hex(0xfff080);
        s.bottom = hex(0xf08020);
        s.shadow = true;
        text(cr, art.serif(), 72, "VARDELUNE", 480, 90, s, 700);
    });
    struct B {
        const char* name;
        int w, h;
        uint32_t col;
        const char* word;
    };
    const B buttons[] = {{"menu_campain_btn-hd.png", 300, 150, kGreen, "CAMPAIGN"},
                         {"menu_shop_btn-hd.png", 240, 140, kOrange, "SHOP"},
                         {"menu_challenge_btn-hd.png", 240, 140, kPurple, "CHALLENGE"},
                         {"menu_option_btn-hd.png", 110, 110, kGrey, "OPTION"},
                         {"menu_guide_btn-hd.png", 110, 110, kTeal, "GUIDE"},
                         {"menu_info_btn-hd.png", 110, 110, kBlue, "INFO"}};
    for (const B& b : buttons) {
        button(c, d, b.name, b.w, b.h, b.col, b.word);
    }
    // Quest scroll: 17 frames of 130 x 170, six per row, gently bobbing.
    for (int done = 0; done <= 1; ++done) {
        c.picture(d, done ? "menu_quest_complete-hd.png" : "menu_quest-hd.png", 780, 510,
                  [done](cairo_t* cr, const Art& art) {
                      for (int f = 0; f < 17; ++f) {
                          double x = (f % 6) * 130, y = (f / 6) * 170;
                          double bob = 6 * std::sin(f * 2 * M_PI / 17);
                          cairo_save(cr);
                          cairo_translate(cr, x, y + bob);
                          roundRect(cr, 14, 30, 102, 110, 14);
                          fillInked(cr, hex(0xfff4dc), hex(0xe8c890), 30, 140, 4);
                          roundRect(cr, 8, 22, 114, 20, 8);
                          fillInked(cr, hex(0xc08040), hex(0x805020), 22, 42, 3);
                          TextStyle s;
                          s.outlineWidth = 3;
                          s.bottom = hex(0xfff0a0);
                          text(cr, art.sans(), 24, "QUEST", 65, 90, s, 100);
                          if (done) {
                              ellipse(cr, 104, 34, 18, 18);
                              fillInked(cr, hex(0xff7060), hex(0xd02020), 16, 52, 3);
                              text(cr, art.sans(), 24, "!", 104, 35, s, 0);
                          }
                          cairo_restore(cr);
                      }
                  });
    }
    button(c, d, "menu_review-hd.png", 120, 60, kRed, "RATE");
    const std::string r = "assets/village/comment";
    for (int kr = 0; kr <= 1; ++kr) {
        std::string k = kr ? "-hd_kr.png" : "-hd.png";
        messageBox(c, r, "rateIt_bg" + k, 600, 380, kr ? "평가하기" : "RATE US",
                   kr ? "게임이 마음에 드셨나요? 별점과 리뷰를 남겨주세요!"
                      : "Enjoying the game? Please leave a rating and a review!",
                   true);
        button(c, r, "rateIt_btn1" + k, 240, 80, kGreen, kr ? "지금 평가" : "RATE NOW");
        button(c, r, "rateIt_btn2" + k, 240, 80, kGrey, kr ? "나중에" : "LATER");
    }
}

void addOptions(Catalog& c) {
    const std::string d = "assets/option";
    c.picture(d, "option_bg-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawScene(cr, art, 0x4a6a9a, 0xb0c8e8, {"OPTIONS", false}, 81);
        TextStyle s;
        s.outlineWidth = 4;
        text(cr, art.sans(), 40, "MUSIC", 300, 640 - 428, s, 260);
        text(cr, art.sans(), 40, "SOUND", 300, 640 - 332, s, 260);
    });
    button(c, d, "option_on_btn_up-hd.png", 140, 80, kGrey, "ON");
    button(c, d, "option_on_btn_down-hd.png", 140, 80, kGreen, "ON", true);
    button(c, d, "option_off_btn_up-hd.png", 140, 80, kGrey, "OFF");
    button(c, d, "option_off_btn_down-hd.png", 140, 80, kRed, "OFF", true);
    button(c, d, "option_reset_btn-hd.png", 360, 80, kRed, "RESET DATA");
    messageBox(c, d, "option_alert-hd.png", 600, 360, "RESET",
               "Delete all progress? This cannot be undone.", false);
    button(c, d, "option_alert_yes-hd.png", 160, 70, kRed, "YES");
    button(c, d, "option_alert_no-hd.png", 160, 70, kGreen, "NO");
}

void addGuide(Catalog& c) {
    const std::string d = "assets/guide";
    scene(c, d, "guide_bg_ad-hd.png", 0x6a8ac0, 0xd0e0f0, "GUIDE", 91);
    const char* en[7] = {
        "Drag up to five soldiers from the inn onto the field, then press START.",
        "Hold a finger on the field: its height aims the cannon and the gauge swings. Lift to "
        "fire!",
        "Hit several enemies in one flight for combos. Combos drop coins and items.",
        "Light strikes every enemy, ice freezes them, the shoe speeds up your soldiers.",
        "An enemy that gets through costs a life. A boss that gets through ends the battle.",
        "Hire soldiers, buy items and cannons, and raise stats with gems in the shops.",
        "Play the four challenge modes for the ranking, and claim quest rewards every day."};
    const char* kr[7] = {
        "여관에서 병사를 최대 다섯 명까지 전장으로 끌어다 놓고 START를 누르세요.",
        "전장을 누르고 있으면 높이로 조준하고 게이지가 움직입니다. 손을 떼면 발사!",
        "한 번의 비행으로 여러 적을 맞추면 콤보! 콤보는 코인과 아이템을 떨어뜨립니다.",
        "번개는 모든 적을 공격하고, 얼음은 얼리고, 신발은 병사를 빠르게 합니다.",
        "적이 통과하면 생명을 하나 잃고, 보스가 통과하면 전투가 끝납니다.",
        "상점에서 병사를 고용하고, 아이템과 대포를 사고, 보석으로 강화하세요.",
        "네 가지 도전 모드로 랭킹에 도전하고, 매일 퀘스트 보상을 받으세요."};
    for (int p = 1; p <= 7; ++p) {
        for (int k = 0; k <= 1; ++k) {
            std::string name = "guide_img" + std::to_string(p) + (k ? "-hd_kr.png" : "-hd.png");
            c.picture(d, name, 760, 560, [p, k, en, kr](cairo_t* cr, const Art& art) {
                drawPanel(cr, art, 0, 30, 760, 530,
                          {(k ? "가이드 " : "PAGE ") + std::to_string(p), k == 1}, hex(kTeal));
                // An illustration per page from the game's own figures.
                cairo_save(cr);
                if (p == 5) {
                    cairo_translate(cr, 380, 210);
                    cairo_scale(cr, 2.2, 2.2);
                    cairo_restore(cr);
                    drawSoldier(cr, 2, 1, 200, 330, 1.3, {});
                } else {
                    for (int s = 0; s < 3; ++s) {
                        drawSoldier(cr, p + s * 5, s == 2 ? 2 : 1, 200 + s * 180, 330, 1.3, {});
                    }
                }
                cairo_restore(cr);
                drawParagraph(cr, art, {k ? kr[p - 1] : en[p - 1], k == 1}, 380, 370, 640, 30,
                              hex(0x4a2a10));
            });
        }
    }
    scene(c, "assets/info", "credits-hd.png", 0x2a2a4a, 0x6a6a9a, "CREDITS", 92);
}

void addTitleAndTutorial(Catalog& c) {
    const std::string t = "assets/title_Img";
    c.picture(t, "Default.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawScene(cr, art, 0x1a2a5a, 0x5a8ad0, {}, 101);
        TextStyle s;
        s.outlineWidth = 6;
        s.top = hex(0xfff080);
        s.bottom = hex(0xf08020);
        text(cr, art.serif(), 96, "VARDELUNE", 480, 300, s, 800);
    });
    // The three running soldiers pass behind this picture, so it leaves them a window above
    // the dunes, fading in and out; the game's clear colour (the sky's tone at that height)
    // shows through it.
    c.picture(t, "title_img_front-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawScene(cr, art, 0x3a80d0, 0xffd890, {}, 102);
        cairo_pattern_t* window = cairo_pattern_create_linear(0, 300, 0, 560);
        cairo_pattern_add_color_stop_rgba(window, 0.0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(window, 0.3, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(window, 0.85, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(window, 1.0, 0, 0, 0, 0);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_rectangle(cr, 0, 300, 960, 260);
        cairo_set_source(cr, window);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(window);
    });
    c.picture(t, "title_text1-hd.png", 560, 140, [](cairo_t* cr, const Art& art) {
        TextStyle s;
        s.outlineWidth = 7;
        s.top = hex(0xfff080);
        s.bottom = hex(0xf06020);
        s.shadow = true;
        text(cr, art.serif(), 100, "VARDELUNE", 280, 70, s, 540);
    });
    c.picture(t, "title_text2-hd.png", 440, 90, [](cairo_t* cr, const Art& art) {
        roundRect(cr, 10, 10, 420, 70, 24);
        fillInked(cr, hex(0xff6050), hex(0xc02030), 10, 80, 4);
        TextStyle s;
        s.outlineWidth = 3;
        text(cr, art.sans(), 34, "CANNON DEFENCE", 220, 45, s, 390);
    });
    for (int small = 0; small <= 1; ++small) {
        int w = small ? 360 : 440, h = small ? 60 : 70;
        c.picture(t, small ? "touchtostart_small-hd.png" : "touchtostart-hd.png", w, h,
                  [w, h](cairo_t* cr, const Art& art) {
                      TextStyle s;
                      s.outlineWidth = 4;
                      s.bottom = hex(0xfff0a0);
                      s.shadow = true;
                      text(cr, art.sans(), h * 0.55, "TOUCH TO START", w / 2.0, h / 2.0, s, w - 10);
                  });
    }
    c.picture(t, "input_name-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawScene(cr, art, 0x3a70c0, 0xc0e0ff, {"WELCOME", false}, 103);
        drawPanel(cr, art, 220, 170, 520, 260, {}, hex(kOrange));
        TextStyle s;
        s.top = s.bottom = hex(0x4a2a10);
        text(cr, art.sans(), 30, "Enter your name", 480, 220, s, 460);
        roundRect(cr, 297, 236, 360, 60, 12);
        fillFlat(cr, hex(0x3a2a20), 3);
    });
    button(c, t, "input_name_startBtn-hd.png", 200, 80, kGreen, "START");

    const std::string d = "assets/tutorial_IMG";
    c.picture(d, "tut_point-hd.png", 770, 220, [](cairo_t* cr, const Art&) {
        for (int i = 0; i < 14; ++i) {
            double x = 110 * (i % 7) + 55, y = 110 * (i / 7) + 55;
            double k = 0.5 + 0.5 * std::sin(i * 2 * M_PI / 14);
            ellipse(cr, x, y, 30 + 20 * k, 30 + 20 * k);
            setRgb(cr, hex(0xfff060), 0.9 - 0.6 * k);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            ellipse(cr, x, y, 18, 18);
            fillInked(cr, hex(0xfff8a0), hex(0xffb020), y - 18, y + 18, 3);
        }
    });
    c.picture(d, "tut_hand-hd.png", 90, 110, [](cairo_t* cr, const Art&) {
        roundRect(cr, 34, 4, 20, 60, 10);
        fillFlat(cr, hex(0xffe0c0), 3);
        roundRect(cr, 14, 44, 62, 60, 20);
        fillInked(cr, hex(0xfff0e0), hex(0xf0c8a0), 44, 104, 3);
    });
    struct Bubble {
        const char* name;
        int w;
        const char* en;
        const char* kr;
    };
    const Bubble bubbles[] = {
        {"tut_bub1", 560, "Drag three soldiers from the inn onto the field!",
         "여관에서 병사 세 명을 전장으로 끌어다 놓으세요!"},
        {"tut_bub2", 520, "Now press START to begin the battle!",
         "이제 START를 눌러 전투를 시작하세요!"},
        {"tut_bub6", 460, "Touch the marker, hold to charge, then let go to fire!",
         "표시를 누르고 있다가 손을 떼면 발사합니다!"},
        {"tut_bub7", 460, "Aim higher: touch the marker, hold and let go!",
         "더 높이 조준하세요: 표시를 누르고 떼세요!"},
        {"tut_bub8", 460, "Last one! Touch the top marker and fire!",
         "마지막입니다! 위쪽 표시를 누르고 발사하세요!"}};
    for (const Bubble& b : bubbles) {
        for (int k = 0; k <= 1; ++k) {
            int w = b.w;
            std::string words = k ? b.kr : b.en;
            c.picture(
                d, std::string(b.name) + (k ? "-hd_kr.png" : "-hd.png"), w, 150,
                [w, words, k](cairo_t* cr, const Art& art) {
                    roundRect(cr, 6, 6, w - 12, 120, 30);
                    fillInked(cr, hex(0xffffff), hex(0xeef4ff), 6, 126, 4);
                    cairo_move_to(cr, w / 2.0 - 20, 124);
                    cairo_line_to(cr, w / 2.0, 146);
                    cairo_line_to(cr, w / 2.0 + 20, 124);
                    fillFlat(cr, hex(0xeef4ff), 0);
                    drawParagraph(cr, art, {words, k == 1}, w / 2.0, 26, w - 60, 26, hex(0x2a2038));
                });
        }
    }
    for (int k = 0; k <= 1; ++k) {
        c.picture(d, k ? "tut_end-hd_kr.png" : "tut_end-hd.png", 960, 640,
                  [k](cairo_t* cr, const Art& art) {
                      if (!k) {
                          setRgb(cr, hex(0x000000), 0.5);
                          cairo_paint(cr);
                          drawPanel(cr, art, 180, 120, 600, 440, {}, hex(kGreen));
                          drawSoldier(cr, 1, 2, 480, 360, 1.4, {0, 0, 0, 1, 1});
                      }
                      // The Korean picture is laid over the English one: it only replaces the
                      // words.
                      roundRect(cr, 260, 380, 440, 70, 14);
                      fillFlat(cr, hex(0xfff4dc), 0);
                      TextStyle s;
                      s.top = s.bottom = hex(0x4a2a10);
                      text(cr, k ? art.korean() : art.sans(), 40,
                           k ? "튜토리얼 완료!" : "TUTORIAL CLEAR!", 480, 415, s, 420);
                  });
    }
    button(c, d, "tut_startBtn-hd.png", 180, 80, kGreen, "START");
}

}  // namespace

void addWidgets(Catalog& c) {
    addBattleHud(c);
    addResultPanels(c);
    addCampaign(c);
}

void addScreens(Catalog& c) {
    addChallenge(c);
    addShops(c);
    addQuests(c);
    addMenu(c);
    addOptions(c);
    addGuide(c);
    addTitleAndTutorial(c);
}

}  // namespace assetgen
