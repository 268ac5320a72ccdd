// Quest, main menu, options and guide pictures.
#include <cmath>
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "MenuGuide.h"
#include "QuestTabs.h"
#include "ScreenFamilies.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

void addQuests(Catalog& c) {
    const std::string d = "assets/quest";
    backdropScene(c, d, "Quest_bg-hd.png", Backdrop::NoticeBoard, "", 61);
    for (int tab = 0; tab < 2; ++tab) {
        for (int kr = 0; kr < 2; ++kr) {
            std::string name = tab == 0 ? (kr ? "Quest_daily-hd_kr_7.png" : "Quest_daily-hd_7.png")
                                        : (kr ? "Quest_once-hd_kr.png" : "Quest_once-hd.png");
            c.picture(d, name, 960, 640,
                      [=](cairo_t* cr, const Art& art) { drawQuestTab(cr, art, tab, kr == 1); });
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
        drawBackdrop(cr, Backdrop::Village, 71);
        TextStyle s;
        s.outlineWidth = 6;
        s.top = hex(0xfff080);
        s.bottom = hex(0xf08020);
        s.shadow = true;
        // Below the coin counter at the top left.
        text(cr, art.serif(), 64, "VARDELUNE", 480, 104, s, 640);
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
                          // A notice scroll: the paper between two rolled ends, a seal, and
                          // the word in the display face.
                          roundRect(cr, 20, 34, 90, 100, 6);
                          fillInked(cr, hex(0xfff4dc), hex(0xe8c890), 34, 134, 3.5);
                          for (int l = 0; l < 3; ++l) {
                              cairo_move_to(cr, 34, 104 + l * 9);
                              cairo_line_to(cr, 96 - l * 12, 104 + l * 9);
                          }
                          setRgb(cr, hex(0xb08850), 0.7);
                          cairo_set_line_width(cr, 2.5);
                          cairo_stroke(cr);
                          for (int end = 0; end < 2; ++end) {
                              const double rodY = end ? 130 : 24;
                              roundRect(cr, 10, rodY, 110, 16, 8);
                              fillInked(cr, hex(0xc08040), hex(0x7a4a20), rodY, rodY + 16, 3);
                          }
                          ellipse(cr, 94, 114, 11, 11);
                          fillInked(cr, hex(0xe05040), hex(0x9a2018), 103, 125, 2);
                          TextStyle s;
                          s.outlineWidth = 3;
                          s.top = hex(0xfff080);
                          s.bottom = hex(0xf08020);
                          text(cr, art.serif(), 24, "QUEST", 65, 72, s, 84);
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
        drawBackdropScene(cr, art, Backdrop::Study, "OPTIONS", false, 81);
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
    // The game's message box in the reset question's art: the panel without words (the box
    // writes its text on it), the ribbon a box with a title writes it on, and an OK beside the
    // question's YES and NO.
    messageBox(c, d, "option_msgbox-hd.png", 680, 420, "", "", false);
    c.picture(d, "option_msgbox_ribbon-hd.png", 424, 60, [](cairo_t* cr, const Art&) {
        roundRect(cr, 2, 2, 420, 56, 16);
        fillInked(cr, lighten(hex(kRed), 0.2), darken(hex(kRed), 0.2), 2, 58, 4);
    });
    button(c, d, "option_alert_ok-hd.png", 160, 70, kGreen, "OK");
}

void addGuide(Catalog& c) {
    const std::string d = "assets/guide";
    backdropScene(c, d, "guide_bg_ad-hd.png", Backdrop::Study, "GUIDE", 91);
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
                // What the paragraph below says, drawn with the game's own figures.
                drawGuideIllustration(cr, art, p, k == 1);
                drawParagraph(cr, art, {k ? kr[p - 1] : en[p - 1], k == 1}, 380, 370, 640, 30,
                              hex(0x4a2a10));
            });
        }
    }
    // The screen writes the contact and the code in white in the middle (about 280..720 wide,
    // 140..330 from the bottom): a dark plaque holds them.
    c.picture("assets/info", "credits-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawBackdropScene(cr, art, Backdrop::Night, "CREDITS", false, 92);
        roundRect(cr, 220, 290, 520, 230, 24);
        setRgb(cr, hex(0x0a0a20), 0.6);
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0xffd060), 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

}  // namespace assetgen
