// The two hit-test rules: canvas point times the reverse factors, unscaled content size, edges
// included, visibility ignored.

#include "app/Screen.h"

#include <gtest/gtest.h>

#include "app/Util2.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/event/Touch.h"

namespace {

class HitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        button_ = engine::Node::create();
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
    const struct {
        float x, y;
        bool hit;
    } cases[] = {
        {200, 100, true},     {300, 140, true},     {250, 120, true},    {200, 140, true},
        {199.9f, 120, false}, {300.1f, 120, false}, {250, 99.9f, false}, {250, 140.1f, false},
    };
    for (const auto& c : cases) {
        engine::Touch t = touchAt(c.x, c.y);
        EXPECT_EQ(isTouchInsideCorner(button_, &t), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(HitTest, CentreRuleIncludesEveryEdge) {
    button_->setAnchorPoint({0.5f, 0.5f});
    button_->setPosition(480.f, 320.f);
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
        EXPECT_EQ(isTouchInsideCentreLive(button_, &t), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(HitTest, AHalfScaleButtonReactsOnItsWholeUnscaledSize) {
    button_->setScale(0.5f);
    button_->setPosition(480.f, 320.f);
    engine::Touch farCorner = touchAt(530.f, 340.f);  // outside the drawn half-size area
    EXPECT_TRUE(isTouchInsideCentre(button_, &farCorner));
    button_->setPosition(0.f, 0.f);
    engine::Touch edge = touchAt(100.f, 40.f);
    EXPECT_TRUE(isTouchInsideCorner(button_, &edge));
}

TEST_F(HitTest, AHiddenButtonStillHits) {
    button_->setVisible(false);
    button_->setPosition(480.f, 320.f);
    engine::Touch t = touchAt(480.f, 320.f);
    EXPECT_TRUE(isTouchInsideCentre(button_, &t));
    button_->setPosition(470.f, 310.f);
    EXPECT_TRUE(isTouchInsideCorner(button_, &t));
}

TEST_F(HitTest, TheBattlesCentreTestNeverHitsWithoutAButton) {
    engine::Touch t = touchAt(0.f, 0.f);
    EXPECT_FALSE(isTouchInsideCentreLive(nullptr, &t));
}

TEST_F(HitTest, TouchPointsAreMultipliedByTheReverseFactors) {
    button_->setPosition(400.f, 100.f);  // corner rule: x 400..500, y 100..140
    engine::Touch t = touchAt(225.f, 60.f);
    EXPECT_FALSE(isTouchInsideCorner(button_, &t));
    Util2::scaleX_reverse = 2.f;
    Util2::scaleY_reverse = 2.f;
    EXPECT_EQ(hitTestPoint(&t), (engine::Vec2{450.f, 120.f}));
    EXPECT_TRUE(isTouchInsideCorner(button_, &t));
}

}  // namespace
