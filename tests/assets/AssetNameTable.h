// Every file name and name pattern the game opens, with the values each pattern is expanded
// over and, for sheets cut into frames, the smallest size that holds all their frames.
#pragma once

#include <string>
#include <vector>

namespace vardelune::assettest {

// One row of the table that patterns() returns. A test takes each entry of values in turn, puts it
// in place of the placeholder in pattern and looks up the resulting file name, so a row with seven
// values stands for seven files. The fields are filled by position in the table below, so a new
// field belongs at the end with a default; otherwise the existing rows would shift their sizes
// into the wrong member.
struct NamePattern {
    std::string pattern;              // printf-style, at most one %s or %d
    // An empty list still means one file. The tests replace it with a single empty value, which
    // leaves a pattern without a placeholder unchanged. That lets a fixed name such as
    // dino_position-hd.png carry a minimum size, which plainNames() has no room for.
    std::vector<std::string> values;  // what the game substitutes; empty for a plain name
    // Zero turns the size check off for the whole row, whatever minHeight says, so a row that
    // needs a height must also give a width. Both numbers are the far edges of the frames, not a
    // frame size: a last run frame at x 1000 that is 200 wide reaches 1200, and a cheer row at y
    // 200 that is 200 high reaches 400, which gives the 1200 by 400 of the soldier sheets.
    int minWidth = 0;                 // pictures: frame rectangles reach this far
    int minHeight = 0;
};

// Both ends are included: range(1, 3) gives "1", "2" and "3", without leading zeros. If first is
// greater than last the result is empty, and the tests would then treat the row as a plain name
// and look for a file with nothing in the placeholder's position.
inline std::vector<std::string> range(int first, int last) {
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i) {
        v.push_back(std::to_string(i));
    }
    return v;
}

// Builds 24 ids: "1_1" to "19_1" from the loop, then five that end in "_2". Four rows of
// patterns() share this list, so one id added here asks for four more files: figure, sheet, face
// and challenge face.
inline std::vector<std::string> heroIds() {
    std::vector<std::string> v;
    for (int t = 1; t <= 19; ++t) {
        v.push_back(std::to_string(t) + "_1");
    }
    // The second group is written out because its first numbers have a gap: there is no "4_2"
    // between "3_2" and "5_2".
    for (const char* id : {"1_2", "2_2", "3_2", "5_2", "6_2"}) {
        v.push_back(id);
    }
    return v;
}

// Keeps kind fixed and runs the second number over both ends, so enemyTypes(1, 11, 17) gives
// "1_11" to "1_17". The split into ranges lets one kind have different sheet sizes: "1_1" to "1_7"
// need 400 by 200, while "1_11" to "1_17" need 600 by 300.
inline std::vector<std::string> enemyTypes(int kind, int firstProp, int lastProp) {
    std::vector<std::string> v;
    for (int p = firstProp; p <= lastProp; ++p) {
        v.push_back(std::to_string(kind) + "_" + std::to_string(p));
    }
    return v;
}

// Names written without a pattern and with no frame layout.
inline const std::vector<std::string>& plainNames() {
    static const std::vector<std::string> names = {
        // battle
        "dino_1-hd.png",
        "cannon_fire-hd.png",
        "startBtn-hd.png",
        "game_pauseBtn-hd.png",
        "coin_img-hd.png",
        "game_powerGauge_bg-hd.png",
        "game_powerGauge_mask-hd.png",
        "game_life-hd.png",
        "getCoinImg-hd.png",
        "upgradeItem-hd.png",
        "game_wave-hd.png",
        "game_magic_1-hd.png",
        "game_magic_1_off-hd.png",
        "game_magic_2-hd.png",
        "game_magic_2_off-hd.png",
        "game_magic_3-hd.png",
        "game_magic_3_off-hd.png",
        "face_icon-hd.png",
        "inn-hd.png",
        "shop_lockslot-hd.png",
        "combo_bg-hd_7.png",
        "gameBg_boss1_1-hd.jpg",
        "gameBg_boss1_2-hd.jpg",
        "magic_light2.plist",
        "magic_ice.plist",
        // tutorial
        "tut_hand-hd.png",
        "tut_bub1-hd.png",
        "tut_bub1-hd_kr.png",
        "tut_bub2-hd.png",
        "tut_bub2-hd_kr.png",
        "tut_bub6-hd.png",
        "tut_bub6-hd_kr.png",
        "tut_bub7-hd.png",
        "tut_bub7-hd_kr.png",
        "tut_bub8-hd.png",
        "tut_bub8-hd_kr.png",
        "tut_end-hd.png",
        "tut_end-hd_kr.png",
        "tut_startBtn-hd.png",
        "challenge_retryBtn-hd.png",
        // title and name entry
        "Default.png",
        "title_img_front-hd.png",
        "touchtostart-hd.png",
        "touchtostart_small-hd.png",
        "title_text1-hd.png",
        "title_text2-hd.png",
        "input_name-hd.png",
        "input_name_startBtn-hd.png",
        // result panels
        "win_bg.png",
        "lose_bg_ad.png",
        "pause_bg_no_title.png",
        "mainBtn.png",
        "replayBtn.png",
        "nextBtn.png",
        "resumeBtn.png",
        "star1.png",
        "star2.png",
        "star3.png",
        "step_current.png",
        "getBoss.png",
        // campaign map
        "campain_bg-hd.png",
        "shop_main_btn-hd.png",
        "campain_prevBtn-hd.png",
        "campain_nextBtn-hd.png",
        "campain_startBtn-hd.png",
        "campain_noSoldier-hd.png",
        "shop_okBtn-hd.png",
        "map_bg-hd.png",
        "map_bg_lock-hd.png",
        "campain_map_complete-hd.png",
        "campain_currentBtn-hd.png",
        "campain_lockBtn-hd.png",
        "campain_completeBtn-hd.png",
        // challenge and ranking
        "challenge_mode_bg_ad-hd.png",
        "challenge_end_bg_ad.png",
        "rchallenge_retryBtn.png",
        "challenge_rankingBtn.png",
        "challenge_bg-hd.png",
        "challenge_frontbg_ad-hd.png",
        "challenge_mainBtn-hd.png",
        "challenge_tryBtn-hd.png",
        "challenge_myRanking_bg2-hd.png",
        "challenge_closeBtn-hd.png",
        "rank1_bg-hd.png",
        "rank2_bg-hd.png",
        "rank3_bg-hd.png",
        "rank_bg-hd.png",
        "default_country-hd.png",
        // shops
        "shop_select_bg-hd.png",
        "shop_select_box-hd.png",
        "shop_select_btn1-hd.png",
        "shop_select_btn2-hd.png",
        "shop_select_btn3-hd.png",
        "shop_select_NPC1-hd.png",
        "shop_select_NPC2-hd.png",
        "shop_select_curtain-hd.png",
        "shop_select_light-hd.png",
        "shop_bg-hd.png",
        "shop_back-hd.png",
        "shop_general_btn_down-hd.png",
        "shop_general_btn_up-hd.png",
        "shop_hero_btn_down-hd.png",
        "shop_hero_btn_up-hd.png",
        "shop_price-hd.png",
        "shop_sell_bg-hd.png",
        "shop_noMoney_bg-hd.png",
        "shop_cancelBtn-hd.png",
        "upgradeShop_bg-hd.png",
        "gem_img-hd.png",
        "upgradeShop_txt-hd.png",
        "upgradeShop_upBtn-hd.png",
        "upgradeShop_upBar-hd.png",
        "upgradeShop_gem-hd.png",
        "upgradeShop_noGem_bg-hd.png",
        "upgradeShop_upgrade_success-hd.png",
        "upgradeShop_upgrade_failed-hd.png",
        "itemShop_bg_ad-hd.png",
        "itemShop_buyBtn-hd.png",
        "itemShop_changeCannonBtn-hd.png",
        "itemShop_changeCannonBox-hd.png",
        "itemShop_noMoney_bg-hd.png",
        // quests
        "Quest_bg-hd.png",
        "Quest_dailyBtn_on-hd.png",
        "Quest_onceBtn_on-hd.png",
        "Quest_daily-hd_7.png",
        "Quest_once-hd.png",
        "Quest_daily-hd_kr_7.png",
        "Quest_once-hd_kr.png",
        "Quest_clearBtn-hd.png",
        "Quest_complete-hd.png",
        // menu, options, guide, credits
        "menu_bg-hd.png",
        "menu_campain_btn-hd.png",
        "menu_shop_btn-hd.png",
        "menu_challenge_btn-hd.png",
        "menu_option_btn-hd.png",
        "menu_guide_btn-hd.png",
        "menu_info_btn-hd.png",
        "menu_review-hd.png",
        "rateIt_bg-hd.png",
        "rateIt_btn1-hd.png",
        "rateIt_btn2-hd.png",
        "option_bg-hd.png",
        "option_on_btn_down-hd.png",
        "option_off_btn_up-hd.png",
        "option_on_btn_up-hd.png",
        "option_off_btn_down-hd.png",
        "option_reset_btn-hd.png",
        "option_alert-hd.png",
        "option_alert_yes-hd.png",
        "option_alert_no-hd.png",
        // the game's message box
        "option_msgbox-hd.png",
        "option_msgbox_ribbon-hd.png",
        "option_alert_ok-hd.png",
        "guide_bg_ad-hd.png",
        "credits-hd.png",
        // fonts
        "NotoSansKR-Medium.otf",
        "fonts/NotoSansKR-Medium.otf",
        "NanumGothic.ttf",
        "font1.fnt",
        "font002.fnt",
        "font003.fnt",
        "font3.fnt",
        "font4.fnt",
        "ComboFont.fnt",
        "nameFont.fnt",
    };
    return names;
}

// The same pattern may fill several rows, and every row is checked by itself. For
// "enemy_3_5-hd.png" the row for kind 3 asks for 600 by 200 and the row after it asks for 600 by
// 400, so the sheet has to meet the larger size. Removing the second row would let a sheet without
// the lower frames pass. A name may also appear both here and in plainNames(), as the two
// gameBg_boss1 pictures do; here they gain a minimum size.
inline const std::vector<NamePattern>& patterns() {
    // Each placeholder value is a string, even when it is a number, so the rows use %s throughout.
    // The rows call heroIds(), enemyTypes() and range() while the table is first built, and later
    // calls return the same table.
    static const std::vector<NamePattern> table = {
        // soldiers: figure, sheet (run row 0 at x 200..1000, cheer row 200), faces
        {"man_%s-hd.png", heroIds()},
        {"man_%s_texture-hd.png", heroIds(), 1200, 400},
        {"face_%s-hd.png", heroIds()},
        {"challenge_face_%s-hd.png", heroIds()},
        // enemies: kind 1 in 100 and 150 cells, bosses 200 and 250, kind 3 six frames
        {"enemy_%s-hd.png", enemyTypes(1, 1, 7), 400, 200},
        {"enemy_%s-hd.png", enemyTypes(1, 11, 17), 600, 300},
        {"enemy_%s-hd.png", enemyTypes(2, 1, 7), 802, 400},
        {"enemy_%s-hd.png", enemyTypes(3, 1, 7), 600, 200},
        {"enemy_%s-hd.png", {"3_5"}, 600, 400},  // second frame set after the armour breaks
        {"enemy_%s-hd.png", enemyTypes(4, 1, 7), 1502, 500},
        {"boss_%s-hd.png", range(1, 15)},
        // battlefield
        {"gameBg%s_1-hd.jpg", range(1, 4), 1034, 640},
        {"gameBg%s_2-hd.jpg", range(1, 4), 1034, 640},
        {"gameBg_boss1_%s-hd.jpg", range(1, 2), 1034, 640},
        {"challenge_gameBg%s_1-hd.jpg", range(1, 4), 1034, 640},
        {"challenge_gameBg%s_2-hd.jpg", range(1, 4), 1034, 640},
        {"cannon_%s-hd.png", range(0, 3)},
        {"cannon_ani_%s-hd.png", range(0, 3), 785, 157},
        {"itemShop_cannon_%s-hd.png", range(0, 3)},
        {"dino_position-hd.png", {}, 156, 38},
        {"comboCoin-hd.png", {}, 432, 54},
        {"comboItem%s-hd.png", range(1, 4), 432, 54},
        {"combo_bg-hd_7_%s.png", range(1, 8)},
        {"tut_point-hd.png", {}, 770, 220},
        {"menu_quest-hd.png", {}, 780, 510},
        {"menu_quest_complete-hd.png", {}, 780, 510},
        // panels and pages
        {"step_%s.png", range(1, 10)},
        {"campain_star%s-hd.png", range(1, 3)},
        {"challenge_mode%s-hd.png", range(1, 4)},
        {"shop_refresh_%s-hd.png", range(1, 4)},
        {"shop_unlock_%s-hd.png", range(1, 5)},
        {"guide_img%s-hd.png", range(1, 7)},
        {"guide_img%s-hd_kr.png", range(1, 7)},
        {"%s-hd.png", {"kr", "us", "jp", "cn", "gb", "de", "fr"}},  // ranking flags
        // sounds: "%s.mp3" of every track and effect
        {"%s.mp3", {"main",        "Intro",       "bgm1",     "boss",
                    "allegro_bgm", "bgm2",        "bgm2_1",   "missioncompleted",
                    "youlost",     "btnClick",    "click",    "fire",
                    "coinSound",   "getCoin",     "shout",    "speedUp",
                    "magic_ice",   "magic_light", "dropmine", "upgradeFail"}},
        {"shot_%s.mp3", range(1, 3)},
        {"chang_%s.mp3", range(1, 3)},
        {"select%s.mp3", range(1, 10)},
    };
    return table;
}

}  // namespace vardelune::assettest
