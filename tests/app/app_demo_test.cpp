// The demo screen, driven headless: both hit-test rules, the hidden button, the back key and a
// screenshot.

#include "app/DemoLayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Script.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {

// Launches the application in a headless driver, shows the demo scene and checks how it answers
// taps, the back key and a script. SetUp has to launch first, then show the scene and run a frame
// before it looks the layer up. Input goes in through driver_, and the answer is read from the
// layer's lastHit and, in several cases, from the status text on screen too. demo_ is a plain
// pointer into that scene, which the fixture does not free.
class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver_.launch(app_));
        driver_.runScene(DemoLayer::scene());
        driver_.frames(1);
        demo_ = driver_.find<DemoLayer>();
        ASSERT_NE(demo_, nullptr);
    }
    // Finds the status line by elimination: the first label without a bitmap font whose text is
    // not the title. A further plain label on the demo screen could be picked up instead. With no
    // match the result is empty, so a comparison fails and nothing crashes.
    std::string status() const {
        for (engine::Node* n : driver_.findAllByType("Label")) {
            auto* l = static_cast<engine::Label*>(n);
            if (!l->isBitmapFont() && l->getString() != "Factory demo")
                return l->getString();
        }
        return {};
    }

    engine::Driver driver_;
    GameApplication app_{DemoLayer::scene};
    DemoLayer* demo_ = nullptr;
};

TEST_F(Demo, AnswersTheCornerRuleOnItsEdges) {
    const engine::Sprite* b = demo_->cornerButton();
    const engine::Size s = b->getContentSize();
    ASSERT_GT(s.width, 0.f);
    // The position is the lower left corner under this rule, so position plus full size is the
    // opposite corner, which still counts as inside.
    driver_.tap(b->getPositionX() + s.width, b->getPositionY() + s.height);
    EXPECT_EQ(demo_->lastHit(), "corner");
    EXPECT_EQ(status(), "Corner rule: hit");
    driver_.tap(b->getPositionX() - 1.f, b->getPositionY());
    EXPECT_EQ(demo_->lastHit(), "miss");
}

TEST_F(Demo, AnswersTheCentreRuleOnTheUnscaledSize) {
    const engine::Sprite* b = demo_->centreButton();
    // At full scale the drawn and the unscaled size would be the same, and the tap below would
    // prove nothing.
    ASSERT_FLOAT_EQ(b->getScaleX(), 0.5f);
    const engine::Size s = b->getContentSize();
    // For a button of 100 by 40 the drawn half-size area ends 25 and 10 units from the centre,
    // while this tap lands 50 and 20 away and must still hit.
    driver_.tap(b->getPositionX() - s.width / 2, b->getPositionY() - s.height / 2);
    EXPECT_EQ(demo_->lastHit(), "centre");
    EXPECT_EQ(status(), "Centre rule: hit");
}

TEST_F(Demo, KeepsTheHiddenButtonInert) {
    const engine::Sprite* b = demo_->hiddenButton();
    EXPECT_FALSE(b->isVisible());
    // The hit-test rules do not look at visibility, so a miss here means that the demo itself
    // leaves this button out.
    driver_.tap(b->getPositionX(), b->getPositionY());
    EXPECT_EQ(demo_->lastHit(), "miss");
}

TEST_F(Demo, AnswersTheBackKey) {
    driver_.back();
    EXPECT_EQ(demo_->lastHit(), "back");
    EXPECT_EQ(status(), "Back key");
}

TEST_F(Demo, AScriptTapsAndTakesAScreenshot) {
    const engine::Sprite* b = demo_->cornerButton();
    const std::string shot = driver_.dataDir() + "demo.png";
    const std::string script = "tap " + std::to_string(b->getPositionX() + 1) + " " +
                               std::to_string(b->getPositionY() + 1) + "\nframes 2\nscreenshot " +
                               shot + "\n";
    auto parsed = engine::parseScript(script);
    // std::get throws when the variant holds the other alternative, so a parse error has to end
    // the case here.
    ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed));
    auto result = engine::runScript(driver_, std::get<std::vector<engine::ScriptCommand>>(parsed));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
    EXPECT_EQ(demo_->lastHit(), "corner");

    // Reads the picture back from disk, which checks the written file and its full canvas size.
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 960);
    EXPECT_EQ(png->h, 640);
    SDL_FreeSurface(png);
    // The corner button is drawn where it reacts: its middle is not the black of an empty
    // canvas.
    const engine::Size s = b->getContentSize();
    const engine::Color4B mid = driver_.pixelAt(int(b->getPositionX() + s.width / 2),
                                                int(b->getPositionY() + s.height / 2));
    EXPECT_FALSE(mid.r == 0 && mid.g == 0 && mid.b == 0);
}

}  // namespace
