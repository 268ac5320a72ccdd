// Campaign map, challenge mode selection and ranking pictures.
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "MenuMap.h"
#include "ScreenFamilies.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

void addCampaign(Catalog& c) {
    const std::string d = "assets/campaign";
    // The map pages lie on a table: the page covers all but its wooden rim.
    backdropScene(c, d, "campain_bg-hd.png", Backdrop::MapTable, "", 31);
    // Every screen that shows it leads back to the main menu with it.
    button(c, "assets/shop", "shop_main_btn-hd.png", 130, 60, kBlue, "MENU");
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
    // At (740, 10), below level point 10 (which starts at y = 80).
    button(c, d, "campain_startBtn-hd.png", 200, 68, kGreen, "START");
    messageBox(c, d, "campain_noSoldier-hd.png", 520, 300, "NO SOLDIERS",
               "Your inn is empty. Hire soldiers in the shop first!", false);
    button(c, "assets/shop", "shop_okBtn-hd.png", 200, 76, kGreen, "OK");
    button(c, "assets/shop", "shop_cancelBtn-hd.png", 200, 76, kRed, "CANCEL");
    for (int lock = 0; lock <= 1; ++lock) {
        c.picture(d, lock ? "map_bg_lock-hd.png" : "map_bg-hd.png", 860, 520,
                  [lock](cairo_t* cr, const Art& art) { drawMapPage(cr, art, lock == 1); });
    }
    // A flat stamp: the map places it just below the boss reward, which it must not cover.
    c.picture(d, "campain_map_complete-hd.png", 220, 46, [](cairo_t* cr, const Art& art) {
        roundRect(cr, 6, 4, 208, 38, 10);
        setRgb(cr, hex(0xd02020), 0.85);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        TextStyle s;
        s.top = s.bottom = hex(0xd02020);
        text(cr, art.sans(), 28, "CLEAR!", 110, 23, s, 180);
    });
    const char* names[3] = {"campain_completeBtn-hd.png", "campain_currentBtn-hd.png",
                            "campain_lockBtn-hd.png"};
    for (int i = 0; i < 3; ++i) {
        c.picture(d, names[i], 114, 106, [i](cairo_t* cr, const Art&) { drawLevelPoint(cr, i); });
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
    backdropScene(c, d, "challenge_mode_bg_ad-hd.png", Backdrop::Arena, "CHALLENGE", 41);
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
    // Behind the board: the arena, darkened where the frame's opening (40..920, 140..510) shows
    // it, so that the rows read on a quiet field.
    c.picture(r, "challenge_bg-hd.png", 960, 640, [](cairo_t* cr, const Art&) {
        drawBackdrop(cr, Backdrop::Arena, 42);
        roundRect(cr, 40, 140, 880, 370, 20);
        setRgb(cr, hex(0x140c24), 0.72);
        cairo_fill(cr);
    });
    // It leads back to the four modes.
    button(c, r, "challenge_mainBtn-hd.png", 180, 80, kBlue, "MODES");
    button(c, r, "challenge_tryBtn-hd.png", 180, 80, kGreen, "TRY");
    button(c, r, "challenge_closeBtn-hd.png", 160, 70, kRed, "CLOSE");
    button(c, "assets/tutorial_IMG", "challenge_retryBtn-hd.png", 180, 80, kOrange, "RETRY");
    // The frame, the rows and the my-ranking box: ScreensRanking.cpp.
}

}  // namespace assetgen
