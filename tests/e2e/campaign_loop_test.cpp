// The campaign loop as a new player plays it, on an empty data folder: splash, title, name
// entry, the guide, the campaign map, the tutorial (three soldiers through the pointer, three
// targets shot by aiming), battle 1_1 won by aimed shots, the win panel's count-up, next to
// 1_2, back to the menu and the map, and the menu again. The save files are checked after
// every step, and every screen passed is written as build/dev/screens/e2e_NN_*.png.

#include <cstdio>

#include "battle/CoinSprite.h"
#include "battle/TutorialLayer.h"
#include "battle/battle_player.h"
#include "campaign/Campaign_Map.h"
#include "campaign/GameEnd.h"
#include "campaign/Level_Map.h"
#include "menu/MenuLayer.h"
#include "support/gestures.h"
#include "support/screen_fixture.h"

namespace {

// The tutorial's last target stands above and behind the cannon: the finger goes to the top.
constexpr int kLeaningBack = 636;

class CampaignLoop : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_bShowRateMsg = false;
    }

    // Steps frame by frame until `done` holds (or `limit` frames went by).
    template <class Done>
    bool until(Done done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i)
            driver_->frames(1);
        return done();
    }
    std::vector<std::string> files() const { return driver_->files(); }
    // build/dev/screens/e2e_NN_name.png, numbered in the order of the run.
    void shot(const std::string& name) {
        char number[16];  // room for any int, so the compiler can prove no truncation
        std::snprintf(number, sizeof number, "%02d", ++shots_);
        screenshot("e2e_" + std::string(number) + "_" + name);
    }
    GameLayer* battle() const {
        return dynamic_cast<GameLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"));
    }
    GameEnd* panel() const {
        return dynamic_cast<GameEnd*>(
            engine::Director::getInstance()->getRunningScene()->getChildByName("GameEnd"));
    }
    // A panel button by its node name.
    void press(const char* button) {
        engine::Node* b = panel()->getChildByName(button);
        ASSERT_NE(b, nullptr) << button;
        driver_->tap(b->getPositionX() + 20, b->getPositionY() + 20);
    }
    static PValue record(std::vector<PValue> fields) { return PValue::array(std::move(fields)); }

    // ---- the tutorial ----
    TutorialLayer& tutorial() const { return *screen<TutorialLayer>(); }
    engine::Vec2 pointer() const { return tutorial().getPointer()->getPosition(); }
    // Down on the pointer (its face), the figure dragged onto the field, up.
    void pickThroughThePointer() { dragTo(*driver_, pointer(), {600, 300}); }
    // The finger goes down on the pointer, moves to the height that aims at the target, stays
    // down for the hold and lifts; until the target has fallen and the next step began.
    void shootTheTarget() {
        GameLayer& b = tutorial();
        const int step = tutorial().getStep();
        for (int shot = 0; shot < 6 && tutorial().getStep() == step; ++shot) {
            ASSERT_TRUE(until([&] { return P::heroSeated(b) && !P::cannonSeat(b).empty(); }));
            const auto aim = aimAt(*P::cannonSeat(b)[0], P::enemies(b), kLeaningBack);
            ASSERT_TRUE(aim.has_value());
            holdAndFire(*driver_, pointer(), *aim);
            // A hit target falls before the next appears; a miss is shot again.
            until(
                [&] {
                    return tutorial().getStep() != step ||
                           (P::heroSeated(b) && P::enemies(b)[0]->getState() == "live");
                },
                900);
        }
        ASSERT_NE(tutorial().getStep(), step);
    }

    // ---- a battle ----
    // The inn, the first three soldiers dragged onto the field, the start, then a careful
    // aiming player to the end.
    int playBattle(const std::string& name) {
        GameLayer* b = battle();
        EXPECT_NE(b, nullptr);
        if (!b)
            return -1;
        EXPECT_TRUE(until([&] { return P::innPanel(*b) && P::innPanel(*b)->isVisible(); }));
        shot(name + "_inn");
        for (int slot = 0; slot < 3; ++slot)
            dragTo(*driver_, P::innFaces(*b)[size_t(slot)]->getPosition() + engine::Vec2(20, 20),
                   {600, 300});
        driver_->tap(850, 110);
        EXPECT_TRUE(until([&] { return P::heroSeated(*b); }));
        driver_->seconds(3);
        shot(name + "_fight");
        fought_ = b;
        return fightToTheEnd(*driver_, *b, 20000);
    }
    // The win panel's count-up, watched to its end: answers the coins it credited.
    int countUp(const std::string& name, int coinsBefore) {
        GameEnd* p = panel();
        EXPECT_NE(p, nullptr);
        if (!p)
            return 0;
        EXPECT_TRUE(p->isCountingUp());
        driver_->seconds(0.5);
        shot(name + "_win_panel");
        EXPECT_TRUE(until([&] { return !p->isCountingUp(); }, 600));
        shot(name + "_win_panel_counted");
        return p->getCoinTotal() - coinsBefore;
    }

    int shots_ = 0;
    GameLayer* fought_ = nullptr;  // the battle below its result panel
};

TEST_F(CampaignLoop, ANewPlayerPlaysFromTheTitleThroughTheTutorialIntoMapOneAndBack) {
    // ---- splash ----
    ASSERT_EQ(stack(), std::vector<std::string>{"TitleLayer"});
    shot("splash");
    EXPECT_EQ(files(), std::vector<std::string>{});

    // ---- title: one second later it finds no player and opens the name entry ----
    ASSERT_TRUE(until([&] { return top() == "Title_Image"; }));
    driver_->frames(1);
    shot("title");
    ASSERT_TRUE(until([&] { return top() == "UserSelect"; }));
    driver_->frames(1);
    shot("name_entry");
    EXPECT_EQ(files(), std::vector<std::string>{"ITEM.plist"});
    EXPECT_EQ(load(kItemFile), newplayer::items());

    // ---- name entry ----
    driver_->type("Kim");
    driver_->tap(480, 280);
    driver_->frames(1);
    ASSERT_EQ(stack(), (std::vector<std::string>{"TitleLayer", "Title_Image"}));
    EXPECT_EQ(files(), (std::vector<std::string>{"BOSS.plist", "COMPLETE.plist", "ITEM.plist",
                                                 "OPTION.plist", "SOLDIER.plist", "USER.plist"}));
    const PArray user = load(kUserFile);
    ASSERT_EQ(user.size(), 6u);
    EXPECT_EQ(user[0].asString(), "Kim");
    EXPECT_EQ(user[1].asString(), "0");
    EXPECT_EQ(user[2].asString(), "1_1");
    EXPECT_EQ(load(kSoldierFile), newplayer::soldiers());
    EXPECT_EQ(load(kCompleteFile), newplayer::complete());
    EXPECT_EQ(load(kBossFile), newplayer::boss());
    EXPECT_EQ(load(kOptionFile), newplayer::options());

    // ---- the new title's first touch opens the guide ----
    driver_->seconds(1.6);
    shot("title_touch_to_start");
    driver_->tap(480, 320);
    driver_->frames(1);
    EXPECT_EQ(top(), "GuideLayer");
    shot("guide");

    // ---- a new player's guide leads on to the campaign map ----
    driver_->back();
    driver_->frames(1);
    ASSERT_EQ(top(), "Campaign_Map");
    Campaign_Map* map = screen<Campaign_Map>();
    EXPECT_EQ(map->getPage(), 1);
    EXPECT_EQ(map->getCurrentLevel(), 1);
    shot("campaign_map");
    EXPECT_EQ(files().size(), 6u);

    // ---- level 1: no tutorial yet, so the tutorial ----
    const engine::Vec2 point1 = Level_Map::pointPosition(0);
    driver_->tap(point1.x + 53, point1.y + 53);
    driver_->frames(1);
    ASSERT_EQ(top(), "TutorialLayer");
    ASSERT_TRUE(until([&] { return tutorial().getPointer() != nullptr; }, 600));
    shot("tutorial_inn");
    // Three faces through the pointer, in slot order.
    for (int slot = 0; slot < 3; ++slot)
        pickThroughThePointer();
    EXPECT_EQ(P::squad(tutorial()).size(), 3u);
    shot("tutorial_start");
    const engine::Vec2 start = pointer();
    driver_->tap(start.x, start.y);
    ASSERT_TRUE(until([&] { return tutorial().getStep() == TutorialLayer::kStepFirstTarget; }));
    for (int target = 1; target <= 3; ++target) {
        driver_->frames(30);
        shot("tutorial_target" + std::to_string(target));
        shootTheTarget();
    }
    ASSERT_EQ(tutorial().getStep(), TutorialLayer::kStepEnd);
    shot("tutorial_end");
    EXPECT_EQ(files().size(), 6u);  // the tutorial saves nothing until it is left

    // ---- its start button records it and opens battle 1_1 ----
    driver_->tap(700, 190);
    driver_->frames(1);
    EXPECT_EQ(load(kTutorialFile), PArray{"1"});
    ASSERT_EQ(top(), "GameLayer");
    EXPECT_EQ(P::levelNo(*battle()), 1);
    driver_->frames(30);
    shot("battle_1_1_title");

    // ---- battle 1_1, won by aimed shots ----
    ASSERT_EQ(playBattle("battle_1_1"), GameLayer::kWon);
    const int lives1 = P::lives(*fought_);
    const int kills1 = fought_->return_dailyQuest_5();
    const PArray items1{std::to_string(P::shoeCount(*fought_)),
                        std::to_string(P::lightCount(*fought_)),
                        std::to_string(P::iceCount(*fought_)), "0", "0"};
    EXPECT_GE(lives1, 2);
    const int credited1 = countUp("battle_1_1", 0);
    EXPECT_GE(credited1, 100 + 5 * lives1);  // the stage reward and the life bonus, at least
    EXPECT_EQ(load(kUserFile)[1].asString(), std::to_string(credited1));
    EXPECT_EQ(load(kCompleteFile), (PArray{record({std::to_string(lives1)})}));
    EXPECT_EQ(load(kItemFile), items1);

    // ---- next: 1_2 ----
    press("nextBtn");
    driver_->frames(2);
    ASSERT_EQ(top(), "GameLayer");
    EXPECT_EQ(P::levelNo(*battle()), 2);
    EXPECT_EQ(load(kUserFile)[2].asString(), "1_2");
    EXPECT_EQ(load(kDailyFile).at(5).items().at(0).asString(), std::to_string(kills1));
    ASSERT_EQ(playBattle("battle_1_2"), GameLayer::kWon);
    const int lives2 = P::lives(*fought_);
    const int kills2 = fought_->return_dailyQuest_5();
    const int credited2 = countUp("battle_1_2", credited1);
    const int coins = credited1 + credited2;
    EXPECT_EQ(load(kUserFile)[1].asString(), std::to_string(coins));
    EXPECT_EQ(load(kCompleteFile),
              (PArray{record({std::to_string(lives1), std::to_string(lives2)})}));

    // ---- back to the menu ----
    press("mainBtn");
    driver_->frames(2);
    ASSERT_EQ(stack(), (std::vector<std::string>{"TitleLayer", "Title_Image", "MenuLayer"}));
    EXPECT_EQ(load(kUserFile)[2].asString(), "1_3");
    EXPECT_EQ(load(kDailyFile).at(5).items().at(0).asString(), std::to_string(kills1 + kills2));
    EXPECT_TRUE(driver_->hasFile(kOnceFile));
    MenuLayer* menu = screen<MenuLayer>();
    EXPECT_EQ(textOf(menu->coinCounter()->getLabel()), std::to_string(coins));
    shot("menu");

    // ---- the map: level 3 current, level 1 with its stars ----
    tapNode(menu->button("campaign"));
    driver_->frames(1);
    ASSERT_EQ(top(), "Campaign_Map");
    map = screen<Campaign_Map>();
    EXPECT_EQ(map->getCurrentLevel(), 3);
    Level_Map* page = map->shownPage();
    EXPECT_EQ(pictureOf(page->getChildByName("point3")), "campain_currentBtn-hd.png");
    EXPECT_EQ(pictureOf(page->getChildByName("point4")), "campain_lockBtn-hd.png");
    EXPECT_GE(load(kCompleteFile)[0].items()[0].asInt(), 2);
    EXPECT_EQ(pictureOf(page->getChildByName("stars1")),
              "campain_star" + std::to_string(lives1) + "-hd.png");
    shot("campaign_map_after");

    // ---- and the menu ----
    tapNode(map->mainButton());
    driver_->frames(1);
    ASSERT_EQ(top(), "MenuLayer");
    shot("menu_end");
    EXPECT_EQ(files(), (std::vector<std::string>{"BOSS.plist", "COMPLETE.plist", "DAILY.plist",
                                                 "ITEM.plist", "ONCE.plist", "OPTION.plist",
                                                 "SOLDIER.plist", "TUTORAIL.plist", "USER.plist"}));
}

}  // namespace
