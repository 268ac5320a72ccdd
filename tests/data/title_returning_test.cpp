// A returning player's title: the intro animation, the touch that opens the main menu, the
// analytics identity and the back key.

#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "title_fixture.h"

namespace {

// Runs the title scene with a returning player's save files in place and reads the results from
// the scene's nodes, the scene stack and the platform log. SetUp writes the files but starts
// nothing, so a test can still change them before it calls startAtTitle. One second is the
// dividing point: a touch before it and a touch after it both open the menu but leave different
// traces. Title pointers taken early stay usable after a touch, because the menu is pushed over
// the title and does not replace it.
class ReturningTest : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        writeReturningPlayer();
    }
};

// The corner of the title names the release, the number --version prints too.
TEST_F(ReturningTest, TheCornerShowsTheReleaseNumber) {
    startAtTitle();
    int shown = 0;
    for (engine::Node* n : driver_->findAllByType("Label"))
        if (static_cast<engine::Label*>(n)->getString() == "V2.0.3")
            ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(ReturningTest, AfterOneSecondTheIntroStartsWithMusicAndTheBlinkingPrompt) {
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    driver_->seconds(0.9);
    EXPECT_FALSE(title->touchToStart()->isVisible());
    EXPECT_EQ(count("music"), 0u);
    driver_->seconds(0.2);
    EXPECT_TRUE(title->touchToStart()->isVisible());
    const auto music = engine::PlatformLog::find("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].name, "Intro.mp3");
    EXPECT_EQ(music[0].args.at(0), "loop");

    // The prompt fades out over a second and back in over the next, again and again.
    int lowest = 255, highest = 0;
    // At 60 frames a second a whole fade out and in takes 120 frames, so 130 meet both ends
    // wherever in the cycle the loop starts.
    for (int frame = 0; frame < 130; ++frame) {
        driver_->frames(1);
        lowest = std::min<int>(lowest, title->touchToStart()->getOpacity());
        highest = std::max<int>(highest, title->touchToStart()->getOpacity());
    }
    EXPECT_LE(lowest, 5);
    EXPECT_GE(highest, 250);
    EXPECT_TRUE(title->touchToStart()->isVisible());
}

TEST_F(ReturningTest, TheTitleTextFliesItsArcAndComesToRestUnrotated) {
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    driver_->seconds(1.0);
    while (title->frameCount() == 0)
        driver_->frames(1);
    int flying = 1;
    // The cap of 400 ends the loop if the velocity never falls to -4; the check for about 143
    // frames then fails instead of the test hanging.
    while (title->titleVelocityY() > -4.f && flying < 400) {
        driver_->frames(1);
        ++flying;
    }
    EXPECT_NEAR(flying, 143, 2);
    // One more frame brings the text to rest and must add nothing to x: with flying at 143 it
    // rests near -200 + 657.8 = 457.8, and a further step of 4.6 would exceed the tolerance of
    // 1.0.
    driver_->frames(1);
    const engine::Vec2 rest = title->titleText1()->getPosition();
    EXPECT_EQ(title->titleText1()->getRotation(), 0.f);
    EXPECT_NEAR(rest.x, -200 + 4.6 * flying, 1.0);
    EXPECT_GT(rest.y, 300);  // near the middle of the screen
    driver_->frames(30);
    EXPECT_EQ(title->titleText1()->getPosition(), rest);
    EXPECT_EQ(title->titleText1()->getRotation(), 0.f);
}

TEST_F(ReturningTest, TheSecondTitleTextSlidesInOnFrameOneHundred) {
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    driver_->seconds(1.0);
    while (title->frameCount() < 99)
        driver_->frames(1);
    EXPECT_EQ(title->titleText2()->getPosition(), engine::Vec2(1320, 300));
    driver_->seconds(1.6);
    EXPECT_EQ(title->titleText2()->getPosition(), engine::Vec2(650, 300));
}

TEST_F(ReturningTest, SoldiersRunLeftAtTheirSpeedsAndWrapAround) {
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    for (int i = 0; i < Title_Image::kSoldiers; ++i) {
        EXPECT_EQ(title->soldier(i)->getPosition(), engine::Vec2(1200, 66));
        EXPECT_EQ(title->soldier(i)->getScaleX(), -1.f);
    }
    driver_->seconds(1.0);
    while (title->frameCount() < 100)
        driver_->frames(1);
    const float speeds[] = {0.4f, 0.8f, 1.2f};
    for (int i = 0; i < Title_Image::kSoldiers; ++i)
        EXPECT_NEAR(title->soldier(i)->getPositionX(), 1200 - speeds[i] * 100, 0.1) << i;
    // The fastest is below 0 after 1000 frames and jumps back to 1200.
    while (title->frameCount() < 1001)
        driver_->frames(1);
    // At 1.2 a frame, 1000 frames use up the 1200 and the soldier starts over; frame 1001 then
    // takes one step, to 1198.8. The tolerance of 0.5 is less than a step, so a wrap one frame
    // early or late fails.
    EXPECT_NEAR(title->soldier(2)->getPositionX(), 1200 - 1.2 * 1, 0.5);
    EXPECT_EQ(title->soldier(2)->getPositionY(), 66);
}

TEST_F(ReturningTest, ATouchOpensTheMainMenuAndSendsTheIdentityOncePerRun) {
    startAtTitle();
    driver_->seconds(1.1);
    driver_->tap(10, 10);
    ASSERT_EQ(driver_->stackClasses(),
              (std::vector<std::string>{"TitleLayer", "Title_Image", "MenuLayer"}));

    // Back on the title (the menu taken off the stack) a second touch sends nothing more.
    engine::Director::getInstance()->popScene();
    driver_->frames(1);
    ASSERT_EQ(top(), "Title_Image");
    driver_->tap(10, 10);
    EXPECT_EQ(top(), "MenuLayer");

    // An options reset opens a new title; its touch sends nothing more either.
    engine::Director::getInstance()->pushScene(Title_Image::scene());
    driver_->seconds(1.1);
    driver_->tap(10, 10);
    EXPECT_EQ(top(), "MenuLayer");
    EXPECT_EQ(driver_->stackClasses().size(), 5u);
    // Three touches on two Title_Image objects give one call, so the memory of having sent it must
    // outlast a single title.
    EXPECT_EQ(count("bridge", "setFlurryUserId"), 1u);
}

TEST_F(ReturningTest, TwoTouchesBeginningInTheSameFrameOpenOneMainMenu) {
    startAtTitle();
    driver_->seconds(1.1);
    driver_->down(10, 10, 0);
    // A second finger, id 1, goes down before the next frame; if both touches opened a menu, the
    // stack would end with two MenuLayer entries.
    driver_->down(600, 300, 1);
    driver_->up(10, 10, 0);
    driver_->up(600, 300, 1);
    driver_->frames(1);
    EXPECT_EQ(driver_->stackClasses(),
              (std::vector<std::string>{"TitleLayer", "Title_Image", "MenuLayer"}));
}

TEST_F(ReturningTest, TapsWhileTheAppIsInTheBackgroundOpenOneMainMenu) {
    startAtTitle();
    driver_->seconds(1.1);
    driver_->background();
    for (int i = 0; i < 5; ++i)
        driver_->tap(10.f + 100.f * float(i), 10);
    driver_->foreground();
    driver_->frames(1);
    EXPECT_EQ(driver_->stackClasses(),
              (std::vector<std::string>{"TitleLayer", "Title_Image", "MenuLayer"}));
    EXPECT_EQ(count("bridge", "setFlurryUserId"), 1u);
}

TEST_F(ReturningTest, ATouchStopsTheIntroAndTheTitleShownAgainStartsItOver) {
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    driver_->seconds(3.0);
    ASSERT_GT(title->frameCount(), 100);
    driver_->tap(10, 10);
    EXPECT_EQ(title->touchToStart()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(title->titleText2()->getNumberOfRunningActions(), 0);
    for (int i = 0; i < Title_Image::kSoldiers; ++i)
        EXPECT_EQ(title->soldier(i)->getNumberOfRunningActions(), 0);

    // Back from the screen the touch opened (the menu taken off the stack): everything runs
    // again from its first frame.
    engine::Director::getInstance()->popScene();
    driver_->frames(1);
    ASSERT_EQ(top(), "Title_Image");
    // A count of 1 after one frame means the intro restarted at once, without waiting its first
    // second again. The moving parts below are therefore one step from their start, the soldiers
    // at 1199.6, 1199.2 and 1198.8.
    EXPECT_EQ(title->frameCount(), 1);
    EXPECT_EQ(title->titleText1()->getPosition(), engine::Vec2(-200 + 4.6f, 10.3f));
    EXPECT_EQ(title->titleText2()->getPosition(), engine::Vec2(1320, 300));
    EXPECT_TRUE(title->touchToStart()->isVisible());
    EXPECT_EQ(title->touchToStart()->getNumberOfRunningActions(), 1);
    for (int i = 0; i < Title_Image::kSoldiers; ++i) {
        EXPECT_EQ(title->soldier(i)->getNumberOfRunningActions(), 1);
        EXPECT_NEAR(title->soldier(i)->getPositionX(), 1200.f - 0.4f * float(i + 1), 0.01f);
    }
    driver_->seconds(3.0);
    EXPECT_GT(title->frameCount(), 100);
    EXPECT_EQ(title->titleText1()->getRotation(), 0.f);  // the arc came to rest again
}

TEST_F(ReturningTest, ATitleLeftInItsFirstSecondShowsItsAnimationsWhenShownAgain) {
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    driver_->seconds(0.5);
    driver_->tap(10, 10);
    engine::Director::getInstance()->popScene();  // back on the title
    // At 60 frames a second this gives about 120 counted frames if the intro starts on return; a
    // repeated one-second wait would leave about 60 and fail the check for more than 100.
    driver_->seconds(2.0);
    ASSERT_EQ(top(), "Title_Image");
    EXPECT_TRUE(title->touchToStart()->isVisible());
    EXPECT_GT(title->frameCount(), 100);
    EXPECT_EQ(count("music", "Intro.mp3"), 0u);  // that run still skips the title's music
}

TEST_F(ReturningTest, ATouchInTheFirstSecondGoesOnAtOnceWithoutTheCheckOrTheMusic) {
    // The four items are a marker: finding four again at the end is the sign that the skipped
    // check left the file alone.
    ASSERT_TRUE(SavePList("ITEM.plist", {"3", "2", "7", "2"}));
    startAtTitle();
    driver_->seconds(0.5);
    driver_->tap(10, 10);
    EXPECT_EQ(top(), "MenuLayer");
    // Takes the time to 1.5 seconds, past the moment of the title's delayed start, to show that it
    // does not fire under the menu.
    driver_->seconds(1.0);
    EXPECT_EQ(count("music", "Intro.mp3"), 0u);
    EXPECT_EQ(LoadPList("ITEM.plist").size(), 4u);
}

TEST_F(ReturningTest, TheBackKeyAsksTheShellForTheExitPrompt) {
    startAtTitle();
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(count("bridge", "MsgPopupAppExit"), 1u);
    EXPECT_EQ(top(), "Title_Image");
}

TEST_F(ReturningTest, AnOldPlayersFilesAreRepairedByTheTitle) {
    // Four fields where six are expected: the repair keeps these and appends "0" for the fifth and
    // the sixth.
    ASSERT_TRUE(SavePList("USER.plist", {"Kim", "10", "2_3", "1_2_3_4"}));
    ASSERT_TRUE(FileRemove("TUTORAIL.plist") == 0);
    startAtTitle();
    driver_->seconds(1.1);
    EXPECT_EQ(LoadPList("USER.plist"), (PArray{"Kim", "10", "2_3", "1_2_3_4", "0", "0"}));
    EXPECT_TRUE(driver_->hasFile("TUTORAIL.plist"));
    EXPECT_TRUE(driver_->hasFile("ADs.plist"));
    EXPECT_TRUE(screen<Title_Image>()->touchToStart()->isVisible());
}

}  // namespace
