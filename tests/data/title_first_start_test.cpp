// A first start: splash, title, name entry, the new player's files and the first touch.

#include "engine/driver/Script.h"
#include "engine/platform/TextField.h"
#include "menu/GuideLayer.h"
#include "title_fixture.h"

namespace {

using FirstStartTest = TitleTest;

TEST_F(FirstStartTest, TheGameLaunchesAtTheSplashWhichPushesTheTitle) {
    // The fixture launched the application with nav::title, as the desktop program does.
    driver_->frames(1);
    ASSERT_EQ(driver_->stackClasses(), std::vector<std::string>{"TitleLayer"});
    // The extra 0.1 s puts the check clearly behind the splash's end, so rounding to whole frames
    // cannot decide the result.
    driver_->seconds(TitleLayer::kSplashSeconds + 0.1);
    EXPECT_EQ(driver_->stackClasses(), (std::vector<std::string>{"TitleLayer", "Title_Image"}));
}

// Both durations are measured by stepping single frames until the top screen changes. At 60 frames
// a second, 0.8 s is 48 frames and one second is 60, each with one frame of tolerance. The limit
// of 120 frames ends the loops if a screen never changes, and the checks behind them then fail.
TEST_F(FirstStartTest, SplashForEightTenthsOfASecondThenTitleForOneSecondThenNameEntry) {
    startAtSplash();
    driver_->frames(1);
    ASSERT_EQ(driver_->stackClasses(), std::vector<std::string>{"TitleLayer"});
    // Starts at 1 because one frame of the splash has already run above.
    int splashFrames = 1;
    while (top() == "TitleLayer" && splashFrames < 120) {
        driver_->frames(1);
        ++splashFrames;
    }
    EXPECT_NEAR(splashFrames, 48, 1);
    ASSERT_EQ(driver_->stackClasses(), (std::vector<std::string>{"TitleLayer", "Title_Image"}));
    Title_Image* title = screen<Title_Image>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->touchToStart()->isVisible());

    int titleFrames = 0;
    while (top() == "Title_Image" && titleFrames < 120) {
        // Checked before the step, while the loop condition still guarantees that the title is on
        // top; the frame that follows may replace it with the name entry.
        EXPECT_FALSE(screen<Title_Image>()->touchToStart()->isVisible());
        driver_->frames(1);
        ++titleFrames;
    }
    EXPECT_NEAR(titleFrames, 60, 1);
    // The first title is popped: the splash stays at the bottom.
    EXPECT_EQ(driver_->stackClasses(), (std::vector<std::string>{"TitleLayer", "UserSelect"}));
    EXPECT_EQ(driver_->files(), std::vector<std::string>{"ITEM.plist"});
    // Without a name, count() takes in every call of kind "music", so this rules out any music
    // call and not just the intro.
    EXPECT_EQ(count("music"), 0u);
}

TEST_F(FirstStartTest, TheNameEntryHasItsPicturesAndAFocusedFieldOfEighteenCharacters) {
    startAtTitle();
    driver_->seconds(1.1);
    UserSelect* entry = screen<UserSelect>();
    ASSERT_NE(entry, nullptr);
    engine::TextField* field = entry->textField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->getMaxLength(), 18);
    EXPECT_EQ(field->getPosition(), engine::Vec2(477, 374));
    EXPECT_EQ(field->getContentSize(), engine::Size(360, 60));
    EXPECT_EQ(field->getLocalZOrder(), 100);
    // Only the file name is compared, so the picture may be loaded from any folder.
    EXPECT_EQ(entry->startButton()->getPictureName().find("input_name_startBtn-hd.png") !=
                  std::string::npos,
              true);
    // enterName() and the script below tap at exactly this point, so moving the button means
    // changing those taps too.
    EXPECT_EQ(entry->startButton()->getPosition(), engine::Vec2(480, 280));
}

TEST_F(FirstStartTest, TypingKimAndStartingCreatesThePlayerAndANewTitle) {
    // The four scripted numbers, joined by underscores, become the fourth value of USER.plist and
    // later the identity sent over the bridge. They must be in place before the name is entered,
    // since that is when the player is created.
    engine::setRandomSource(engine::makeScriptedRandom({417, 9031, 26, 5550}));
    startAtTitle();
    driver_->seconds(1.1);
    ASSERT_EQ(top(), "UserSelect");
    enterName("Kim");

    EXPECT_EQ(LoadPList("USER.plist"), (PArray{"Kim", "0", "1_1", "417_9031_26_5550", "0", "0"}));
    EXPECT_EQ(driver_->files(),
              (std::vector<std::string>{"BOSS.plist", "COMPLETE.plist", "ITEM.plist",
                                        "OPTION.plist", "SOLDIER.plist", "USER.plist"}));
    // The name entry is gone and a new title lies on the same splash, so the stack does not grow
    // with the detour.
    ASSERT_EQ(driver_->stackClasses(), (std::vector<std::string>{"TitleLayer", "Title_Image"}));
    Title_Image* title = screen<Title_Image>();
    EXPECT_TRUE(title->isNewPlayer());

    // The new title finds the player after its second and starts the intro.
    driver_->seconds(1.1);
    EXPECT_TRUE(title->touchToStart()->isVisible());
    EXPECT_EQ(count("music", "Intro.mp3"), 1u);

    // Its first touch opens the guide in its first-run mode and sends the identity.
    driver_->tap(100, 100);
    ASSERT_EQ(top(), "GuideLayer");
    EXPECT_TRUE(screen<GuideLayer>()->isFirstRun());
    EXPECT_EQ(driver_->stackClasses(),
              (std::vector<std::string>{"TitleLayer", "Title_Image", "GuideLayer"}));
    const auto identity = engine::PlatformLog::find("bridge", "setFlurryUserId");
    ASSERT_EQ(identity.size(), 1u);
    EXPECT_EQ(identity[0].args, std::vector<std::string>{"417_9031_26_5550"});
}

TEST_F(FirstStartTest, AHeadlessScriptWalksFromTheSplashToTheNewPlayer) {
    // The waits are slightly longer than the screens they cover: 49 frames against about 48 for
    // the splash, and 1.05 s, or 63 frames, against about 60 for the title. If either screen gets
    // longer, the name would be typed before its field exists.
    const auto parsed = engine::parseScript(
        "frames 49      # the splash, 0.8 s\n"
        "seconds 1.05   # the title until its check\n"
        "type Kim\n"
        "tap 480 280    # the start button\n"
        "frames 1\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed));
    startAtSplash();
    const auto ran =
        engine::runScript(*driver_, std::get<std::vector<engine::ScriptCommand>>(parsed));
    // Both calls return a variant: the command list means the script was parsed, and monostate
    // means it ran to its end without an error.
    ASSERT_TRUE(std::holds_alternative<std::monostate>(ran));
    EXPECT_EQ(LoadPList("SOLDIER.plist").size(), 9u);
    EXPECT_EQ(LoadPList("USER.plist").at(0), PValue("Kim"));
    EXPECT_EQ(driver_->stackClasses(), (std::vector<std::string>{"TitleLayer", "Title_Image"}));
}

TEST_F(FirstStartTest, AnExistingOptionFileIsKept) {
    // Saved before the name entry, which otherwise writes this file for a new player, so the
    // values below show that an existing one is not overwritten.
    ASSERT_TRUE(SavePList("OPTION.plist", {"off", "off", "on", "degrees"}));
    startAtTitle();
    driver_->seconds(1.1);
    enterName("Kim");
    EXPECT_EQ(LoadPList("OPTION.plist"), (PArray{"off", "off", "on", "degrees"}));
    // With the music off the new title stays silent.
    driver_->seconds(1.1);
    EXPECT_EQ(count("music"), 0u);
}

TEST_F(FirstStartTest, AnEmptyNameIsRefusedAndCreatesNothing) {
    startAtTitle();
    driver_->seconds(1.1);
    // Taken after the title has run, because ITEM.plist already exists by then; the comparison
    // therefore covers only what the refused start might add.
    const std::vector<std::string> before = driver_->files();
    driver_->tap(480, 280);
    driver_->frames(1);

    const auto boxes = engine::PlatformLog::find("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].name, "Please input your name");
    EXPECT_EQ(boxes[0].args, std::vector<std::string>{""});
    EXPECT_EQ(driver_->files(), before);
    EXPECT_EQ(top(), "UserSelect");
}

TEST_F(FirstStartTest, ANameOfEighteenCharactersIsAcceptedWholeAndANineteenthIsNot) {
    startAtTitle();
    driver_->seconds(1.1);
    // Nineteen letters, A to S: the field drops the S and keeps the first eighteen, so the name is
    // cut and not refused.
    enterName("ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(LoadPList("USER.plist").at(0), PValue("ABCDEFGHIJKLMNOPQR"));
}

TEST_F(FirstStartTest, TouchesOutsideTheStartButtonAndTheBackKeyDoNothing) {
    startAtTitle();
    driver_->seconds(1.1);
    driver_->type("Kim");
    // Level with the start button but 400 to its right, so only the horizontal distance makes this
    // a miss.
    driver_->tap(480 + 400, 280);
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(top(), "UserSelect");
    EXPECT_FALSE(driver_->hasFile("USER.plist"));
    EXPECT_EQ(count("bridge"), 0u);
}

TEST_F(FirstStartTest, ReturnPressesStartAndTheFieldKeepsTheKeyboard) {
    startAtTitle();
    driver_->seconds(1.1);
    engine::TextField* field = screen<UserSelect>()->textField();
    ASSERT_TRUE(field->isFocused());
    // Return on an empty field: refused as by the start button, and typing goes on.
    field->pressReturn();
    EXPECT_EQ(engine::PlatformLog::find("messageBox").size(), 1u);
    EXPECT_TRUE(field->isFocused());
    driver_->type("Ki");
    EXPECT_EQ(field->getString(), "Ki");
    // Should the focus be lost, a touch on the field brings it back.
    field->detachWithIME();
    // The point is the field's own position, as checked in the name entry test above.
    driver_->tap(477, 374);
    EXPECT_TRUE(field->isFocused());
    // "Ki" has outlived the loss of focus, so this one letter completes the name that is saved
    // below.
    driver_->type("m");
    field->pressReturn();
    driver_->frames(1);
    EXPECT_EQ(LoadPList("USER.plist").at(0), PValue("Kim"));
    EXPECT_EQ(top(), "Title_Image");
}

TEST_F(FirstStartTest, ATouchBeforeThereIsAPlayerIsIgnored) {
    startAtTitle();
    // This touch falls within the title's first second, before it has looked for a player. It must
    // neither open another screen nor stop the title from moving on to the name entry by itself.
    driver_->tap(100, 100);
    EXPECT_EQ(top(), "Title_Image");
    driver_->seconds(1.1);
    EXPECT_EQ(top(), "UserSelect");
}

}  // namespace
