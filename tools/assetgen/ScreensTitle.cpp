// Title screen, name entry and tutorial pictures.
#include <cmath>
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "MenuTutorial.h"
#include "ScreenFamilies.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

void addTitleAndTutorial(Catalog& c) {
    const std::string t = "assets/title_Img";
    c.picture(t, "Default.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawBackdrop(cr, Backdrop::Night, 101);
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
        drawBackdropScene(cr, art, Backdrop::Village, "WELCOME", false, 103);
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
    // Each balloon is drawn inside its picture where it covers nothing the step needs: the
    // inn's faces, the magic buttons, the count label, the targets. The pictures stand where
    // the tutorial puts them (anchored at their bottom edge); the rest of each is clear.
    // Balloon and tail tip in picture units (origin top-left).
    struct Bubble {
        const char* name;
        int w, h;
        double bx, by, bw, bh;  // the balloon
        double tipX, tipY;      // where its tail points: the marker or the button to press
        const char* en;
        const char* kr;
    };
    const Bubble bubbles[] = {
        // At (480, 160) anchor (0.5, 0): right of the inn (which ends at x 510), its tail to
        // the inn's faces.
        {"tut_bub1", 560, 150, 330, 8, 224, 134, 300, 60,
         "Drag three soldiers from the inn onto the field!",
         "여관에서 병사 세 명을 전장으로 끌어다 놓으세요!"},
        // At (580, 0) anchor (0.5, 0): between the inn and the start button at (760, 80).
        {"tut_bub2", 350, 150, 118, 10, 214, 120, 346, 72, "Now press START to begin the battle!",
         "이제 START를 눌러 전투를 시작하세요!"},
        // At (940, 0) anchor (1, 0): above the magic buttons (to y 85), below the first target
        // at (740, 246), left of the hand; the tail points at the marker (872, 214).
        {"tut_bub6", 460, 260, 6, 56, 344, 108, 386, 40,
         "Touch the marker, hold to charge, then let go to fire!",
         "표시를 누르고 있다가 손을 떼면 발사합니다!"},
        // Higher (y 150 to 258), the second target being far above at (550, 450); the marker is
        // at (872, 314).
        {"tut_bub7", 460, 300, 6, 42, 344, 108, 378, 4,
         "Aim higher: touch the marker, hold and let go!",
         "더 높이 조준하세요: 표시를 누르고 떼세요!"},
        // At (900, 0) anchor (1, 0): beside the hand (860..930, 382..492), clear of the last
        // target at (80, 520); the tail points up at the top marker (872, 554).
        {"tut_bub8", 460, 500, 6, 14, 400, 104, 430, 4, "Last one! Touch the top marker and fire!",
         "마지막입니다! 위쪽 표시를 누르고 발사하세요!"}};
    for (const Bubble& b : bubbles) {
        for (int k = 0; k <= 1; ++k) {
            std::string words = k ? b.kr : b.en;
            c.picture(d, std::string(b.name) + (k ? "-hd_kr.png" : "-hd.png"), b.w, b.h,
                      [b, words, k](cairo_t* cr, const Art& art) {
                          drawTutorialBubble(cr, art, {b.bx, b.by, b.bw, b.bh, b.tipX, b.tipY},
                                             words, k == 1);
                      });
        }
    }
    for (int k = 0; k <= 1; ++k) {
        c.picture(d, k ? "tut_end-hd_kr.png" : "tut_end-hd.png", 960, 640,
                  [k](cairo_t* cr, const Art& art) {
                      // The retry and start buttons stand at (500, 190) and (700, 190), 180 x 80
                      // each: the panel is centred on the pair (x 600) and reaches past both;
                      // they sit on its lower part, 410 to 490 here, below the words and the
                      // hero.
                      if (!k) {
                          setRgb(cr, hex(0x000000), 0.5);
                          cairo_paint(cr);
                          drawPanel(cr, art, 290, 110, 626, 450, {}, hex(kGreen));
                          starBurst(cr, 600, 230);
                          drawSoldier(cr, 1, 2, 600, 296, 1.1, {0, 0, 0, 1, 1});
                      }
                      // The Korean picture is laid over the English one: it only replaces the
                      // words.
                      roundRect(cr, 380, 314, 440, 66, 14);
                      fillFlat(cr, hex(0xfff4dc), 0);
                      TextStyle s;
                      s.top = hex(0xffd040);
                      s.bottom = hex(0xe07010);
                      s.outlineWidth = 3;
                      s.outline = hex(0x5a2a08);
                      text(cr, k ? art.korean() : art.serif(), 42,
                           k ? "튜토리얼 완료!" : "TUTORIAL CLEAR!", 600, 347, s, 420);
                  });
    }
    button(c, d, "tut_startBtn-hd.png", 180, 80, kGreen, "START");
}

}  // namespace assetgen
