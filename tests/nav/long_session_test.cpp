// A long session of round trips from the main menu: every screen a push leaves a menu under
// (options, the shop hub and the shops behind it) and every pop-and-push one (quests, guide,
// credits, the campaign map, the challenge modes) comes back to a new menu. A thousand of them
// must leave the scene stack, the nodes of its scenes and the engine's live objects where the
// first ones left them.

#include <functional>

#include "engine/core/LiveCounts.h"
#include "menu/MenuLayer.h"
#include "shop/SelectShop.h"
#include "support/ScreenCheck.h"
#include "support/screen_fixture.h"

namespace {

size_t nodesBelow(const engine::Node* node) {
    size_t n = 1;
    for (const engine::Node* child : node->getChildren())
        if (child)
            n += nodesBelow(child);
    return n;
}

struct RoundTrip {
    const char* name;
    std::function<void(ScreenTest&)> run;
};

class LongSession : public ScreenTest {
public:
    using ScreenTest::driver_;
    using ScreenTest::tapNode;
    using ScreenTest::top;

protected:
    // A returning player's launch: splash, title, a touch, the menu.
    void startAtMenu() {
        writePlayer("Kim", 5000);
        driver_->seconds(2);
        driver_->tap(480, 320);
        driver_->frames(2);
        ASSERT_EQ(top(), "MenuLayer");
    }

    size_t stackNodes() const {
        size_t n = 0;
        for (const engine::Scene* scene : engine::Director::getInstance()->getSceneStack())
            n += nodesBelow(scene);
        return n;
    }
};

void press(LongSession& t, const char* button) {
    auto* menu = t.driver_->find<MenuLayer>();
    ASSERT_NE(menu, nullptr);
    t.tapNode(menu->getChildByName(button));
    t.driver_->frames(2);
}

void backToMenu(LongSession& t) {
    t.driver_->back();
    t.driver_->frames(2);
    ASSERT_EQ(t.top(), "MenuLayer");
}

// Opens `shop` from the hub (the door animation runs first), then backs out to the menu.
void throughShop(LongSession& t, const char* shop) {
    press(t, "shop");
    ASSERT_EQ(t.top(), "SelectShop");
    auto* hub = t.driver_->find<SelectShop>();
    t.tapNode(hub->getChildByName(shop));
    t.driver_->seconds(1);
    ASSERT_NE(t.top(), "SelectShop");
    t.driver_->back();  // the shop returns to a new hub
    t.driver_->frames(2);
    ASSERT_EQ(t.top(), "SelectShop");
    backToMenu(t);
}

const RoundTrip kTrips[] = {
    {"options",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "options");
         ASSERT_EQ(t.top(), "OptionLayer");
         backToMenu(t);
     }},
    {"shop hub",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "shop");
         ASSERT_EQ(t.top(), "SelectShop");
         backToMenu(t);
     }},
    {"soldier shop",
     [](ScreenTest& s) { throughShop(static_cast<LongSession&>(s), "soldierShop"); }},
    {"item shop", [](ScreenTest& s) { throughShop(static_cast<LongSession&>(s), "itemShop"); }},
    {"upgrade shop",
     [](ScreenTest& s) { throughShop(static_cast<LongSession&>(s), "upgradeShop"); }},
    {"quests",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "quest");
         backToMenu(t);
     }},
    {"guide",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "guide");
         backToMenu(t);
     }},
    {"credits",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "info");
         backToMenu(t);
     }},
    {"campaign map",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "campaign");
         t.driver_->seconds(1);
         backToMenu(t);
     }},
    {"challenge modes",
     [](ScreenTest& s) {
         auto& t = static_cast<LongSession&>(s);
         press(t, "challenge");
         backToMenu(t);
     }},
};

}  // namespace

// Each kind of round trip twice, then a thousand menu-options-menu and menu-hub-menu trips in
// turn (the two a push leaves a menu under): after the first round, which fills the picture
// caches and pools, the stack depth, the nodes of every scene on it and the engine's live
// nodes, actions and textures stay exactly where they were. The screens themselves are held to
// the screen check by their own tests; here it would only slow the thousand trips down.
TEST_F(LongSession, AThousandRoundTripsFromTheMenuLeaveTheStackAndTheNodesFlat) {
    startAtMenu();
    const size_t launchDepth = driver_->stackClasses().size();
    for (const RoundTrip& trip : kTrips) {
        SCOPED_TRACE(trip.name);
        trip.run(*this);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(driver_->stackClasses().size(), launchDepth);
    }
    const size_t nodes = stackNodes();
    const engine::LiveCounts live = engine::liveCounts();
    for (const RoundTrip& trip : kTrips) {
        SCOPED_TRACE(std::string(trip.name) + ", second time");
        trip.run(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(stackNodes(), nodes);
    EXPECT_EQ(engine::liveCounts().nodes, live.nodes);

    const screencheck::Pause unchecked;
    for (int trip = 0; trip < 1000; ++trip) {
        SCOPED_TRACE("round trip " + std::to_string(trip));
        kTrips[trip % 2].run(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(driver_->stackClasses().size(), launchDepth);
    }
    EXPECT_EQ(stackNodes(), nodes);
    const engine::LiveCounts after = engine::liveCounts();
    EXPECT_EQ(after.nodes, live.nodes);
    EXPECT_EQ(after.actions, live.actions);
    EXPECT_EQ(after.textures, live.textures);
    EXPECT_EQ(driver_->stackClasses(),
              (std::vector<std::string>{"TitleLayer", "Title_Image", "MenuLayer"}));
}
