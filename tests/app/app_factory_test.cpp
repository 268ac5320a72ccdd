// The factories: placement order, add modes, visibility after attaching.

#include "app/UiFactory.h"

#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {

// Builds sprites, labels and batch nodes through the factory functions and checks where each node
// ends up and how it is set up. SetUp launches the application and shows an empty scene, parent_,
// to which the factories attach. The number after the position is the add mode, which decides
// whether the new node joins the parent. Visibility is applied in either case.
class Factories : public ::testing::Test {
protected:
    void SetUp() override {
        driver_.launch(app_);  // the search list, so the pictures and fonts are found
        parent_ = engine::Scene::create();
        driver_.runScene(parent_);
        driver_.frames(1);
    }
    engine::Driver driver_;
    GameApplication app_{engine::Scene::create};
    engine::Scene* parent_ = nullptr;
};

TEST_F(Factories, AddModesZeroAndOneAttachAndOthersDoNot) {
    // A mode other than 0 or 1, negative ones included, still returns a node, just one without
    // this parent.
    const struct {
        int mode;
        bool attached;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}, {7, false}};
    for (const auto& c : cases) {
        engine::Sprite* s =
            UiSprite("mainBtn.png", {0.5f, 0.5f}, {10.f, 20.f}, c.mode, parent_, 4, true);
        ASSERT_NE(s, nullptr);
        // Compares two truth values, so the rows that must not attach are checked as strictly as
        // those that must.
        EXPECT_EQ(s->getParent() == parent_, c.attached) << c.mode;
        if (c.attached) {
            EXPECT_EQ(s->getLocalZOrder(), 4);
        }
        engine::Label* l = UiLabel("x", "NotoSansKR-Medium.otf", 20.f, engine::Color3B::RED,
                                   {0.f, 0.f}, {0.f, 0.f}, c.mode, parent_, 2, true);
        EXPECT_EQ(l->getParent() == parent_, c.attached) << c.mode;
        // The overload without a colour takes a bitmap font; anchor and position follow the size
        // directly.
        engine::Label* b =
            UiLabel("12", "font1.fnt", 0.f, {0.f, 0.f}, {0.f, 0.f}, c.mode, parent_, 2, true);
        EXPECT_EQ(b->getParent() == parent_, c.attached) << c.mode;
    }
    // Two attaching modes with three nodes each make 2 x 3 = 6 children. The nodes from the other
    // three modes must not appear.
    EXPECT_EQ(parent_->getChildrenCount(), 6u);
}

TEST_F(Factories, PlaceTheNodeAndSetItsVisibility) {
    // Passes a std::string where other calls pass a literal, so both kinds of argument are
    // covered. The anchor and position differ in x and y, which would show a swap.
    engine::Sprite* hidden =
        UiSprite(std::string("mainBtn.png"), {0.f, 1.f}, {30.f, 40.f}, 0, parent_, 1, false);
    EXPECT_EQ(hidden->getAnchorPoint(), (engine::Vec2{0.f, 1.f}));
    EXPECT_EQ(hidden->getPosition(), (engine::Vec2{30.f, 40.f}));
    EXPECT_FALSE(hidden->isVisible());
    engine::Sprite* loose = UiSprite("mainBtn.png", {0.f, 0.f}, {0.f, 0.f}, 2, parent_, 1, false);
    EXPECT_FALSE(loose->isVisible());  // visibility is set whether attached or not
}

TEST_F(Factories, AnEmptyFileNameGivesAnEmptyContainerSprite) {
    // An empty name is not a failed load: the result is a real node with no texture and no size,
    // which can serve as a parent.
    engine::Sprite* box = UiSprite("", {0.f, 0.f}, {5.f, 5.f}, 0, parent_, 0, true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), (engine::Size{0.f, 0.f}));
    EXPECT_EQ(box->getTexture(), nullptr);
    UiSprite("mainBtn.png", {0.f, 0.f}, {0.f, 0.f}, 1, box, 3, true);
    EXPECT_EQ(box->getChildrenCount(), 1u);
}

TEST_F(Factories, LabelsInEachForm) {
    // The Korean text has to come back unchanged, so the label must keep its bytes as given.
    engine::Label* outline = UiLabel("용사", "NotoSansKR-Medium.otf", 24.f, {10, 20, 30},
                                     {0.5f, 0.5f}, {100.f, 200.f}, 0, parent_, 1, true);
    EXPECT_EQ(outline->getString(), "용사");
    EXPECT_EQ(outline->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_FALSE(outline->isBitmapFont());
    EXPECT_EQ(outline->getPosition(), (engine::Vec2{100.f, 200.f}));

    // In this overload the box and the horizontal alignment stand between the font size and the
    // colour. The colour check would catch arguments handed on in the wrong order.
    engine::Label* boxed =
        UiLabel("text", "NotoSansKR-Medium.otf", 24.f, {200.f, 50.f}, engine::TextHAlignment::RIGHT,
                {1, 2, 3}, {0.f, 0.f}, {1.f, 2.f}, 0, parent_, 1, true);
    EXPECT_EQ(boxed->getColor(), (engine::Color3B{1, 2, 3}));

    engine::Label* bitmap =
        UiLabel("123", "font1.fnt", 120.7f, {1.f, 0.f}, {3.f, 4.f}, 0, parent_, 1, true);
    EXPECT_EQ(bitmap->getString(), "123");
    EXPECT_EQ(bitmap->getColor(), engine::Color3B::WHITE);  // no colour change
    EXPECT_EQ(bitmap->getAnchorPoint(), (engine::Vec2{1.f, 0.f}));
}

TEST_F(Factories, BatchNodesStartWithRoomFor29) {
    // Without a second argument the capacity is 29. A given 5 is kept exactly, with no minimum and
    // no rounding up.
    EXPECT_EQ(UiBatchNode("mainBtn.png")->getCapacity(), 29);
    EXPECT_EQ(UiBatchNode("mainBtn.png", 5)->getCapacity(), 5);
}

}  // namespace
