// The two hit-test rules: canvas point times the reverse factors, unscaled content size, edges
// included, visibility ignored; and the listeners of the screen pattern, which fall silent once
// a screen has started to leave.

#include "app/Screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Util2.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

namespace {

// Checks whether a touch falls on a button, and whether a screen's listeners go quiet once it has
// begun to leave. HitTest works on a bare node with touches made by hand; ScreenEvents drives a
// real stack of scenes through a driver, with LeavingScreen counting what reaches it. Both reset
// the Director before and after a case, and HitTest also puts the reverse factors back to 1, since
// this state is shared and would leak into later cases.
class HitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        button_ = engine::Node::create();
        // The node has no parent to keep it, so the fixture holds its own reference until TearDown
        // releases it.
        button_->retain();
        button_->setContentSize({100.f, 40.f});
    }
    void TearDown() override {
        button_->release();
        Util2::scaleX_reverse = Util2::scaleY_reverse = 1.f;
        engine::Director::reset();
    }
    // A touch at canvas point (x, y): touches arrive in view coordinates (origin top-left).
    static engine::Touch touchAt(float x, float y) { return engine::Touch(0, {x, 640.f - y}); }

    engine::Node* button_ = nullptr;
};

TEST_F(HitTest, CornerRuleIncludesEveryEdge) {
    button_->setAnchorPoint({0.f, 0.f});
    button_->setPosition(200.f, 100.f);
    // With the corner at (200, 100) and a size of 100 by 40, the area is x 200 to 300 and y 100 to
    // 140. Both ends count, and 0.1 beyond either one misses.
    const struct {
        float x, y;
        bool hit;
    } cases[] = {
        {200, 100, true},     {300, 140, true},     {250, 120, true},    {200, 140, true},
        {199.9f, 120, false}, {300.1f, 120, false}, {250, 99.9f, false}, {250, 140.1f, false},
    };
    for (const auto& c : cases) {
        // Canvas point (200, 100) is stored as view point (200, 540), and the hit test has to turn
        // it back.
        engine::Touch t = touchAt(c.x, c.y);
        EXPECT_EQ(isTouchInsideCorner(button_, &t), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(HitTest, CentreRuleIncludesEveryEdge) {
    button_->setAnchorPoint({0.5f, 0.5f});
    button_->setPosition(480.f, 320.f);
    // Half the size is 50 by 20, so around (480, 320) the area is x 430 to 530 and y 300 to 340,
    // ends included.
    const struct {
        float x, y;
        bool hit;
    } cases[] = {
        {430, 300, true},     {530, 340, true},     {480, 320, true},     {430, 340, true},
        {429.9f, 320, false}, {530.1f, 320, false}, {480, 299.9f, false}, {480, 340.1f, false},
    };
    for (const auto& c : cases) {
        engine::Touch t = touchAt(c.x, c.y);
        EXPECT_EQ(isTouchInsideCentre(button_, &t), c.hit) << c.x << "," << c.y;
        // The live variant must agree with the plain rule on each of these points.
        EXPECT_EQ(isTouchInsideCentreLive(button_, &t), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(HitTest, AHalfScaleButtonReactsOnItsWholeUnscaledSize) {
    // The drawn button covers only x 455 to 505 and y 310 to 330, but the rule goes on using the
    // full 100 by 40.
    button_->setScale(0.5f);
    button_->setPosition(480.f, 320.f);
    engine::Touch farCorner = touchAt(530.f, 340.f);  // outside the drawn half-size area
    EXPECT_TRUE(isTouchInsideCentre(button_, &farCorner));
    button_->setPosition(0.f, 0.f);
    engine::Touch edge = touchAt(100.f, 40.f);
    EXPECT_TRUE(isTouchInsideCorner(button_, &edge));
}

TEST_F(HitTest, AHiddenButtonStillHits) {
    // Neither rule looks at visibility, so a screen that hides a button has to leave it out of its
    // own checks.
    button_->setVisible(false);
    button_->setPosition(480.f, 320.f);
    engine::Touch t = touchAt(480.f, 320.f);
    EXPECT_TRUE(isTouchInsideCentre(button_, &t));
    // Moves the corner so that the same touch at (480, 320) lies inside x 470 to 570 and y 310 to
    // 350.
    button_->setPosition(470.f, 310.f);
    EXPECT_TRUE(isTouchInsideCorner(button_, &t));
}

TEST_F(HitTest, TheBattlesCentreTestNeverHitsWithoutAButton) {
    engine::Touch t = touchAt(0.f, 0.f);
    // Null is tried with this variant alone; nothing here shows that the other two rules accept
    // it.
    EXPECT_FALSE(isTouchInsideCentreLive(nullptr, &t));
}

TEST_F(HitTest, TouchPointsAreMultipliedByTheReverseFactors) {
    button_->setPosition(400.f, 100.f);  // corner rule: x 400..500, y 100..140
    engine::Touch t = touchAt(225.f, 60.f);
    // With factors of 1 the touch stays at x 225, well left of the button's edge at 400.
    EXPECT_FALSE(isTouchInsideCorner(button_, &t));
    Util2::scaleX_reverse = 2.f;
    Util2::scaleY_reverse = 2.f;
    // The factors apply after the flip to canvas coordinates: (640 - 580) x 2 = 120. Doubling the
    // view's y of 580 first would give a different point.
    EXPECT_EQ(hitTestPoint(&t), (engine::Vec2{450.f, 120.f}));
    EXPECT_TRUE(isTouchInsideCorner(button_, &t));
}

// A screen that counts what reaches it and leaves the way a test tells it, on every touch
// that begins and on the back key.
class LeavingScreen final : public engine::Layer {
public:
    bool init() override {
        if (!engine::Layer::init())
            return false;
        addScreenEvents(
            this,
            [this](engine::Touch*, engine::Event*) {
                // Counted before leave runs, so the touch that starts the leaving is part of the
                // count.
                ++began;
                leave();
                return true;
            },
            [this](engine::Touch*, engine::Event*) { ++moved; },
            [this](engine::Touch*, engine::Event*) { ++ended; },
            [this](engine::KeyCode, engine::Event*) {
                ++keys;
                leave();
            });
        return true;
    }
    // Starts as a function that does nothing, because calling an empty std::function would throw.
    std::function<void()> leave = [] {};
    int began = 0, moved = 0, ended = 0, keys = 0;
};

class ScreenEvents : public ::testing::Test {
protected:
    void SetUp() override {
        driver_.reset();  // a case that starts again tears the old driver down first
        engine::Director::reset();
        driver_ = std::make_unique<engine::Driver>();
        // Gives a pop something to return to. With the screen on top the stack holds 2 scenes.
        driver_->runScene(engine::Scene::create());  // what lies below the screen
        driver_->frames(1);
        screenScene_ = engine::Scene::create();
        screen_ = engine::makeAutoreleased<LeavingScreen>();
        screenScene_->addChild(screen_);
        engine::Director::getInstance()->pushScene(screenScene_);
        // The pushed screen enters during this frame; the tests send their input after that.
        driver_->frames(1);
    }
    void TearDown() override {
        driver_.reset();
        engine::Director::reset();
    }
    static size_t stack() { return engine::Director::getInstance()->getSceneCount(); }

    // A pointer, so that one case can tear the driver down and build another.
    std::unique_ptr<engine::Driver> driver_;
    engine::Scene* screenScene_ = nullptr;
    LeavingScreen* screen_ = nullptr;
};

TEST_F(ScreenEvents, AScreenThatStartedToLeaveHearsNoMoreTouchesOrKeysThatFrame) {
    auto* director = engine::Director::getInstance();
    // Starting from 2 scenes, a push gives 3, a pop 1 and a replace 2.
    const struct {
        const char* how;
        std::function<void()> leave;
        size_t stackAfter;
    } cases[] = {
        {"push", [director] { director->pushScene(engine::Scene::create()); }, 3},
        {"pop", [director] { director->popScene(); }, 1},
        {"replace", [director] { director->replaceScene(engine::Scene::create()); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each row starts the fixture again by hand, although the framework has already called
        // SetUp once and will call TearDown once more at the end. Both must therefore bear being
        // repeated; resetting an empty unique_ptr does nothing.
        SetUp();
        screen_->leave = c.leave;
        // Two fingers down in the same frame, a move, both up, then the back key.
        driver_->down(100, 100, 0);
        driver_->down(300, 300, 1);
        driver_->move(120, 120, 0);
        driver_->up(120, 120, 0);
        driver_->up(300, 300, 1);
        driver_->back();
        EXPECT_TRUE(isScreenLeaving(screen_));
        // The second finger went down in the same frame, before any scene change took effect, and
        // still must not be heard.
        EXPECT_EQ(screen_->began, 1);
        EXPECT_EQ(screen_->moved, 0);
        EXPECT_EQ(screen_->ended, 0);
        EXPECT_EQ(screen_->keys, 0);
        // Shows that leave ran once; a second push, for example, would have made 4.
        EXPECT_EQ(stack(), c.stackAfter);
        TearDown();
    }
}

TEST_F(ScreenEvents, TheBackKeyLeavesOnceToo) {
    screen_->leave = [] { engine::Director::getInstance()->pushScene(engine::Scene::create()); };
    driver_->back();
    driver_->back();
    // Leaving by key has to silence touches as well, not just further keys.
    driver_->tap(100, 100);
    EXPECT_EQ(screen_->keys, 1);
    EXPECT_EQ(screen_->began, 0);
    EXPECT_EQ(stack(), 3u);
}

TEST_F(ScreenEvents, WhileTheAppIsInTheBackgroundOnlyTheFirstTapLeaves) {
    // No frame runs in the background, so nothing that was pushed enters.
    screen_->leave = [] { engine::Director::getInstance()->pushScene(engine::Scene::create()); };
    engine::Director::getInstance()->stopAnimation();
    // If each of the five taps pushed a scene, the stack would grow to 7 instead of 3.
    for (int i = 0; i < 5; ++i)
        driver_->tap(100, 100);
    engine::Director::getInstance()->startAnimation();
    EXPECT_EQ(screen_->began, 1);
    EXPECT_EQ(stack(), 3u);
}

TEST_F(ScreenEvents, AScreenUncoveredAgainHearsItsTouches) {
    auto* director = engine::Director::getInstance();
    screen_->leave = [director] { director->pushScene(engine::Scene::create()); };
    driver_->tap(100, 100);
    EXPECT_TRUE(isScreenLeaving(screen_));
    // Without this the next touch would push another scene, and its move and release would go
    // unheard.
    screen_->leave = [] {};
    director->popScene();  // back on the screen
    // The frame lets the screen become the running scene again, which ends its leaving state.
    driver_->frames(1);
    EXPECT_FALSE(isScreenLeaving(screen_));
    driver_->down(100, 100);
    driver_->move(110, 110);
    driver_->up(110, 110);
    // One touch before the push and one after the return make 2. The first tap's release came
    // while the screen was leaving, so only the second touch adds to moved and ended.
    EXPECT_EQ(screen_->began, 2);
    EXPECT_EQ(screen_->moved, 1);
    EXPECT_EQ(screen_->ended, 1);
}

TEST_F(ScreenEvents, AScreenOutsideEverySceneIsNotLeaving) {
    EXPECT_FALSE(isScreenLeaving(nullptr));
    // A layer that was never added to a scene cannot be on its way out, so the answer is false, as
    // it is for null.
    engine::Layer* loose = engine::Layer::create();
    EXPECT_FALSE(isScreenLeaving(loose));
}

}  // namespace
