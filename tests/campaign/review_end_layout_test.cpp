// Where the win, lose and pause panels put their pictures and labels, and what the labels
// are drawn with.

#include "gameend_fixture.h"

namespace {

using LayoutTest = PanelTest;

struct Element {
    const char* name;
    const char* picture;  // nullptr for a label
    // Compared with the node's own position. As every anchor is checked to be (0, 0), this is the
    // element's lower left corner.
    engine::Vec2 position;
};

// The marker's x is 2 * (29.5 * 3 + 96) = 369 on the win and pause panels, and 2 * (29.5 * 3 + 36)
// = 249 on the lose panel, whose strip starts further left.
TEST_F(LayoutTest, EachPanelPlacesItsElements) {
    struct Case {
        const char* panel;
        std::vector<Element> elements;
    };
    // Level 4 on every panel: the marker sits 3 steps of 29.5 from the strip's first step.
    const Case cases[] = {
        {"win",
         {{"background", "win_bg.png", {0, 0}},
          {"mainBtn", "mainBtn.png", {110, 40}},
          {"replayBtn", "replayBtn.png", {370, 40}},
          {"nextBtn", "nextBtn.png", {630, 40}},
          {"stars", "star3.png", {370, 540}},
          {"levelStrip", "step_4.png", {182, 134}},
          {"currentLevel", "step_current.png", {2 * (29.5f * 3 + 96), 126}},
          {"rewardLabel1", nullptr, {270, 360}},
          {"rewardLabel2", nullptr, {490, 360}},
          {"rewardLabel3", nullptr, {730, 360}},
          {"coinTotalLabel", nullptr, {460, 280}},
          {"gemLabel", nullptr, {460, 208}}}},
        {"lose",
         {{"background", "lose_bg_ad.png", {0, 0}},
          {"mainBtn", "mainBtn.png", {700, 100}},
          {"replayBtn", "replayBtn.png", {700, 10}},
          {"levelStrip", "step_4.png", {62, 20}},
          {"currentLevel", "step_current.png", {2 * (29.5f * 3 + 36), 12}}}},
        {"pause",
         {{"background", "pause_bg_no_title.png", {0, 0}},
          {"mainBtn", "mainBtn.png", {670, 340}},
          {"replayBtn", "replayBtn.png", {670, 240}},
          {"resumeBtn", "resumeBtn.png", {670, 140}},
          {"levelStrip", "step_4.png", {182, 26}},
          {"currentLevel", "step_current.png", {2 * (29.5f * 3 + 96), 18}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        SetUp();
        // Three cleared levels make level 4 the next entry, so the win records it in its own
        // place.
        save(kCompleteFile, complete(0, 3));
        // Opened here because the lose and pause branches pass battle_ straight to the panel,
        // without the fixture helpers that would open a battle when none is set.
        openBattle();
        const std::string kind = c.panel;
        if (kind == "win") {
            WinArgs a;
            a.level = 4;
            win(a);
        } else if (kind == "lose") {
            // The fixture's lose and pause always pass level 1, so the panel is filled directly to
            // get level 4.
            pushPanel()->gameOver_lose(battle_, 1, 1, 1, 4);
        } else {
            pushPanel()->gamePause(battle_, 0, 4);
        }
        for (const Element& e : c.elements) {
            SCOPED_TRACE(e.name);
            engine::Node* n = node(e.name);
            // A missing node ends the whole test here, before the lines below would dereference
            // null.
            ASSERT_NE(n, nullptr);
            EXPECT_FLOAT_EQ(n->getPositionX(), e.position.x);
            EXPECT_FLOAT_EQ(n->getPositionY(), e.position.y);
            EXPECT_EQ(n->getAnchorPoint(), engine::Vec2(0, 0));
            // An element without a picture is treated as a label and checked for its font and
            // colour instead.
            if (e.picture) {
                EXPECT_EQ(picture(e.name), e.picture);
            } else {
                EXPECT_EQ(node<engine::Label>(e.name)->getFontFile(), "NotoSansKR-Medium.otf");
                EXPECT_EQ(n->getColor(), engine::Color3B(254, 237, 83));
                // Labels must have a higher z-order than the buttons so that they are drawn on
                // top.
                EXPECT_GT(n->getLocalZOrder(), node("mainBtn")->getLocalZOrder());
            }
        }
    }
}

}  // namespace
