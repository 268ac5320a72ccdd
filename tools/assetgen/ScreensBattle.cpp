// Battle pictures: the head-up display and the result panels.
#include <cmath>
#include <string>

#include "Icons.h"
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
                // Under the coin-total and gem labels, whose lower left corners stand at
                // y = 280 and 208 (canvas) and which are 48 units tall.
                for (int i = 0; i < 2; ++i) {
                    roundRect(cr, 300, 296 + i * 72, 400, 62, 14);
                    fillFlat(cr, hex(0x5a3418), 2);
                    if (i == 0) {
                        coin(cr, 330, 327, 22);
                    } else {
                        gem(cr, 330, 399, 22, hex(0x40c0ff));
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

}  // namespace assetgen
