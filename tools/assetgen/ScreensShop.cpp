// Shop pictures: the shop select, soldier, upgrade and item shops.
#include <string>

#include "Icons.h"
#include "ScreenFamilies.h"
#include "Soldiers.h"
#include "Widgets.h"

namespace assetgen {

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

    // The upgrade shop and the item shop: addShopGoods (ScreensShopGoods.cpp).
}

}  // namespace assetgen
