// The upgrade shop's and the item shop's pictures. Each is drawn around the places where the
// screens put their buttons and labels (design units from the lower left; cairo draws from the
// top left, so a design y becomes 640 - y on a full-screen picture).
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "ScreenFamilies.h"
#include "Widgets.h"

namespace assetgen {

namespace {

constexpr double kCanvasH = 640;

double fromTop(double designY) {
    return kCanvasH - designY;
}

// A plate that groups the parts of a screen and quiets the shelves behind them.
void plate(cairo_t* cr, double left, double bottom, double w, double h, double alpha = 0.5) {
    roundRect(cr, left, fromTop(bottom + h), w, h, 22);
    setRgb(cr, hex(0x10142a), alpha);
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0xffffff), 0.25);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The scene with its title banner kept between the counter (to x 300) and the back button.
void shopScene(cairo_t* cr, const Art& art, Backdrop kind, const char* title, uint64_t seed) {
    drawBackdrop(cr, kind, seed);
    roundRect(cr, 316, 14, 328, 64, 20);
    fillInked(cr, hex(0xffd060), hex(0xe09020), 14, 78, 4);
    gloss(cr, 316, 14, 328, 64, 20);
    TextStyle s;
    s.outlineWidth = 3.5;
    s.bottom = hex(0xfff0c0);
    text(cr, art.serif(), 36, title, 480, 46, s, 300);
}

// A full-screen notice over the dimmed screen: the panel from x 220 to 740 and y 200 to 470,
// its words above the OK button (270..470, 230..306) and a picture at the right.
void noticeBox(Catalog& c, const std::string& dir, const std::string& name,
               const std::string& words, bool gems) {
    c.picture(dir, name, 960, 640, [words, gems](cairo_t* cr, const Art& art) {
        drawNotice(cr, art,
                   {220, fromTop(470), 520, 270, "SORRY", words, 370, fromTop(410), 250,
                    gems ? 2 : 1, 610, fromTop(330)});
    });
}

// ---- upgrade shop ----

void upgradeBackground(cairo_t* cr, const Art& art) {
    shopScene(cr, art, Backdrop::ShopHall, "UPGRADE SHOP", 53);
    // The inn's nine slots (x 54..506, y 44..500) and the soldier's side.
    plate(cr, 38, 30, 484, 484);
    plate(cr, 540, 26, 406, 500);
    // A pedestal under the figure, whose feet stand near y 330.
    ellipse(cr, 730, fromTop(322), 92, 20);
    fillInked(cr, hex(0xb0b8e0), hex(0x606898), fromTop(342), fromTop(302), 3);
    TextStyle s;
    s.outlineWidth = 2.5;
    s.bottom = hex(0xd0e0ff);
    text(cr, art.sans(), 22, "CHOOSE A SOLDIER", 280, fromTop(534), s, 440);
}

// The panel behind the level and the stats (centred at (744, 220)): the level the soldier
// reaches at the left, the two stats with their gains at the right.
void upgradeCaption(cairo_t* cr, const Art& art) {
    roundRect(cr, 3, 3, 374, 104, 18);
    fillInked(cr, hex(0x3a4a80), hex(0x222a50), 3, 107, 3);
    cairo_move_to(cr, 150, 16);
    cairo_line_to(cr, 150, 94);
    setRgb(cr, hex(0xffffff), 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle s;
    s.outlineWidth = 2;
    s.bottom = hex(0xa0e0ff);
    text(cr, art.sans(), 17, "LEVEL", 74, 24, s, 130);
    // The stat icons every soldier card uses: the sword of the first stat, the winged boot of
    // the second (it drives the walk back).
    powerIcon(cr, 234, 38, 13);
    speedIcon(cr, 236, 74, 13);
    text(cr, art.sans(), 14, "POWER", 180, 38, s, 54);
    text(cr, art.sans(), 14, "SPEED", 180, 74, s, 54);
}

// The outcome, centred at (480, 320): a burst behind a ribbon that carries the word.
void upgradeResult(cairo_t* cr, const Art& art, bool success) {
    cairo_save(cr);
    cairo_translate(cr, 240, 100);
    cairo_scale(cr, 2.3, 1);
    starPath(cr, 0, 0, 98, 70, success ? 18 : 11, 0);
    cairo_restore(cr);
    fillInked(cr, success ? hex(0xfff080) : hex(0xb0b0c0), success ? hex(0xf0a010) : hex(0x606070),
              2, 198, 4);
    roundRect(cr, 60, 62, 360, 76, 22);
    fillInked(cr, success ? hex(0xff7050) : hex(0x5a6070), success ? hex(0xc02a20) : hex(0x343844),
              62, 138, 4);
    gloss(cr, 60, 62, 360, 76, 22, 0.3);
    TextStyle st;
    st.outlineWidth = 4;
    st.bottom = success ? hex(0xfff0a0) : hex(0xd0d0e0);
    st.shadow = true;
    text(cr, art.sans(), 46, success ? "SUCCESS!" : "FAILED...", 240, 100, st, 330);
    if (success) {
        for (int i = 0; i < 2; ++i) {
            starPath(cr, i == 0 ? 40 : 440, 100, 22, 9, 5);
            fillInked(cr, hex(0xffffff), hex(0xffe060), 78, 122, 2.5);
        }
    }
}

void addUpgradeShop(Catalog& c) {
    const std::string u = "assets/shop/upgradeShop";
    c.picture(u, "upgradeShop_bg-hd.png", 960, 640, upgradeBackground);
    c.picture(u, "upgradeShop_txt-hd.png", 380, 110, upgradeCaption);
    button(c, u, "upgradeShop_upBtn-hd.png", 220, 84, kGreen, "UPGRADE");
    // The chance is written across the bar as it grows: the bar lets the panel show through
    // a little, so that the words stand on the panel and not on the growing bar.
    c.picture(u, "upgradeShop_upBar-hd.png", 380, 24, [](cairo_t* cr, const Art&) {
        cairo_push_group(cr);
        roundRect(cr, 1, 1, 378, 22, 10);
        fillInked(cr, hex(0x80ff80), hex(0x20b040), 1, 23, 2.5);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.72);
    });
    c.picture(u, "upgradeShop_gem-hd.png", 60, 60,
              [](cairo_t* cr, const Art&) { gem(cr, 30, 30, 26, hex(0x40c0ff)); });
    noticeBox(c, u, "upgradeShop_noGem_bg-hd.png", "You do not have enough gems.", true);
    c.picture(u, "upgradeShop_upgrade_success-hd.png", 480, 200,
              [](cairo_t* cr, const Art& art) { upgradeResult(cr, art, true); });
    c.picture(u, "upgradeShop_upgrade_failed-hd.png", 480, 200,
              [](cairo_t* cr, const Art& art) { upgradeResult(cr, art, false); });
}

// ---- item shop ----

// The three items: their buy buttons stand at x 60, 280 and 500 (y 360..424) on top of their
// cards; the counts are written at x 270, 410 and 550 on the strip at y 440.
struct ItemCard {
    const char* name;
    const char* words;
    double buttonX;
    double countX;
};
constexpr ItemCard kCards[] = {
    {"SHOE", "Heroes hurry back to the cannon", 60, 270},
    {"LIGHT", "Lightning strikes every enemy", 280, 410},
    {"ICE", "Every enemy freezes", 500, 550},
};

void itemIcon(cairo_t* cr, int item, double cx, double cy, double s) {
    if (item == 0)
        boot(cr, cx, cy, s);
    else if (item == 1)
        bolt(cr, cx, cy, s * 1.1);
    else
        snowflake(cr, cx, cy, 18 * s);
}

void itemBackground(cairo_t* cr, const Art& art) {
    shopScene(cr, art, Backdrop::ShopHall, "ITEM SHOP", 54);
    TextStyle dark;
    dark.top = dark.bottom = hex(0x5a3418);
    // The cards, each under its buy button.
    for (int k = 0; k < 3; ++k) {
        const ItemCard& card = kCards[k];
        const double x = card.buttonX - 8;
        roundRect(cr, x, fromTop(432), 216, 336, 18);
        fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), fromTop(432), fromTop(96), 4);
        // Under the buy button, seen once it is gone at 99.
        text(cr, art.sans(), 24, "MAX 99", card.buttonX + 100, fromTop(392), dark, 190);
        itemIcon(cr, k, card.buttonX + 100, fromTop(262), 2.6);
        text(cr, art.sans(), 28, card.name, card.buttonX + 100, fromTop(160), dark, 190);
        drawParagraph(cr, art, {card.words, false}, card.buttonX + 100, fromTop(148), 180, 17,
                      hex(0x7a5430));
    }
    // The cannon card: the next cannon above its buy button (720..920, 20..84).
    roundRect(cr, 712, fromTop(432), 236, 424, 18);
    fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), fromTop(432), fromTop(8), 4);
    text(cr, art.sans(), 24, "NEXT CANNON", 830, fromTop(400), dark, 210);
    text(cr, art.sans(), 15, "Stronger shots", 830, fromTop(370), dark, 210);
    // Under the cannon's buy button, seen once the third cannon is bought.
    text(cr, art.sans(), 19, "ALL CANNONS OWNED", 820, fromTop(52), dark, 196);
    // The strip of what the player owns: counts after their icons, the cannon in use.
    plate(cr, 40, 434, 730, 96, 0.6);
    TextStyle light;
    light.outlineWidth = 2;
    light.bottom = hex(0xd0f0e0);
    text(cr, art.sans(), 18, "YOUR ITEMS", 130, fromTop(482), light, 150);
    for (int k = 0; k < 3; ++k) {
        const double cx = kCards[k].countX - 24;
        ellipse(cr, cx, fromTop(456), 21, 21);
        setRgb(cr, hex(0xffffff), 0.85);
        cairo_fill(cr);
        itemIcon(cr, k, cx, fromTop(456), 0.8);
    }
    roundRect(cr, 640, fromTop(526), 122, 88, 12);
    setRgb(cr, hex(0xffffff), 0.3);
    cairo_fill(cr);
    text(cr, art.sans(), 13, "IN USE", 701, fromTop(520), light, 110);
}

void addItemShop(Catalog& c) {
    const std::string i = "assets/shop/itemshop";
    c.picture(i, "itemShop_bg_ad-hd.png", 960, 640, itemBackground);
    // No word on the button: the screen writes the price at (110, 26) from its corner, after
    // the coin.
    c.picture(i, "itemShop_buyBtn-hd.png", 200, 64, [](cairo_t* cr, const Art& art) {
        drawButton(cr, art, 200, 64, hex(kGreen), {});
        coin(cr, 42, 30, 17);
    });
    button(c, i, "itemShop_changeCannonBtn-hd.png", 170, 64, kBlue, "CHANGE");
    // At (560, 330), under the change button (which starts at y 440): a slot behind each of
    // the four choices, centred at x 620, 700, 780, 860 and y 390.
    c.picture(i, "itemShop_changeCannonBox-hd.png", 380, 108, [](cairo_t* cr, const Art&) {
        roundRect(cr, 2, 2, 374, 102, 18);
        fillInked(cr, hex(0x5aa0f0), hex(0x2a60b0), 2, 104, 3.5);
        for (int k = 0; k < 4; ++k) {
            roundRect(cr, 60 + 80 * k - 36, 48 - 42, 72, 84, 12);
            setRgb(cr, hex(0xffffff), 0.35);
            cairo_fill(cr);
        }
    });
    noticeBox(c, i, "itemShop_noMoney_bg-hd.png", "You do not have enough coins.", false);
}

}  // namespace

void addShopGoods(Catalog& c) {
    addUpgradeShop(c);
    addItemShop(c);
}

}  // namespace assetgen
