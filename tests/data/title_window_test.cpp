// The running soldiers pass behind the title's front picture; its window lets them be seen.

#include "engine/core/Director.h"
#include "title_fixture.h"

namespace {

using TitleWindowTest = TitleTest;

TEST_F(TitleWindowTest, TheRunningSoldiersShowThroughTheFrontPicture) {
    writeReturningPlayer();
    startAtTitle();
    Title_Image* title = screen<Title_Image>();
    ASSERT_NE(title, nullptr);
    // A soldier is 200 wide and mirrored: at x = 700 it covers 500..700, 66..266.
    for (int i = 0; i < Title_Image::kSoldiers; ++i)
        title->soldier(i)->setVisible(false);
    driver_->drawFrame();
    const engine::Color4B open = driver_->pixelAt(600, 170);
    const engine::Color4B clear = engine::Director::getInstance()->getClearColor();
    EXPECT_EQ(open, clear) << "the front picture's window should be clear there";

    title->soldier(0)->setVisible(true);
    title->soldier(0)->setPosition(700, 66);
    driver_->drawFrame();
    EXPECT_NE(driver_->pixelAt(600, 170), clear) << "the soldier should be seen";
}

}  // namespace
