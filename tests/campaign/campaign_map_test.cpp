// The campaign map: its pages from COMPLETE.plist, the level points and their stars, the
// locked page, the slide, the no-soldier notice and the starts of a level.

#include "campaign/Campaign_Map.h"

#include <cstdio>

#include "app/Navigation.h"
#include "battle/CoinSprite.h"
#include "campaign/Level_Map.h"
#include "engine/event/Touch.h"
#include "support/screen_fixture.h"

namespace {

// Fixture that opens the campaign map for a saved player and reads it through map_. A test writes
// its files first, then calls openMap(), and only then uses the other helpers. Tests that run
// several cases call SetUp() again for a fresh run and must open the map anew.
class CampaignMapTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The 700 is what the coin counter on the map is later expected to show.
        writePlayer("Kim", 700);
    }
    Campaign_Map* openMap() {
        open(nav::campaignMap());
        map_ = screen<Campaign_Map>();
        EXPECT_NE(map_, nullptr);
        return map_;
    }
    // Asks the map again at each call, because turning replaces the page object and a kept pointer
    // would mean the old one.
    Level_Map* page() { return map_->shownPage(); }
    // Counts the direct children that are pages; the comparison adds 1 for a Level_Map and 0 for
    // any other node. Two are there while a slide runs, one at rest.
    size_t pages() const {
        size_t n = 0;
        for (engine::Node* child : map_->getChildren())
            n += dynamic_cast<Level_Map*>(child) != nullptr;
        return n;
    }
    // Gives null when the shown page has no child of that name, which tests use to check that
    // something is absent.
    engine::Node* onPage(const std::string& name) { return page()->getChildByName(name); }
    // Touches the middle of level point n (1..10).
    void tapPoint(int n) {
        // Points are numbered from 1 in names and tests, but pointPosition() counts from 0 and
        // gives a corner, so 53 is added both ways to reach the middle.
        const engine::Vec2 corner = Level_Map::pointPosition(n - 1);
        driver_->tap(corner.x + 53, corner.y + 53);
    }
    // Any word other than "next" turns back. The wait outlasts the slide, so callers find the new
    // page at rest.
    void turn(const char* direction) {
        tapNode(std::string(direction) == "next" ? map_->nextButton() : map_->previousButton());
        driver_->seconds(0.4);  // the slide is over
    }
    // The stage of the battle on top as its opening title names it, "M_L", or the class on top.
    std::string opened() {
        if (top() == "GameLayer")
            for (engine::Node* n : driver_->findAllByType("Label")) {
                int map = 0, level = 0;
                // Both numbers must be read for a label to count as the title: "level 2 - 5" gives
                // "2_5". If no label fits, the class name is returned, so a comparison with a
                // stage fails and shows what was on top.
                if (std::sscanf(textOf(n).c_str(), "level %d - %d", &map, &level) == 2)
                    return std::to_string(map) + "_" + std::to_string(level);
            }
        return top();
    }
    // Each of the ten points: 'c' cleared, '>' current, 'x' locked, '-' none.
    std::string points() {
        // Turns the ten point pictures into one string, so that a whole page is compared at once:
        // four cleared levels read "cccc>xxxxx" and a locked page "----------".
        std::string out;
        for (int n = 1; n <= 10; ++n) {
            const std::string picture = pictureOf(onPage("point" + std::to_string(n)));
            out += picture == "campain_completeBtn-hd.png"  ? 'c'
                   : picture == "campain_currentBtn-hd.png" ? '>'
                   : picture == "campain_lockBtn-hd.png"    ? 'x'
                                                            : '-';
        }
        return out;
    }
    // Set by openMap(). After another SetUp() it still refers to the earlier screen until
    // openMap() runs again.
    Campaign_Map* map_ = nullptr;
};

TEST_F(CampaignMapTest, ANewPlayerSeesMapOneWithLevelOneCurrent) {
    openMap();
    EXPECT_EQ(map_->getPage(), 1);
    EXPECT_EQ(map_->getCurrentLevel(), 1);
    EXPECT_EQ(map_->getPagePlayable(), 1);
    EXPECT_EQ(points(), ">xxxxxxxxx");
    EXPECT_FALSE(map_->previousButton()->isVisible());
    // The next button shows although map 2 is not open yet, because it leads to the locked page.
    EXPECT_TRUE(map_->nextButton()->isVisible());
    EXPECT_TRUE(map_->startButton()->isVisible());
    EXPECT_FALSE(map_->noSoldierNotice()->isVisible());
    EXPECT_EQ(textOf(onPage("title")), "level 1");
    EXPECT_EQ(textOf(onPage("bossName")), "MosAnhanguera");
    EXPECT_EQ(textOf(onPage("bossReward")), "500");
    EXPECT_EQ(pictureOf(onPage("boss")), "boss_1-hd.png");
    EXPECT_EQ(pictureOf(onPage("mapBg")), "map_bg-hd.png");
    // The stamp node exists on a complete map alone, so its absence is the check here.
    EXPECT_EQ(onPage("complete"), nullptr);
    EXPECT_EQ(map_->coinCounter()->getCoin(), 700);
    EXPECT_EQ(map_->coinCounter()->getPosition(), engine::Vec2(0, 580));
    EXPECT_EQ(count("music", "main.mp3"), 1u);
    // The number labels sit over their points.
    EXPECT_EQ(onPage("number1")->getPosition(), engine::Vec2(180 + 62, 230 + 64));
    // The two-digit label has its own sideways offset, 74 against 62 for number 1, while the
    // height offset is 64 for both.
    EXPECT_EQ(onPage("number10")->getPosition(), engine::Vec2(660 + 74, 80 + 64));
    screenshot("campaign_map_new_player");
}

TEST_F(CampaignMapTest, PointsStarsAndStampFollowTheMapsProgress) {
    struct Case {
        const char* what;
        // One array for each map that has been opened, holding a star count as text for each
        // cleared level. The length of an inner array is therefore the number of levels cleared.
        PArray complete;
        int page;
        std::string points;
        int current;
        std::vector<std::string> stars;  // stars1..stars10 pictures, "" for none
        bool stamp;
    };
    // Four entries mean four cleared levels, so level 5 is current.
    const PValue mixed = PValue::array({"3", "1", "2", "3"});
    const std::vector<std::string> none(10, "");
    std::vector<std::string> mixedStars = none;
    mixedStars[0] = "campain_star3-hd.png";
    mixedStars[1] = "campain_star1-hd.png";
    mixedStars[2] = "campain_star2-hd.png";
    mixedStars[3] = "campain_star3-hd.png";
    const std::vector<std::string> allThree(10, "campain_star3-hd.png");
    // A damaged file: a count out of range shows three stars or none, an eleventh entry is
    // ignored.
    std::vector<std::string> damagedStars = allThree;
    // A count of "0" shows no stars, yet the level still counts as cleared because its entry
    // exists.
    damagedStars[1] = "";
    // Starts from eleven entries of "3"; the first two are then damaged, and the page must still
    // show ten cleared points.
    PValue damaged = PValue::array(std::vector<PValue>(11, PValue("3")));
    damaged.items()[0] = PValue("9");
    damaged.items()[1] = PValue("0");
    // The page follows the number of map arrays, not their contents: two empty arrays before the
    // mixed one still open map 3. The current level is the cleared count plus one, held at 10: 4
    // gives 5, 0 gives 1 and 10 stays 10.
    const Case cases[] = {
        {"four cleared on map 3",
         {PValue::array(), PValue::array(), mixed},
         3,
         "cccc>xxxxx",
         5,
         mixedStars,
         false},
        {"map 2 complete, map 3 open", progress(3, 0), 3, ">xxxxxxxxx", 1, none, false},
        {"all fifteen done", progress(15, 10), 15, "cccccccccc", 10, allThree, true},
        {"a damaged map", {damaged}, 1, "cccccccccc", 10, damagedStars, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins a fresh run for each row, so that the files and log of the row before have no
        // effect.
        SetUp();
        save(kCompleteFile, c.complete);
        openMap();
        EXPECT_EQ(map_->getPage(), c.page);
        EXPECT_EQ(points(), c.points);
        EXPECT_EQ(map_->getCurrentLevel(), c.current);
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(n);
            engine::Node* stars = onPage("stars" + std::to_string(n));
            // The stars node is there for a level without stars too, with an empty picture, so a
            // missing node is an error of its own.
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(pictureOf(stars), c.stars[size_t(n - 1)]);
            EXPECT_EQ(stars->getPosition(), Level_Map::pointPosition(n - 1) + engine::Vec2(10, 10));
        }
        EXPECT_EQ(onPage("complete") != nullptr, c.stamp);
    }
}

TEST_F(CampaignMapTest, AProgressPastTheLastMapShowsMapFifteenAndNoProgressShowsMapOne) {
    struct Case {
        const char* what;
        PArray complete;
        const char* topStage;
        int page;
    };
    // Fifteen full maps plus the two arrays added below make seventeen, two more than there are
    // pages.
    PArray seventeen = progress(15, 10);
    seventeen.push_back(PValue::array());
    seventeen.push_back(PValue::array({"1"}));
    // The page number is held between 1 and 15: seventeen arrays show map 15, and an empty or
    // missing file shows map 1.
    const Case cases[] = {
        {"15_10 won: topStage 16_1", progress(15, 10), "16_1", 15},
        {"seventeen map arrays", seventeen, "16_1", 15},
        {"an empty file", {}, "1_1", 1},
        {"no file", {}, "1_1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (std::string(c.what) == "no file")
            FileRemove(kCompleteFile);
        else
            save(kCompleteFile, c.complete);
        // Loads the player file and changes field 2 alone, so the other fields stay as SetUp()
        // wrote them.
        PArray user = load(kUserFile);
        user[2] = PValue(c.topStage);
        save(kUserFile, user);
        openMap();
        EXPECT_EQ(map_->getPage(), c.page);
        // The number kept by the screen and the one kept by the page object must agree.
        EXPECT_EQ(page()->getMapNumber(), c.page);
        EXPECT_EQ(map_->getPagePlayable(), 1);
        EXPECT_EQ(textOf(onPage("title")), "level " + std::to_string(c.page));
        // A complete map has no start button, so the line below taps level 1 instead, which can be
        // replayed.
        EXPECT_EQ(map_->nextButton()->isVisible(), c.page < 15);
        // The page can be started.
        map_->startButton()->isVisible() ? tapNode(map_->startButton()) : tapPoint(1);
        EXPECT_EQ(top(), "GameLayer");
    }
}

TEST_F(CampaignMapTest, WithAllMapsOpenPrevShowsTheNextButtonWhichLeadsBackToFifteen) {
    // Map 15 is open with three levels cleared, which makes level 4 current when the test comes
    // back to it.
    save(kCompleteFile, progress(15, 3));
    openMap();
    EXPECT_EQ(map_->getPage(), 15);
    EXPECT_FALSE(map_->nextButton()->isVisible());
    EXPECT_TRUE(map_->previousButton()->isVisible());
    turn("prev");
    EXPECT_EQ(map_->getPage(), 14);
    EXPECT_EQ(page()->getMapNumber(), 14);
    EXPECT_TRUE(map_->nextButton()->isVisible());
    // Map 14 is complete: its start button is hidden and the current level stays at 10.
    EXPECT_FALSE(map_->startButton()->isVisible());
    EXPECT_EQ(textOf(onPage("bossName")), "ArchaeQuintet");
    EXPECT_EQ(map_->getCurrentLevel(), 10);
    turn("next");
    EXPECT_EQ(map_->getPage(), 15);
    EXPECT_EQ(textOf(onPage("bossName")), "Devil of ArchaeQuintet");
    EXPECT_EQ(map_->getCurrentLevel(), 4);
    EXPECT_FALSE(map_->nextButton()->isVisible());
    EXPECT_EQ(count("effect", "click.mp3"), 2u);
}

// One page past the highest open map can be viewed, with a title, boss name and reward but no
// points, boss picture or start button.
TEST_F(CampaignMapTest, NextFromTheHighestOpenMapIsALockedPageThatStartsNothing) {
    PArray complete = progress(2, 3);
    save(kCompleteFile, complete);
    PArray boss = newplayer::boss();
    // Sets the reward of map 1 to "0", as it stands once paid; it is read back at the end of the
    // test.
    boss[0] = PValue("0");
    save(kBossFile, boss);
    openMap();
    ASSERT_EQ(map_->getPage(), 2);
    turn("next");
    EXPECT_EQ(map_->getPage(), 3);
    EXPECT_EQ(map_->getPagePlayable(), 0);
    EXPECT_EQ(map_->getCurrentLevel(), 4);  // kept from the page before
    EXPECT_EQ(pictureOf(onPage("mapBg")), "map_bg_lock-hd.png");
    EXPECT_EQ(textOf(onPage("title")), "level 3");
    EXPECT_EQ(textOf(onPage("bossName")), "the Gate of Hell");
    EXPECT_EQ(textOf(onPage("bossReward")), "1500");
    EXPECT_EQ(points(), "----------");
    EXPECT_EQ(onPage("boss"), nullptr);
    EXPECT_FALSE(map_->startButton()->isVisible());
    screenshot("campaign_map_locked");
    // The positions come from a static function, so the places can be tapped although this page
    // shows no points.
    for (int n = 1; n <= 10; ++n) {
        tapPoint(n);
        EXPECT_EQ(top(), "Campaign_Map") << n;
    }
    EXPECT_EQ(count("effect", "fire.mp3"), 0u);
    // Back on map 1 the paid boss reward reads "0".
    turn("prev");
    // The second turn goes from map 2 to map 1.
    turn("prev");
    EXPECT_EQ(textOf(onPage("bossReward")), "0");
}

// Four cleared levels can be replayed and the fifth is current, so points 1 to 5 start a battle.
// From point 6 on they are locked and the map stays on top.
TEST_F(CampaignMapTest, OnAMapWithFourClearedLevelsPointsOneToFiveStartTheirBattles) {
    struct Case {
        int point;
        const char* opens;
    };
    const Case cases[] = {{1, "2_1"},          {2, "2_2"},          {3, "2_3"},
                          {4, "2_4"},          {5, "2_5"},          {6, "Campaign_Map"},
                          {7, "Campaign_Map"}, {10, "Campaign_Map"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        SetUp();
        save(kCompleteFile, progress(2, 4));
        openMap();
        tapPoint(c.point);
        driver_->frames(1);
        EXPECT_EQ(opened(), c.opens);
        // A battle that starts plays the fire sound and hides the banner, once each; a locked
        // point must do neither.
        const bool started = std::string(c.opens) != "Campaign_Map";
        EXPECT_EQ(count("effect", "fire.mp3"), started ? 1u : 0u);
        EXPECT_EQ(count("bridge", "hide_bannerView"), started ? 1u : 0u);
    }
    // The start button starts the current level.
    SetUp();
    save(kCompleteFile, progress(2, 4));
    openMap();
    tapNode(map_->startButton());
    // With four levels cleared on map 2 the current level is 5, hence "2_5".
    EXPECT_EQ(opened(), "2_5");
}

TEST_F(CampaignMapTest, ACompleteMapLetsEveryLevelBeReplayed) {
    save(kCompleteFile, progress(4, 0));  // maps 1 to 3 done, map 4 open
    openMap();
    turn("prev");
    ASSERT_EQ(map_->getPage(), 3);
    EXPECT_NE(onPage("complete"), nullptr);
    EXPECT_EQ(onPage("complete")->getPosition(), engine::Vec2(630, 350));
    // Ten levels are cleared, so the current level stays at 10 and does not go on to 11.
    EXPECT_EQ(map_->getCurrentLevel(), 10);
    screenshot("campaign_map_complete");
    tapPoint(10);
    EXPECT_EQ(opened(), "3_10");
    // The tap above left the map for a battle, so the second replay needs a new run.
    SetUp();
    save(kCompleteFile, progress(4, 0));
    openMap();
    turn("prev");
    tapPoint(7);
    EXPECT_EQ(opened(), "3_7");
}

TEST_F(CampaignMapTest, WithoutTheTutorialEveryStartOpensTheTutorial) {
    // Covers cleared levels, 1 and 3, and the current one, 5.
    for (int point : {1, 3, 5}) {
        SCOPED_TRACE(point);
        SetUp();
        FileRemove(kTutorialFile);
        save(kCompleteFile, progress(2, 4));
        openMap();
        tapPoint(point);
        EXPECT_EQ(top(), "TutorialLayer");
        // The tutorial is not a counted campaign start.
        EXPECT_EQ(g_nCnt_Fullbanner_Game, 0);
    }
}

// Runs without a new SetUp() between starts, because the advert counter and the log have to add up
// over all ten.
TEST_F(CampaignMapTest, EveryFifthStartShowsTheFullScreenAdvert) {
    for (int start = 1; start <= 10; ++start) {
        openMap();
        tapPoint(1);
        ASSERT_EQ(top(), "GameLayer");
        // The count covers the whole run so far: none for starts 1 to 4, one for 5 to 9, two at
        // 10.
        EXPECT_EQ(count("bridge", "show_fullbannerView_Game"), start >= 10  ? 2u
                                                               : start >= 5 ? 1u
                                                                            : 0u);
        // Leaves the battle, and the frame after it lets the scene change take effect before the
        // next map is opened.
        engine::Director::getInstance()->popScene();
        driver_->frames(1);
    }
}

TEST_F(CampaignMapTest, WithAnEmptyInnOnlyTheNoticesOkReactsAndOpensTheSoldierShop) {
    // Nine records with all fields "0" except the last one of the first four, which is "1". Those
    // alone must still count as having no soldiers.
    PArray empty;
    for (int i = 0; i < 9; ++i)
        empty.push_back(PValue::array({"0", "0", "0", "0", "0", "0", "0", i < 4 ? "1" : "0"}));
    save(kSoldierFile, empty);
    save(kCompleteFile, progress(2, 4));
    openMap();
    // Level 2 is cleared and would start a battle if there were soldiers; here the tap brings up
    // the notice.
    tapPoint(2);
    EXPECT_TRUE(map_->noSoldierNotice()->isVisible());
    EXPECT_TRUE(map_->noSoldierOk()->isVisible());
    EXPECT_EQ(map_->noSoldierNotice()->getPosition(), engine::Vec2(480, 320));
    EXPECT_EQ(map_->noSoldierOk()->getPosition(), engine::Vec2(376, 190));
    screenshot("campaign_map_no_soldier");
    // The page buttons, the start button, the points and the main button do nothing now.
    for (engine::Sprite* b :
         {map_->previousButton(), map_->nextButton(), map_->startButton(), map_->mainButton()})
        tapNode(b);
    tapPoint(1);
    // Waits longer than a slide takes, so that a page turn set off by one of the taps would show
    // in the checks below.
    driver_->seconds(0.5);
    EXPECT_EQ(top(), "Campaign_Map");
    EXPECT_EQ(map_->getPage(), 2);
    // Without a name this counts all sound effects, so none of the blocked taps made a sound.
    EXPECT_EQ(count("effect"), 0u);
    tapNode(map_->noSoldierOk());
    EXPECT_EQ(top(), "ShopLayer");
    EXPECT_EQ(count("effect", "fire.mp3"), 1u);
    EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
}

TEST_F(CampaignMapTest, TheArrowKeysAndTheWheelPressThePageButtons) {
    save(kCompleteFile, progress(15, 3));
    openMap();
    ASSERT_EQ(map_->getPage(), 15);
    // Right and down (the wheel turned down) are the next button, left and up the previous.
    const struct {
        // The steps run in order on one open map, so each expected page builds on the one before:
        // 15, 15, 14, 13, 14, 15, and then ENTER and SPACE change nothing.
        engine::KeyCode key;
        int page;
    } steps[] = {
        {engine::KeyCode::RIGHT_ARROW, 15},  // no next button on the last map
        {engine::KeyCode::DOWN_ARROW, 15},  {engine::KeyCode::LEFT_ARROW, 14},
        {engine::KeyCode::UP_ARROW, 13},    {engine::KeyCode::DOWN_ARROW, 14},
        {engine::KeyCode::RIGHT_ARROW, 15}, {engine::KeyCode::ENTER, 15},
        {engine::KeyCode::SPACE, 15},
    };
    for (const auto& s : steps) {
        driver_->key(s.key);
        driver_->seconds(0.4);
        EXPECT_EQ(map_->getPage(), s.page) << int(s.key);
        EXPECT_EQ(page()->getMapNumber(), s.page) << int(s.key);
    }
    EXPECT_EQ(count("effect", "click.mp3"), 4u);  // one for each page turned, as a tap gives
    // After the last wait the outgoing pages are gone and one remains.
    EXPECT_EQ(pages(), 1u);
    EXPECT_EQ(top(), "Campaign_Map");
}

// Two situations: map 1, where there is no previous button, and a map with the notice up, where
// the buttons are blocked.
TEST_F(CampaignMapTest, ThePageKeysDoNothingWhereThePageButtonsCouldNotBeTouched) {
    openMap();  // map 1 of a new player: no previous button
    driver_->key(engine::KeyCode::LEFT_ARROW);
    driver_->key(engine::KeyCode::UP_ARROW);
    driver_->seconds(0.4);
    EXPECT_EQ(map_->getPage(), 1);
    EXPECT_EQ(count("effect"), 0u);

    PArray empty;
    for (int i = 0; i < 9; ++i)
        empty.push_back(PValue::array({"0", "0", "0", "0", "0", "0", "0", i < 4 ? "1" : "0"}));
    SetUp();  // a new run: a player with an empty inn on map 2
    save(kSoldierFile, empty);
    save(kCompleteFile, progress(2, 4));
    openMap();
    tapPoint(2);
    ASSERT_TRUE(map_->noSoldierOk()->isVisible());
    driver_->key(engine::KeyCode::LEFT_ARROW);  // the notice is up
    driver_->seconds(0.4);
    // Map 2 does have a previous page, so it is the notice that held the key back.
    EXPECT_EQ(map_->getPage(), 2);
}

TEST_F(CampaignMapTest, TheMainButtonAndTheBackKeyReturnToANewMenu) {
    for (const char* how : {"main", "back"}) {
        SCOPED_TRACE(how);
        SetUp();
        openMap();
        if (std::string(how) == "main")
            tapNode(map_->mainButton());
        else
            driver_->back();
        driver_->frames(1);
        // The campaign map is gone from the stack, so leaving it does not pile up screens.
        EXPECT_EQ(stack(), (std::vector<std::string>{"TitleLayer", "MenuLayer"}));
        EXPECT_EQ(count("effect", "btnClick.mp3"), 1u);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    }
}

TEST_F(CampaignMapTest, ThePageSlidesInAThirdOfASecondAndTheOutgoingPageIsRemoved) {
    save(kCompleteFile, progress(3, 2));
    openMap();
    // Kept to follow the outgoing page, since page() returns the incoming one as soon as the
    // button is pressed.
    Level_Map* first = page();
    // Taps directly and not through turn(), which would wait until the slide is over.
    tapNode(map_->previousButton());
    Level_Map* incoming = page();
    ASSERT_NE(incoming, first);
    EXPECT_EQ(incoming->getMapNumber(), 2);
    // Near the middle of the slide: the incoming page moves in from the left, from -960 towards 0,
    // and pushes the old one to the right.
    driver_->seconds(0.15);
    EXPECT_GT(incoming->getPositionX(), -960.f);
    EXPECT_LT(incoming->getPositionX(), 0.f);
    EXPECT_GT(first->getPositionX(), 0.f);
    // Brings the total to 0.35 seconds, just past the third of a second the slide takes.
    driver_->seconds(0.2);
    EXPECT_EQ(incoming->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(pages(), 1u);

    // An hour of flipping back and forth leaves one page, and the screen no bigger than it was.
    const size_t nodes = driver_->findAllByType("Sprite").size();
    for (int i = 0; i < 300; ++i) {
        tapNode(i % 2 ? map_->nextButton() : map_->previousButton());
        // Waiting 3 frames after every seventh tap makes the next one fall inside a running slide;
        // 30 frames let the slide finish.
        driver_->frames(i % 7 == 0 ? 3 : 30);
        // At most the outgoing and the incoming page may be present, even when taps come faster
        // than slides.
        EXPECT_LE(pages(), 2u);
    }
    driver_->seconds(0.4);
    EXPECT_EQ(pages(), 1u);
    EXPECT_EQ(driver_->findAllByType("Sprite").size(), nodes);
    EXPECT_EQ(page()->getPosition(), engine::Vec2(0, 0));
}

}  // namespace
