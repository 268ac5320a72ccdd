// The shop hub: its nodes, the door animation of each shop, two quick touches, the back key
// during the animation, and the fresh hub a shop returns to.

#include "shop_fixture.h"

namespace {

// Works the hub in the headless driver and judges it by the class on top of the scene stack, the
// hub's parts and the log of sounds and bridge calls. A test opens the hub, touches a part or
// presses back, then runs counted frames, since a door changes the scene only when its animation
// ends. Pointers to a hub or its parts hold only while that hub lives, so positions needed later
// are read beforehand.
class HubTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Comes after the base set-up because that launches the game on a fresh data folder. Tests
        // that call restart() get another fresh folder and must write the player again before
        // opening the hub.
        writePlayer(1234);
    }
    SelectShop* hub() const {
        return top() == "SelectShop" ? driver_->find<SelectShop>() : nullptr;
    }
    bool onMainMenu() const { return top() == "MenuLayer"; }
    bool onShop(const char* screen) const { return top() == screen; }
    // Frames until the top of the stack changes from the hub, at most `limit`; answers how many.
    int framesUntilTheHubLeaves(int limit = 120) {
        // Runs a frame before looking, so the smallest answer is 1, and -1 means the hub was still
        // on top after the whole limit.
        for (int n = 1; n <= limit; ++n) {
            driver_->frames(1);
            if (top() != "SelectShop")
                return n;
        }
        return -1;
    }
};

TEST_F(HubTest, BuildsItsNodesInTheirPlacesWithTheCoinsAndTheMainMusic) {
    SelectShop* h = openHub();
    ASSERT_NE(h, nullptr);
    const struct {
        const char* name;
        const char* picture;
        engine::Vec2 anchor, position;
        int z;
    } parts[] = {
        {"background", "shop_select_bg-hd.png", {0, 0}, {0, 0}, 1},
        {"mainMenu", "shop_main_btn-hd.png", {0, 0}, {824, 578}, 3},
        {"frame", "shop_select_box-hd.png", {0.5f, 0.5f}, {480, 380}, 2},
        {"soldierShop", "shop_select_btn1-hd.png", {0.5f, 0.5f}, {480, 420}, 2},
        {"itemShop", "shop_select_btn2-hd.png", {0.5f, 0.5f}, {480, 320}, 2},
        {"upgradeShop", "shop_select_btn3-hd.png", {0.5f, 0.5f}, {480, 220}, 2},
        {"leftKeeper", "shop_select_NPC1-hd.png", {0, 0}, {-30, 0}, 2},
        {"rightKeeper", "shop_select_NPC2-hd.png", {1, 0}, {990, 0}, 2},
        {"curtain", "shop_select_curtain-hd.png", {0, 1}, {50, 640}, 2},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        engine::Sprite* s = h->part(p.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(pictureOf(s), p.picture);
        EXPECT_EQ(s->getAnchorPoint(), p.anchor);
        EXPECT_EQ(s->getPosition(), p.position);
        EXPECT_EQ(s->getLocalZOrder(), p.z);
        EXPECT_TRUE(s->isVisible());
    }
    // The light exists only once a door that uses it has been touched, so an untouched hub must
    // answer null for it.
    EXPECT_EQ(h->part("light"), nullptr);
    ASSERT_NE(h->coinCounter(), nullptr);
    EXPECT_EQ(h->coinCounter()->getPosition(), engine::Vec2(0, 574));
    EXPECT_EQ(h->coinCounter()->getCoin(), 1234);
    EXPECT_EQ(count("music", "main.mp3"), 1u);
    // Touching the coins does nothing.
    tapNode(h->coinCounter());
    // Sixty frames outlast the 42 of a door animation, so a door started by mistake would have
    // replaced the hub by now.
    driver_->frames(60);
    EXPECT_EQ(top(), "SelectShop");
    EXPECT_FALSE(h->isLeaving());
}

TEST_F(HubTest, EachDoorFliesTheButtonsOutAndOpensItsShopSevenTenthsOfASecondLater) {
    // Each keeper leaves 270 units outward: the left from x -30 to -300, the right from 990 to
    // 1260. The two lights mirror each other about x 480, at 70 and 890, the right one flipped by
    // its scale of -1. The upgrade shop moves no keeper and has no light.
    const struct {
        const char* button;
        const char* opens;  // the screen's class
        const char* keeper;
        engine::Vec2 keeperGone;
        bool light;
        engine::Vec2 lightAt;
        float lightScaleX;
    } doors[] = {
        {"soldierShop", "ShopLayer", "leftKeeper", {-300, 0}, true, {70, 60}, 1.f},
        {"itemShop", "ItemShopLayer", "rightKeeper", {1260, 0}, true, {890, 60}, -1.f},
        {"upgradeShop", "UpgradeShop", nullptr, {}, false, {}, 1.f},
    };
    for (const auto& d : doors) {
        SCOPED_TRACE(d.button);
        // A fresh run per door also empties the call log, so the counts below belong to this door
        // alone.
        restart();
        writePlayer(1234);
        SelectShop* h = openHub();
        ASSERT_NE(h, nullptr);
        // Taken with the hub already pushed, so an equal count afterwards shows a replacement,
        // where a push would give one more.
        const size_t scenes = sceneCount();
        const engine::Vec2 left = h->part("leftKeeper")->getPosition();
        const engine::Vec2 right = h->part("rightKeeper")->getPosition();
        std::map<std::string, engine::Vec2> start;
        for (const char* n : {"soldierShop", "itemShop", "upgradeShop", "frame"})
            start[n] = h->part(n)->getPosition();

        tapNode(h->part(d.button));
        EXPECT_TRUE(h->isLeaving());
        EXPECT_EQ(effects("btnClick"), 1u);
        engine::Sprite* light = h->part("light");
        ASSERT_EQ(light != nullptr, d.light);
        if (light) {
            EXPECT_EQ(light->getPosition(), d.lightAt);
            EXPECT_EQ(light->getAnchorPoint(), engine::Vec2(0, 0));
            EXPECT_EQ(light->getScaleX(), d.lightScaleX);
            EXPECT_EQ(light->getLocalZOrder(), 1);
        }
        // 0.7 s is 42 frames from the touch, the tap's own frame the first of them.
        driver_->frames(40);
        ASSERT_EQ(top(), "SelectShop");
        // Even the lowest button, starting at y 220, must have passed 720, which is above the
        // curtain's top edge at 640.
        for (const char* n : {"soldierShop", "itemShop", "upgradeShop", "frame"})
            EXPECT_GT(h->part(n)->getPositionY(), start[n].y + 500) << n;
        // A null keeper becomes an empty string, because a std::string may not be built from a
        // null pointer; the comparisons below then match text, not addresses.
        const std::string moved = d.keeper ? d.keeper : "";
        EXPECT_EQ(h->part("leftKeeper")->getPosition(),
                  moved == "leftKeeper" ? d.keeperGone : left);
        EXPECT_EQ(h->part("rightKeeper")->getPosition(),
                  moved == "rightKeeper" ? d.keeperGone : right);
        // The banner is hidden with the change of scene, not at the touch, so 41 frames in there
        // is still no call.
        EXPECT_EQ(count("bridge", "hide_bannerView"), 0u);
        // Frame 42: one for the tap, 40 run above and this one.
        EXPECT_EQ(framesUntilTheHubLeaves(10), 1);
        EXPECT_TRUE(onShop(d.opens)) << top();
        // The hub's scene gave its place to the shop's.
        EXPECT_EQ(sceneCount(), scenes);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    }
}

TEST_F(HubTest, TwoQuickTouchesOpenOnlyTheFirstShop) {
    const struct {
        const char* first;
        const char* second;
        const char* opens;
    } cases[] = {
        {"soldierShop", "itemShop", "ShopLayer"},
        {"itemShop", "soldierShop", "ItemShopLayer"},
        {"upgradeShop", "mainMenu", "UpgradeShop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        restart();
        writePlayer(1234);
        SelectShop* h = openHub();
        ASSERT_NE(h, nullptr);
        const size_t scenes = sceneCount();
        // Read before the first tap, since the buttons start to fly away with it and the second
        // touch must land on the original place.
        const engine::Vec2 second = middle(h->part(c.second));
        tapNode(h->part(c.first));
        // The second touch lands where its button stood, on the next frame and again later.
        tapAt(second);
        driver_->frames(10);
        tapAt(second);
        // Runs well past frame 42, so a second scene change queued by the later touches would show
        // in the scene count or the banner calls.
        driver_->frames(60);
        EXPECT_TRUE(onShop(c.opens)) << top();
        EXPECT_EQ(sceneCount(), scenes);
        EXPECT_EQ(effects("btnClick"), 1u);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    }
}

TEST_F(HubTest, TheBackKeyDuringTheDoorAnimationStillReturnsToTheMainMenu) {
    SelectShop* h = openHub();
    ASSERT_NE(h, nullptr);
    const size_t scenes = sceneCount();
    tapNode(h->part("soldierShop"));
    // Leaves the animation about a quarter done, with its scene change still pending when the back
    // key arrives.
    driver_->frames(10);
    // Two presses before the next frame leave once.
    driver_->back();
    driver_->back();
    driver_->frames(1);
    EXPECT_TRUE(onMainMenu()) << top();
    // The animation's end opens nothing.
    driver_->frames(90);
    EXPECT_TRUE(onMainMenu()) << top();
    EXPECT_EQ(sceneCount(), scenes);
    // Looks through the whole stack, because a shop pushed underneath would not show in the top
    // class.
    for (const std::string& screen : driver_->stackClasses())
        EXPECT_NE(screen, "ShopLayer");
    // One click for the door and one for the two back presses together.
    EXPECT_EQ(effects("btnClick"), 2u);
    EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
}

TEST_F(HubTest, TheMainMenuButtonAndTheBackKeyLeaveForANewMainMenu) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "button");
        restart();
        writePlayer(1234);
        SelectShop* h = openHub();
        ASSERT_NE(h, nullptr);
        const size_t scenes = sceneCount();
        if (key)
            driver_->back();
        else
            tapNode(h->part("mainMenu"));
        driver_->frames(1);
        EXPECT_TRUE(onMainMenu()) << top();
        EXPECT_EQ(sceneCount(), scenes);
        EXPECT_EQ(effects("btnClick"), 1u);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    }
}

TEST_F(HubTest, TheSoldierShopReturnsToAFreshHubWithBothKeepersAndNoLight) {
    SelectShop* h = openHub();
    ASSERT_NE(h, nullptr);
    const size_t scenes = sceneCount();
    tapNode(h->part("soldierShop"));
    // Three frames more than the animation needs; shop() answers null unless the shop is on top,
    // so the next check proves the arrival.
    driver_->frames(45);
    ASSERT_NE(shop(), nullptr);
    // Both rounds share one run without a restart, so the second enters the shop from a hub that
    // was itself built by a return.
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        if (key)
            driver_->back();
        else
            tapNode(shop()->getBackButton());
        driver_->frames(1);
        // Looked up again because the hub touched earlier gave up its scene to the shop.
        SelectShop* fresh = hub();
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(fresh->isLeaving());
        EXPECT_EQ(fresh->part("light"), nullptr);
        // The door had sent this keeper to x -300, so finding it at -30 shows that nothing of the
        // animation carries over.
        EXPECT_EQ(fresh->part("leftKeeper")->getPosition(), engine::Vec2(-30, 0));
        EXPECT_EQ(fresh->part("rightKeeper")->getPosition(), engine::Vec2(990, 0));
        EXPECT_EQ(fresh->part("soldierShop")->getPosition(), engine::Vec2(480, 420));
        EXPECT_EQ(sceneCount(), scenes);
        // In again for the next round.
        tapNode(fresh->part("soldierShop"));
        driver_->frames(45);
        ASSERT_NE(shop(), nullptr);
    }
}

}  // namespace
