// The ranking screen's pictures, drawn for the screen's layout: the frame over the board with
// its see-through opening, the four row backgrounds and the my-ranking box. Every text the
// screen writes on them lands on a field drawn to be read: white, orange and grey on dark,
// the player's dark red name on light.
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "ScreenFamilies.h"
#include "Widgets.h"

namespace assetgen {

namespace {

const std::string kDir = "assets/challenge";

// The opening in the frame, picture coordinates (origin top-left): canvas heights 130 to 500,
// x from 40 to 920. The screen shows a row's texts only inside it.
constexpr double kOpenX = 40, kOpenY = 140, kOpenW = 880, kOpenH = 370;

void addFront(Catalog& c) {
    c.picture(kDir, "challenge_frontbg_ad-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawBackdropScene(cr, art, Backdrop::Arena, "RANKING", false, 43);
        // The board shows through the opening.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        roundRect(cr, kOpenX, kOpenY, kOpenW, kOpenH, 20);
        cairo_fill(cr);
        cairo_restore(cr);
        roundRect(cr, kOpenX - 3, kOpenY - 3, kOpenW + 6, kOpenH + 6, 22);
        setRgb(cr, ink());
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        roundRect(cr, kOpenX - 7, kOpenY - 7, kOpenW + 14, kOpenH + 14, 26);
        setRgb(cr, hex(0xffd060));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
}

// The squad's rack across the row's middle and right: a socket at each of the five places a
// face can take (x 770 down to 386, 96 apart; the face's frame 6..46 from the top, the level
// written under it), so a squad of fewer than five leaves empty sockets, not a bare field.
void squadRack(cairo_t* cr, uint32_t field) {
    roundRect(cr, 380, 4, 484, 74, 12);
    setRgb(cr, darken(hex(field), 0.35));
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        const double x = 770 - 96 * i;
        roundRect(cr, x + 4, 6, 50, 40, 9);
        setRgb(cr, lighten(hex(field), 0.18));
        cairo_fill_preserve(cr);
        setRgb(cr, hex(0x000000), 0.4);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        starPath(cr, x + 29, 26, 9, 4, 5);
        setRgb(cr, hex(0xffffff), 0.12);
        cairo_fill(cr);
    }
}

// Rows of 880 x 84, placed 80 apart: each reaches 4 units over the top of the one above, so
// a name written near the top of its row still stands on it. A coloured rim, a medal for the
// first three, and a dark field under the rank number, the name, the score and the flag. The
// frame's opening starts at x = 40.
void addRows(Catalog& c) {
    struct RowArt {
        const char* name;
        uint32_t rim;
        uint32_t field;
        int medal;  // 0: none, the screen writes the rank number
    };
    const RowArt rows[4] = {{"rank1_bg-hd.png", 0xffd040, 0x4a3812, 1},
                            {"rank2_bg-hd.png", 0xd0d8e0, 0x343a48, 2},
                            {"rank3_bg-hd.png", 0xd89050, 0x4a2c18, 3},
                            {"rank_bg-hd.png", 0x8a7aaa, 0x2c2444, 0}};
    for (const RowArt& r : rows) {
        c.picture(kDir, r.name, 880, 84, [r](cairo_t* cr, const Art& art) {
            roundRect(cr, 3, 1, 874, 82, 16);
            fillInked(cr, lighten(hex(r.rim), 0.25), darken(hex(r.rim), 0.15), 1, 83, 3);
            const double fieldX = r.medal ? 104 : 66;
            roundRect(cr, fieldX, 3, 868 - fieldX, 76, 12);
            fillInked(cr, lighten(hex(r.field), 0.08), hex(r.field), 3, 79, 2);
            squadRack(cr, r.field);
            if (r.medal == 0)
                return;
            starPath(cr, 72, 44, 28, 13, 5);
            fillInked(cr, hex(0xfff8c0), hex(0xf0a010), 16, 72, 3);
            TextStyle s;
            s.outlineWidth = 3;
            text(cr, art.sans(), 20, std::to_string(r.medal), 72, 46, s, 0);
        });
    }
}

// The box of 840 x 540 over the board after a submission (placed at (58, 0) on the canvas):
// a ribbon, a dark plaque for the rank, a light strip for the name, a dark one for the score,
// a well for the squad's faces and room for the close button below it.
void addMyRanking(Catalog& c) {
    c.picture(kDir, "challenge_myRanking_bg2-hd.png", 840, 540, [](cairo_t* cr, const Art& art) {
        roundRect(cr, 8, 32, 830, 506, 26);
        setRgb(cr, hex(0x000000), 0.3);
        cairo_fill(cr);
        roundRect(cr, 2, 26, 830, 508, 26);
        fillInked(cr, hex(0x8a5a30), hex(0x5a3418), 26, 534, 4);
        roundRect(cr, 14, 38, 806, 484, 18);
        fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), 38, 522, 3);

        // Rank, name and score (canvas (270, 430), (670, 454), (670, 400)), each with its tag:
        // the gold rank stands on a near-black plaque with a light rim.
        roundRect(cr, 52, 68, 320, 76, 16);
        fillInked(cr, hex(0x24163a), hex(0x120a20), 68, 144, 3);
        roundRect(cr, 57, 73, 310, 66, 12);
        setRgb(cr, hex(0xffd060), 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        roundRect(cr, 442, 64, 340, 44, 12);
        fillInked(cr, hex(0xffffff), hex(0xfff8ea), 64, 108, 3);
        roundRect(cr, 442, 118, 340, 44, 12);
        fillInked(cr, hex(0x3a2a50), hex(0x2a1c3c), 118, 162, 3);

        tagPlate(cr, art, "RANK", 112, 68, 64);
        tagPlate(cr, art, "NAME", 408, 86, 58);
        tagPlate(cr, art, "SCORE", 408, 140, 58);

        // The squad's faces (canvas heights 220 to 360).
        roundRect(cr, 34, 172, 772, 156, 18);
        fillInked(cr, hex(0xe8cc98), hex(0xdcbc84), 172, 328, 2);

        roundRect(cr, 270, 4, 300, 50, 16);
        fillInked(cr, lighten(hex(kPurple), 0.2), darken(hex(kPurple), 0.2), 4, 54, 4);
        TextStyle s;
        s.outlineWidth = 3;
        s.bottom = hex(0xfff0b0);
        text(cr, art.sans(), 28, "MY RANKING", 420, 30, s, 270);
    });
}

}  // namespace

void addRanking(Catalog& c) {
    addFront(c);
    addRows(c);
    addMyRanking(c);
}

}  // namespace assetgen
