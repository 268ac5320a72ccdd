// The main menu: its layout, the quest button's animation, the review prompt with its badge,
// the seven ways out and the back key.

#include "menu/MenuLayer.h"

#include "app/Navigation.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "support/screen_fixture.h"

namespace {

// Builds the main menu from prepared save files and checks its nodes, the platform log and the
// scene stack after touches and back keys. Each test writes the progress, quest or language it
// needs before opening the menu, since the menu decides about the prompt, the badge and the quest
// picture while it opens. Tests with a table of cases call SetUp again for each case, because the
// once-per-run flag of the review prompt is a global that outlives the menu.
class MenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Remembers that the prompt was shown in this run. Left true by an earlier case, it would
        // keep the next menu from asking.
        g_bShowRateMsg = false;
        writePlayer("Kim", 1234);
    }
    MenuLayer* openMenu() {
        open(nav::mainMenu());
        // The pointer is good only while this menu is on the stack; a button that replaces the
        // menu ends its life.
        return screen<MenuLayer>();
    }
    std::vector<engine::PlatformCall> reviewPrompts() const {
        std::vector<engine::PlatformCall> out;
        // Other message boxes may be logged too, so only those with the expected title as first
        // argument count. The emptiness check comes first because args[0] of an empty list is
        // undefined. The message text itself is in the call's name.
        for (const auto& c : calls("messageBox"))
            if (!c.args.empty() && c.args[0] == "Vardelune")
                out.push_back(c);
        return out;
    }
};

TEST_F(MenuTest, BuildsTheBackgroundCoinsAndSevenButtonsAndPlaysTheMainMusic) {
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    struct Place {
        const char* name;
        const char* picture;
        engine::Vec2 position;
    };
    const Place places[] = {
        {"campaign", "menu_campain_btn-hd.png", {480, 420}},
        {"shop", "menu_shop_btn-hd.png", {190, 290}},
        {"challenge", "menu_challenge_btn-hd.png", {806, 300}},
        {"options", "menu_option_btn-hd.png", {650, 70}},
        {"guide", "menu_guide_btn-hd.png", {770, 70}},
        {"info", "menu_info_btn-hd.png", {890, 70}},
        {"quest", "menu_quest-hd.png", {482, 160}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        engine::Sprite* b = menu->button(p.name);
        // Ends the whole test, not just this round, as the lines below use the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), p.position);
        EXPECT_EQ(b->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(b->getLocalZOrder(), 1);
        EXPECT_EQ(pictureOf(b), p.picture);
    }
    // The background is the first child, so it is drawn behind the buttons, which are at z-order
    // 1.
    EXPECT_EQ(pictureOf(menu->getChildren().front()), "menu_bg-hd.png");
    ASSERT_NE(menu->coinCounter(), nullptr);
    EXPECT_EQ(menu->coinCounter()->getPosition(), engine::Vec2(0, 574));
    // The amount SetUp wrote into the player file, so the counter is known to read the save.
    EXPECT_EQ(menu->coinCounter()->getCoin(), 1234);
    EXPECT_EQ(textOf(menu->coinCounter()->getLabel()), "1234");
    EXPECT_FALSE(menu->rateBadge()->isVisible());
    EXPECT_EQ(menu->rateBadge()->getPosition(), engine::Vec2(20, 10));
    EXPECT_EQ(count("music", "main.mp3"), 1u);
    // The quest check made both quest files.
    EXPECT_TRUE(driver_->hasFile("DAILY.plist"));
    EXPECT_TRUE(driver_->hasFile("ONCE.plist"));
    screenshot("menu");
}

TEST_F(MenuTest, TheQuestButtonPlaysSeventeenFramesOfTheSheetTheQuestCheckChose) {
    struct Case {
        const char* what;
        bool claimable;
        const char* sheet;
    };
    const Case cases[] = {
        {"nothing to claim", false, "menu_quest-hd.png"},
        {"a daily quest done", true, "menu_quest_complete-hd.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case afresh; otherwise the quest files made by the menu of the previous case
        // would still be there.
        SetUp();
        if (c.claimable) {
            // Today's date comes first, then five rows of three fields. Only the first field of
            // row 5 is not zero, and its 3500 is enough for the quest check to choose the other
            // sheet.
            PArray daily{Util2::getStringFromDate()};
            for (int r = 1; r <= 5; ++r)
                daily.push_back(PValue::array({r == 5 ? "3500" : "0", "0", "0"}));
            save("DAILY.plist", daily);
        }
        MenuLayer* menu = openMenu();
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(menu->questSheet(), c.sheet);
        engine::Sprite* quest = menu->button("quest");
        // Frame i of 17 (0.04 s each, 0.68 s a round) cut from six-to-a-row 130 x 170 cells,
        // then the first again: the frames as they change over 0.7 s.
        std::vector<engine::Rect> seen;
        // 42 frames are 0.7 s and one round is 17 x 0.04 = 0.68 s, so the first cell comes back at
        // the end, but the second, due at 0.72 s, does not.
        for (int f = 0; f < 42; ++f) {
            EXPECT_EQ(pictureOf(quest), c.sheet);
            // A cell stays for 0.04 s, which is 2.4 frames, so it is sampled two or three times in
            // a row. Only a change is recorded.
            if (seen.empty() || !(seen.back() == quest->getTextureRect()))
                seen.push_back(quest->getTextureRect());
            driver_->frames(1);
        }
        std::vector<engine::Rect> want;
        // Runs to 17 inclusive for the 18th entry, the first cell again. Cell 8 is in column 8 % 6
        // = 2 and row 8 / 6 = 1, at (260, 170); for i = 17 the remainder is 0, back at (0, 0).
        for (int i = 0; i <= MenuLayer::kQuestFrames; ++i) {
            const int k = i % MenuLayer::kQuestFrames;
            want.push_back({130.f * float(k % 6), 170.f * float(k / 6), 130, 170});
        }
        EXPECT_EQ(seen, want);
    }
}

TEST_F(MenuTest, TheReviewPromptAsksOncePerRunWhileMapTwoHasAtMostTwoClearedLevels) {
    struct Case {
        const char* what;
        PArray complete;
        const char* rateState;
        bool asks;
    };
    // progress(map, cleared) gives the open map and its cleared levels. The rows stand on both
    // sides of each limit: map 1, 2 and 3, and two against three cleared levels. "00" shows that
    // the rate state is read as a number, not compared as text.
    const Case cases[] = {
        {"only map 1 open", progress(1, 7), "0", false},
        {"map 2 just opened", progress(2, 0), "0", true},
        {"two levels of map 2", progress(2, 2), "0", true},
        {"three levels of map 2", progress(2, 3), "0", false},
        {"map 3 open", progress(3, 0), "0", false},
        {"already rated", progress(2, 1), "1", false},
        {"a rate state reading as 0", progress(2, 1), "00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        save(kCompleteFile, c.complete);
        // Loads the player and changes field 5 alone, so the rest stays as SetUp wrote it.
        PArray user = load(kUserFile);
        user[5] = PValue(c.rateState);
        save(kUserFile, user);
        MenuLayer* menu = openMenu();
        EXPECT_EQ(reviewPrompts().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(menu->isBlinking(), c.asks);
        // The flag is set only when the question was really asked, so a menu that had no reason to
        // ask leaves a later one free to do so.
        EXPECT_EQ(g_bShowRateMsg, c.asks);
        // A second menu of the same run never asks again.
        engine::Director::getInstance()->popScene();
        openMenu();
        // The log goes on counting over both menus, so the number must be the same as after the
        // first.
        EXPECT_EQ(reviewPrompts().size(), c.asks ? 1u : 0u);
    }
}

TEST_F(MenuTest, TheBadgeStaysHiddenTwoSecondsThenShowsOneSecondInEveryTwo) {
    // Map 2 just opened makes the menu ask, and the badge blinks only after that.
    save(kCompleteFile, progress(2, 0));
    MenuLayer* menu = openMenu();
    ASSERT_EQ(reviewPrompts().size(), 1u);
    EXPECT_EQ(reviewPrompts()[0].name, "Please rate this game\nand write a review at PlayStore!");
    // Sampled in the middle of each second.
    const bool shown[] = {false, false, true, false, true, false, true};
    // Half a second of offset keeps the samples away from the moments of change. They fall at 0.5,
    // 1.5, 2.5 s and so on: hidden at the first two, shown at 2.5, hidden at 3.5, shown at 4.5.
    driver_->seconds(0.5);
    for (size_t s = 0; s < std::size(shown); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(menu->rateBadge()->isVisible(), shown[s]);
        driver_->seconds(1.0);
    }
    // Covered by a pushed screen and uncovered again, it blinks on.
    tapNode(menu->button("options"));
    engine::Director::getInstance()->popScene();
    driver_->frames(1);
    ASSERT_EQ(top(), "MenuLayer");
    // The phase at this point depends on how much time the detour took, so the test compares with
    // the state before instead of a fixed one. The badge changes every second, so one second later
    // it must be the opposite.
    const bool before = menu->rateBadge()->isVisible();
    driver_->seconds(1.0);
    EXPECT_NE(menu->rateBadge()->isVisible(), before);
}

TEST_F(MenuTest, TheReviewTextIsKoreanExactlyForKrAndKo) {
    struct Case {
        const char* nation;
        bool korean;
    };
    // "KO" and "kor" show that the code must match exactly, in case and in length.
    const Case cases[] = {{"ko", true},  {"kr", true},  {"", false},
                          {"en", false}, {"KO", false}, {"kor", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nation);
        SetUp();
        // Comes after SetUp, which starts afresh, and before the menu opens, which is when the
        // text is chosen.
        setShellLanguage(c.nation);
        save(kCompleteFile, progress(2, 0));
        openMenu();
        ASSERT_EQ(reviewPrompts().size(), 1u);
        EXPECT_EQ(reviewPrompts()[0].name,
                  c.korean ? "플레이스토어에 Vardelune\n별점과 리뷰를 남겨주세요!"
                           : "Please rate this game\nand write a review at PlayStore!");
    }
}

TEST_F(MenuTest, OptionsAndShopOpenOnTopTheOthersReplaceTheMenuAndOnlyChallengeStopsTheMusic) {
    struct Case {
        const char* button;
        std::vector<std::string> stack;  // above the first scene
        bool musicStopped;
    };
    const Case cases[] = {
        {"options", {"MenuLayer", "OptionLayer"}, false},
        {"shop", {"MenuLayer", "SelectShop"}, false},
        {"guide", {"GuideLayer"}, false},
        {"info", {"InfoLayer"}, false},
        {"quest", {"QuestLayer"}, false},
        {"challenge", {"challengeModeSelect"}, true},
        {"campaign", {"Campaign_Map"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SetUp();
        MenuLayer* menu = openMenu();
        tapNode(menu->button(c.button));
        driver_->frames(1);
        // The first scene stays at the bottom throughout. Options gives TitleLayer, MenuLayer,
        // OptionLayer, whereas guide gives TitleLayer, GuideLayer, because the menu itself is
        // gone.
        std::vector<std::string> want{"TitleLayer"};
        want.insert(want.end(), c.stack.begin(), c.stack.end());
        EXPECT_EQ(stack(), want);
        EXPECT_EQ(count("effect", "btnClick.mp3"), 1u);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
        // The mode select stops the music once more as it is built.
        EXPECT_EQ(count("musicStop"), c.musicStopped ? 2u : 0u);
    }
}

TEST_F(MenuTest, ASecondTouchWhileLeavingDoesNothing) {
    MenuLayer* menu = openMenu();
    // Both places are read before the first touch, as the menu and its buttons may not be there
    // afterwards.
    const engine::Vec2 guide = menu->button("guide")->getPosition();
    const engine::Vec2 info = menu->button("info")->getPosition();
    driver_->down(guide.x, guide.y);
    driver_->up(guide.x, guide.y);
    driver_->down(info.x, info.y);
    driver_->up(info.x, info.y);
    // The frame is run only after both touches, so the second one meets a menu that is already on
    // its way out.
    driver_->frames(1);
    EXPECT_EQ(stack(), (std::vector<std::string>{"TitleLayer", "GuideLayer"}));
}

TEST_F(MenuTest, TheBackKeyAsksTheShellForTheExitPrompt) {
    openMenu();
    driver_->back();
    driver_->frames(1);
    // The menu does not end the game itself; it sends one request to the shell and stays on top,
    // waiting for the answer.
    EXPECT_EQ(count("bridge", "MsgPopupAppExit"), 1u);
    EXPECT_EQ(top(), "MenuLayer");
}

TEST_F(MenuTest, TouchesBesideTheButtonsDoNothing) {
    MenuLayer* menu = openMenu();
    for (const engine::Vec2 p : {engine::Vec2(40, 440), engine::Vec2(930, 620),
                                 engine::Vec2(480, 600), engine::Vec2(300, 60)}) {
        driver_->tap(p.x, p.y);
        EXPECT_EQ(top(), "MenuLayer");
    }
    // A menu that was replaced by a new one would have the same class name, so the pointer is
    // compared as well.
    EXPECT_EQ(screen<MenuLayer>(), menu);
    EXPECT_EQ(count("effect"), 0u);
}

}  // namespace
