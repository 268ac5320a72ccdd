// The guide (seven pages, the slide, the Korean pages, where its back leads) and the credits
// screen (the support contact and the customer-support code).

#include "data/Identity.h"
#include "data/UserSelect.h"
#include "engine/platform/Random.h"
#include "menu/GuideLayer.h"
#include "menu/InfoLayer.h"
#include "support/player_screen_fixture.h"

// Plays through the guide and the credits screen with simulated touches and back keys, then checks
// the nodes on screen, the platform log and the scene stack. The probe reads the guide's page
// slots, which tell a page at rest from one that is still sliding. The guide tests open the layer
// through its navigation target, turn pages and compare the resulting file names. The credits
// tests prepare or remove the player file first, because the code shown comes from it. Layer
// pointers belong to the running scene, so each start() needs a fresh one.
struct GuideLayerProbe {
    // Recognises a page at rest by its x of exactly 100. During a slide both pages have another x,
    // so the result is null until the slide has ended.
    static engine::Sprite* shownPage(GuideLayer& g) {
        for (engine::Sprite* page : g.pages_)
            if (page && page->getPositionX() == 100.f)
                return page;
        return nullptr;
    }
    // Counts the filled slots of the two. Both are filled only while one page replaces another, so
    // 1 means that the outgoing page has been let go.
    static int pagesOnScreen(const GuideLayer& g) {
        return (g.pages_[0] ? 1 : 0) + (g.pages_[1] ? 1 : 0);
    }
};

namespace {

class GuideScreenTest : public PlayerScreenTest {
protected:
    // Uses EXPECT, not ASSERT, because a fatal gtest assertion cannot stand in a function that
    // returns a value. On a wrong screen the failure is recorded and the test goes on.
    GuideLayer* openGuide(GuideMode mode = GuideMode::FromMenu) {
        open(nav::guide(mode));
        EXPECT_EQ(top(), "GuideLayer");
        return driver_->find<GuideLayer>();
    }
    // Taps next or previous and lets the slide finish.
    void turn(const char* button) {
        tapNode(button);
        // The extra 0.05 s lets the frame that ends the slide run even when the duration falls
        // between two frames. Without it the page could still be short of x = 100 and shownPage
        // would find nothing.
        driver_->seconds(GuideLayer::kSlideSeconds + 0.05);
    }
    // The picture of the page on screen, and of the Korean page over it if there is one.
    std::string shownPicture(GuideLayer& guide) {
        engine::Sprite* page = GuideLayerProbe::shownPage(guide);
        if (!page)
            return "<no page at (100, 10)>";
        std::string name = page->getPictureName();
        // Keeps what follows the last slash. Without a slash, rfind gives npos, and npos + 1 wraps
        // to 0, so the whole name stays.
        name = name.substr(name.rfind('/') + 1);
        // The cast gives null both when there is no such child and when it is no sprite, so an
        // English page is reported by its own name alone.
        if (auto* korean = dynamic_cast<engine::Sprite*>(page->getChildByName("korean"))) {
            const std::string over = korean->getPictureName();
            name += " + " + over.substr(over.rfind('/') + 1);
        }
        return name;
    }
    size_t pageClicks() const { return count("effect", "click.mp3"); }
};

TEST_F(GuideScreenTest, OpensOnPageOneWithThePreviousButtonHiddenAndInert) {
    GuideLayer* guide = openGuide();
    EXPECT_EQ(guide->page(), 1);
    EXPECT_FALSE(shown("prevBtn"));
    EXPECT_TRUE(shown("nextBtn"));
    EXPECT_EQ(shownPicture(*guide), "guide_img1-hd.png");
    EXPECT_EQ(node("page1")->getPosition(), engine::Vec2(100, 10));
    tapNode("prevBtn");
    // Longer than a whole slide, so a page turn started by mistake would show in the page number.
    driver_->seconds(0.5);
    EXPECT_EQ(guide->page(), 1);
    EXPECT_EQ(pageClicks(), 0u);
    EXPECT_EQ(top(), "GuideLayer");
}

TEST_F(GuideScreenTest, SevenNextTouchesEndOnPageSevenWithTheNextButtonHidden) {
    GuideLayer* guide = openGuide();
    for (int touch = 1; touch <= 7; ++touch) {
        SCOPED_TRACE(touch);
        turn("nextBtn");
        // Touch 1 leads to page 2 and touch 6 to page 7; touch 7 gives min(8, 7) = 7, so the last
        // round expects no change.
        const int want = std::min(touch + 1, GuideLayer::kPages);
        EXPECT_EQ(guide->page(), want);
        EXPECT_EQ(shownPicture(*guide), "guide_img" + std::to_string(want) + "-hd.png");
        EXPECT_EQ(GuideLayerProbe::pagesOnScreen(*guide), 1);
        EXPECT_TRUE(shown("prevBtn"));
        EXPECT_EQ(shown("nextBtn"), want < GuideLayer::kPages);
    }
    EXPECT_EQ(pageClicks(), 6u);  // the seventh touch met a hidden button
    // And back down to page 1, where the previous button hides again.
    for (int touch = 0; touch < 6; ++touch)
        turn("prevBtn");
    // Six steps back from page 7: 7 - 6 = 1.
    EXPECT_EQ(guide->page(), 1);
    EXPECT_EQ(shownPicture(*guide), "guide_img1-hd.png");
    EXPECT_FALSE(shown("prevBtn"));
    EXPECT_TRUE(shown("nextBtn"));
}

TEST_F(GuideScreenTest, APageSlidesInOverThreeTenthsOfASecondAndTouchesWaitForIt) {
    GuideLayer* guide = openGuide();
    // Tapped without turn(), which would wait until the slide is over and hide the states checked
    // here.
    tapNode("nextBtn");
    // The page number changes when the slide starts, not when it ends.
    EXPECT_EQ(guide->page(), 2);
    engine::Node* incoming = node("page2");
    ASSERT_NE(incoming, nullptr);
    // Beside the screen; the frame of the touch moved it by less than a unit.
    EXPECT_NEAR(incoming->getPositionX(), 960.f, 1.f);
    EXPECT_EQ(incoming->getPositionY(), 10.f);
    // Both buttons hide for the length of the slide, whatever page is coming, which is what keeps
    // a second turn from starting.
    EXPECT_FALSE(shown("prevBtn"));
    EXPECT_FALSE(shown("nextBtn"));

    // Exponential in: slow at first.
    driver_->frames(9);
    // Nine frames are 0.15 s, about half the slide. An even slide from 960 to 100 would be near
    // 530 by then; the exponential one has covered only a few dozen of the 860 units.
    EXPECT_GT(incoming->getPositionX(), 900.f);
    EXPECT_LT(node("page1")->getPositionX(), 100.f);
    // A touch on next during the slide does nothing.
    driver_->tap(900, 260);
    // With the nine frames before, 21 frames or 0.35 s have passed, so the slide of 0.3 s is over.
    driver_->frames(12);
    EXPECT_EQ(guide->page(), 2);
    EXPECT_EQ(incoming->getPosition(), engine::Vec2(100, 10));
    EXPECT_EQ(node("page1"), nullptr);  // the outgoing page is gone
    EXPECT_TRUE(shown("prevBtn"));
    EXPECT_TRUE(shown("nextBtn"));
    EXPECT_EQ(pageClicks(), 1u);

    // Previous slides the other way: the page comes in from the left.
    tapNode("prevBtn");
    // Looked up again, since the first page1 node was removed when page 2 arrived; this is a new
    // one.
    ASSERT_NE(node("page1"), nullptr);
    EXPECT_NEAR(node("page1")->getPositionX(), -960.f, 1.f);
    driver_->seconds(0.35);
    EXPECT_EQ(node("page1")->getPosition(), engine::Vec2(100, 10));
    EXPECT_EQ(node("page2"), nullptr);
}

TEST_F(GuideScreenTest, KoreanShowsEveryPageInKoreanTheFirstOneIncluded) {
    // The language has to be known before the guide opens, because the first page picks its
    // picture at that moment.
    sendParam1("kr");
    GuideLayer* guide = openGuide();
    // The opening page is the Korean picture itself, with no second picture over it.
    EXPECT_EQ(shownPicture(*guide), "guide_img1-hd_kr.png");
    for (int page = 2; page <= GuideLayer::kPages; ++page) {
        turn("nextBtn");
        // For page 2 this is "guide_img2-hd.png + guide_img2-hd_kr.png": the English page with the
        // Korean one as its child.
        EXPECT_EQ(shownPicture(*guide),
                  format_string("guide_img%d-hd.png + guide_img%d-hd_kr.png", page, page));
    }
    for (int page = 6; page >= 1; --page)
        turn("prevBtn");
    // Reached by turning back, page 1 is built like the other pages, so it differs from the same
    // page at opening.
    EXPECT_EQ(shownPicture(*guide), "guide_img1-hd.png + guide_img1-hd_kr.png");

    // Any other code shows English.
    for (const char* code : {"en", "", "KR"}) {
        start();
        sendParam1(code);
        GuideLayer* english = openGuide();
        turn("nextBtn");
        EXPECT_EQ(shownPicture(*english), "guide_img2-hd.png") << code;
    }
}

TEST_F(GuideScreenTest, TheFirstRunGuideLeadsToTheCampaignMapAndTheMenusGuideBack) {
    const struct {
        GuideMode mode;
        bool key;
        bool toMap;
    } cases[] = {
        {GuideMode::FirstRun, false, true},
        {GuideMode::FirstRun, true, true},
        {GuideMode::FromMenu, false, false},
        {GuideMode::FromMenu, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode == GuideMode::FirstRun ? "first run" : "from the menu") +
                     (c.key ? ", back key" : ", back button"));
        start();
        openGuide(c.mode);
        turn("nextBtn");  // a page turned first changes nothing
        // Taken before leaving; an equal depth afterwards shows that the guide was replaced and
        // nothing was pushed over it.
        const size_t depth = driver_->stackClasses().size();
        if (c.key)
            driver_->back();
        else
            tapNode("backBtn");
        driver_->frames(1);
        EXPECT_EQ(atCampaignMap(), c.toMap);
        EXPECT_EQ(atMainMenu(), !c.toMap);
        EXPECT_EQ(driver_->stackClasses().size(), depth);
        EXPECT_EQ(clicks(), 1u);
        EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
    }
}

using InfoScreenTest = PlayerScreenTest;

TEST_F(InfoScreenTest, ShowsTheSupportContactAndThePlayersCustomerSupportCode) {
    // The code written when the player was made.
    engine::setRandomSource(engine::makeScriptedRandom({417, 9031, 26, 5550}));
    ASSERT_TRUE(UserSelect::makeNewPlayer("Kim"));
    open(nav::credits());
    ASSERT_EQ(top(), "InfoLayer");
    const struct {
        const char* name;
        std::string text;
        engine::Vec2 at;
    } lines[] = {
        {"emailTitle", "E-mail :", {380, 300}},
        {"supportContact", kSupportContact, {500, 260}},
        {"codeTitle", "CS CODE :", {380, 200}},
        {"supportCode", "417_9031_26_5550", {500, 160}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        EXPECT_EQ(text(line.name), line.text);
        EXPECT_EQ(node(line.name)->getPosition(), line.at);
    }
    // The screen, field 3 of the player file and getUUID() have to agree, or a player would read
    // out a code that differs from the saved one.
    EXPECT_EQ(text("supportCode"), field(kUserFile, 3));
    EXPECT_EQ(text("supportCode"), getUUID());
    // Checks that the contact is a mail address without repeating it here.
    EXPECT_NE(std::string(kSupportContact).find('@'), std::string::npos);
}

TEST_F(InfoScreenTest, WithoutAPlayerTheCodeIsGuest) {
    // Removed before the screen opens, so no saved code can be found.
    FileRemove(kUserFile);
    open(nav::credits());
    EXPECT_EQ(text("supportCode"), "guest");
}

TEST_F(InfoScreenTest, AnyTouchOrTheBackKeyOpensANewMainMenuSilently) {
    for (const bool key : {false, true}) {
        // The second point is where the code text stands, so a touch on the text has to leave as
        // well.
        for (const engine::Vec2 where : {engine::Vec2(10, 10), engine::Vec2(500, 160)}) {
            start();
            open(nav::credits());
            const size_t depth = driver_->stackClasses().size();
            if (key)
                driver_->back();
            else
                driver_->tap(where.x, where.y);
            driver_->frames(1);
            EXPECT_TRUE(atMainMenu());
            EXPECT_EQ(driver_->stackClasses().size(), depth);
            EXPECT_EQ(count("effect"), 0u);
            EXPECT_EQ(count("bridge", "hide_bannerView"), 1u);
            // The back key has no position, so a second round would only repeat the first.
            if (key)
                break;
        }
    }
}

}  // namespace
