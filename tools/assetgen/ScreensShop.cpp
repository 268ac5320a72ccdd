// Shop pictures: the shop select, soldier, upgrade and item shops.
#include <string>

#include "Icons.h"
#include "MenuArt.h"
#include "ScreenFamilies.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

void addShops(Catalog& c) {
    const std::string h = "assets/shop/selectShop";
    backdropScene(c, h, "shop_select_bg-hd.png", Backdrop::ShopHall, "", 51);
    // Centred at (480, 380): the panel holds the three buttons (y 176 to 464) below the valance.
    c.picture(h, "shop_select_box-hd.png", 440, 430, [](cairo_t* cr, const Art& art) {
        drawPanel(cr, art, 0, 40, 440, 390, {"SHOP", false}, hex(kOrange));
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
    // A valance across the top with a drape at each side: the frame and its title stay clear.
    c.picture(h, "shop_select_curtain-hd.png", 860, 200, [](cairo_t* cr, const Art&) {
        for (int i = 0; i < 12; ++i) {
            cairo_move_to(cr, i * 72, 0);
            cairo_line_to(cr, i * 72 + 72, 0);
            cairo_curve_to(cr, i * 72 + 70, 30, i * 72 + 50, 50, i * 72 + 36, 58);
            cairo_curve_to(cr, i * 72 + 22, 50, i * 72 + 2, 30, i * 72, 0);
            fillInked(cr, hex(0xe04050), hex(0x901828), 0, 58, 3);
        }
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? 0 : 860, d = side == 0 ? 1 : -1;
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + d * 120, 0);
            cairo_curve_to(cr, x + d * 100, 80, x + d * 40, 130, x + d * 30, 196);
            cairo_line_to(cr, x, 196);
            cairo_close_path(cr);
            fillInked(cr, hex(0xe04050), hex(0x901828), 0, 196, 3);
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
    backdropScene(c, s, "shop_bg-hd.png", Backdrop::ShopHall, "SOLDIER SHOP", 52);
    button(c, s, "shop_back-hd.png", 130, 60, kBlue, "BACK");
    button(c, s, "shop_general_btn_up-hd.png", 230, 60, kGrey, "GENERAL");
    button(c, s, "shop_general_btn_down-hd.png", 230, 60, kOrange, "GENERAL", true);
    button(c, s, "shop_hero_btn_up-hd.png", 230, 60, kGrey, "HEROES");
    button(c, s, "shop_hero_btn_down-hd.png", 230, 60, kOrange, "HEROES", true);
    // What a refresh costs on pages 1-2, 3-4, 5-6 and on the hero tab.
    button(c, s, "shop_refresh_1-hd.png", 220, 64, kTeal, "REFRESH 5");
    button(c, s, "shop_refresh_2-hd.png", 220, 64, kTeal, "REFRESH 10");
    button(c, s, "shop_refresh_3-hd.png", 220, 64, kTeal, "REFRESH 20");
    button(c, s, "shop_refresh_4-hd.png", 220, 64, kPurple, "REFRESH 50");
    // The unlock button stands at x 860: two lines keep it inside the canvas.
    const int unlock[5] = {1000, 2000, 3000, 4000, 5000};
    for (int i = 0; i < 5; ++i) {
        c.picture(s, "shop_unlock_" + std::to_string(i + 1) + "-hd.png", 96, 76,
                  [cost = unlock[i]](cairo_t* cr, const Art& art) {
                      drawButton(cr, art, 96, 76, hex(kOrange), {});
                      TextStyle st;
                      st.outlineWidth = 2.5;
                      st.bottom = hex(0xfff2c0);
                      st.shadow = true;
                      text(cr, art.sans(), 20, "UNLOCK", 48, 24, st, 80);
                      text(cr, art.sans(), 22, std::to_string(cost), 48, 48, st, 80);
                  });
    }
    // Wide enough for "50000" written from x 60 at scale 0.9.
    c.picture(s, "shop_price-hd.png", 150, 36, [](cairo_t* cr, const Art&) {
        roundRect(cr, 2, 2, 146, 32, 12);
        fillInked(cr, hex(0x4a3060), hex(0x2a1a38), 2, 34, 2.5);
        coin(cr, 20, 18, 13);
    });
    // The soldier shop's two boxes cover the screen in the item and upgrade shops' notice
    // style. Each panel is centred on what the screen puts in it: the sell box on its Cancel
    // and OK buttons (372..850), the figure (410..610, 230..430) and the price at (690, 280);
    // the no-money box on its OK button (510..710, 230..306), as wide and high as the other
    // shops' notices.
    c.picture(s, "shop_sell_bg-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawNotice(cr, art,
                   {330, 640 - 500, 560, 390, "SELL", "Sell this soldier for", 760, 640 - 420, 220,
                    0, 0, 0});
        // A well under the price, its coin before it.
        numberWell(cr, 652, 640 - 322, 200, 50);
        coin(cr, 672, 640 - 297, 17);
    });
    c.picture(s, "shop_noMoney_bg-hd.png", 960, 640, [](cairo_t* cr, const Art& art) {
        drawNotice(cr, art,
                   {350, 640 - 470, 520, 270, "SORRY", "You do not have enough coins.", 680,
                    640 - 410, 250, 1, 432, 640 - 330});
    });

    // The upgrade shop and the item shop: addShopGoods (ScreensShopGoods.cpp).
}

}  // namespace assetgen
