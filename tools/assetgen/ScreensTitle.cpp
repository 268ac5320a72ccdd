// Title screen, name entry and tutorial pictures.
#include <cmath>
#include <string>

#include "Icons.h"
#include "ScreenFamilies.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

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
    // The title waits at (-200, 0) before it flies: at most 400 wide, none of it shows then.
    c.picture(t, "title_text1-hd.png", 400, 140, [](cairo_t* cr, const Art& art) {
        TextStyle s;
        s.outlineWidth = 7;
        s.top = hex(0xfff080);
        s.bottom = hex(0xf06020);
        s.shadow = true;
        text(cr, art.serif(), 100, "VARDELUNE", 200, 70, s, 380);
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
    // The finger rises from the hand's left: placed under the pointer on the inn's first face,
    // the hand leaves the face's numbers to its right uncovered.
    c.picture(d, "tut_hand-hd.png", 70, 110, [](cairo_t* cr, const Art&) {
        roundRect(cr, 10, 4, 20, 60, 10);
        fillFlat(cr, hex(0xffe0c0), 3);
        roundRect(cr, 4, 44, 62, 60, 20);
        fillInked(cr, hex(0xfff0e0), hex(0xf0c8a0), 44, 104, 3);
    });
    // room: the bubbles of the shooting steps stand at the bottom right, where the hand points
    // up at the marker; their right part stays clear for it and their tail points at it.
    struct Bubble {
        const char* name;
        int w;
        int room;
        const char* en;
        const char* kr;
    };
    const Bubble bubbles[] = {
        {"tut_bub1", 560, 0, "Drag three soldiers from the inn onto the field!",
         "여관에서 병사 세 명을 전장으로 끌어다 놓으세요!"},
        // Narrow: centred at 580 it must end left of the start button at 760.
        {"tut_bub2", 350, 0, "Now press START to begin the battle!",
         "이제 START를 눌러 전투를 시작하세요!"},
        {"tut_bub6", 460, 110, "Touch the marker, hold to charge, then let go to fire!",
         "표시를 누르고 있다가 손을 떼면 발사합니다!"},
        {"tut_bub7", 460, 110, "Aim higher: touch the marker, hold and let go!",
         "더 높이 조준하세요: 표시를 누르고 떼세요!"},
        {"tut_bub8", 460, 70, "Last one! Touch the top marker and fire!",
         "마지막입니다! 위쪽 표시를 누르고 발사하세요!"}};
    for (const Bubble& b : bubbles) {
        for (int k = 0; k <= 1; ++k) {
            int w = b.w, room = b.room;
            std::string words = k ? b.kr : b.en;
            c.picture(d, std::string(b.name) + (k ? "-hd_kr.png" : "-hd.png"), w, 150,
                      [w, room, words, k](cairo_t* cr, const Art& art) {
                          // Beside the hand the balloon also stays clear of the remaining-count
                          // label below it.
                          const double bw = w - room;
                          const double bh = room ? 104 : 120;
                          roundRect(cr, 6, 4, bw - 12, bh, 30);
                          fillInked(cr, hex(0xffffff), hex(0xeef4ff), 4, 4 + bh, 4);
                          if (room > 0) {
                              cairo_move_to(cr, bw - 8, 54);
                              cairo_line_to(cr, bw + 24, 80);
                              cairo_line_to(cr, bw - 8, 84);
                          } else {
                              cairo_move_to(cr, w / 2.0 - 20, 124);
                              cairo_line_to(cr, w / 2.0, 146);
                              cairo_line_to(cr, w / 2.0 + 20, 124);
                          }
                          fillFlat(cr, hex(0xeef4ff), 0);
                          drawParagraph(cr, art, {words, k == 1}, bw / 2.0, room ? 14 : 26, bw - 60,
                                        room ? 23 : 26, hex(0x2a2038));
                      });
        }
    }
    for (int k = 0; k <= 1; ++k) {
        c.picture(d, k ? "tut_end-hd_kr.png" : "tut_end-hd.png", 960, 640,
                  [k](cairo_t* cr, const Art& art) {
                      // The retry and start buttons sit on the panel's lower part, from
                      // 410 to 490 here; the words and the hero stay above them.
                      if (!k) {
                          setRgb(cr, hex(0x000000), 0.5);
                          cairo_paint(cr);
                          drawPanel(cr, art, 180, 120, 600, 440, {}, hex(kGreen));
                          drawSoldier(cr, 1, 2, 480, 296, 1.1, {0, 0, 0, 1, 1});
                      }
                      // The Korean picture is laid over the English one: it only replaces the
                      // words.
                      roundRect(cr, 260, 314, 440, 66, 14);
                      fillFlat(cr, hex(0xfff4dc), 0);
                      TextStyle s;
                      s.top = s.bottom = hex(0x4a2a10);
                      text(cr, k ? art.korean() : art.sans(), 40,
                           k ? "튜토리얼 완료!" : "TUTORIAL CLEAR!", 480, 347, s, 420);
                  });
    }
    button(c, d, "tut_startBtn-hd.png", 180, 80, kGreen, "START");
}

}  // namespace assetgen
