// Drawing order, opacity, visibility, tint and blending, as pixels.
#include "engine/core/Scene.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "render_fixture.h"

namespace {

using engine::Sprite;
using engine::Vec2;
using namespace render_test;

// Builds small trees of solid 40x40 squares, layers and drawn shapes, draws them and compares
// single canvas pixels with the colour that should win there. Squares go in through put, which
// places them by their centre in the parent's space, so each unscaled square reaches 20 units
// either side of its position. Trees under root_ are drawn with render; tests about scenes hand
// them to the director, step it, clear to black and call drawFrame. The fixture holds its own
// reference to root_ from SetUp to TearDown, and tests that loop over cases empty it first so that
// squares of an earlier case cannot cover the probes.
class OrderRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeSolidPng("red.png", 40, 40, kRed);
        writeSolidPng("green.png", 40, 40, kGreen);
        writeSolidPng("white.png", 40, 40, kWhite);
        root_ = engine::Node::create();
        root_->retain();
    }
    void TearDown() override {
        root_->release();
        RenderTest::TearDown();
    }
    Sprite* put(const char* file, float x, float y, engine::Node* parent, int z = 0) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        parent->addChild(s, z);
        return s;
    }
    engine::Node* root_ = nullptr;
};

TEST_F(OrderRender, LocalZOrderThenInsertionOrder) {
    struct Case {
        int zRed, zGreen;  // red is added first
        engine::Color4B top;
    };
    // Red spans x 80..120 and green 90..130, so 105 lies in the overlap while 85 and 125 each see
    // one square alone. With equal orders the later green wins; {0, -1} shows that a lower order
    // beats being added later.
    for (const Case& c :
         {Case{0, 0, kGreen}, Case{1, 0, kRed}, Case{0, -1, kRed}, Case{-2, -1, kGreen}}) {
        SCOPED_TRACE(testing::Message() << "z red " << c.zRed << " green " << c.zGreen);
        root_->removeAllChildren();
        put("red.png", 100, 100, root_, c.zRed);
        put("green.png", 110, 100, root_, c.zGreen);
        render(root_);
        EXPECT_TRUE(near(at(105, 100), c.top));
        EXPECT_TRUE(near(at(85, 100), kRed));
        EXPECT_TRUE(near(at(125, 100), kGreen));
    }
    // Changing the z-order later re-sorts.
    root_->removeAllChildren();
    Sprite* red = put("red.png", 100, 100, root_);
    put("green.png", 110, 100, root_);
    // Order 5 against green's 0 overturns the insertion order that would otherwise leave green on
    // top.
    red->setLocalZOrder(5);
    render(root_);
    EXPECT_TRUE(near(at(105, 100), kRed));
}

TEST_F(OrderRender, ChildrenBelowZeroDrawUnderTheirParent) {
    Sprite* parent = put("red.png", 200, 200, root_);
    // The parent's lower-left corner is at (180, 180), so this child lands on (200, 200) and
    // covers exactly the parent's area. Any green at the probe would mean it was drawn after its
    // parent.
    put("green.png", 20, 20, parent, -1);  // centred on the parent's centre
    // Centred on (220, 220), white covers 200..240: (218, 218) is shared with the parent and (230,
    // 230) is white alone.
    put("white.png", 40, 40, parent, 1);   // centred on the parent's top-right corner
    render(root_);
    EXPECT_TRUE(near(at(190, 190), kRed));  // the green child is hidden under it
    EXPECT_TRUE(near(at(218, 218), kWhite));
    EXPECT_TRUE(near(at(230, 230), kWhite));
}

TEST_F(OrderRender, GlobalZOrderDrawsAboveEverything) {
    auto* scene = engine::Scene::create();
    engine::Node* low = engine::Node::create();
    scene->addChild(low, 0);
    Sprite* deep = put("red.png", 300, 300, low);
    // By local order red loses, because its parent low has order 0 and green has 10 in the same
    // scene. Red on top therefore proves that the global order outranks the tree.
    deep->setGlobalZOrder(engine::Node::TOPMOST_GLOBAL_Z);
    put("green.png", 300, 300, scene, 10);  // a later, higher sibling of its parent
    auto* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->stepFrame();
    engine::Renderer& r = view_->renderer();
    r.clear(kBlack);
    director->drawFrame(r);
    EXPECT_TRUE(near(at(300, 300), kRed));
    // Back at 0 the tree decides again, so the earlier value must leave no trace in the next
    // frame.
    deep->setGlobalZOrder(0.f);
    r.clear(kBlack);
    director->drawFrame(r);
    EXPECT_TRUE(near(at(300, 300), kGreen));
}

TEST_F(OrderRender, AScenePushedOverAnotherLetsItShowThroughWhenItAsks) {
    auto* director = engine::Director::getInstance();
    auto* below = engine::Scene::create();
    put("red.png", 300, 300, below);
    Sprite* topmost = put("white.png", 500, 300, below);
    topmost->setGlobalZOrder(engine::Node::TOPMOST_GLOBAL_Z);
    director->runWithScene(below);
    director->stepFrame();
    auto* panel = engine::Scene::create();
    put("green.png", 500, 500, panel);
    director->pushScene(panel);
    director->stepFrame();
    engine::Renderer& r = view_->renderer();
    for (bool through : {false, true}) {
        SCOPED_TRACE(through ? "showing through" : "opaque");
        panel->setShowsSceneBelow(through);
        r.clear(kBlack);
        director->drawFrame(r);
        EXPECT_TRUE(near(at(500, 500), kGreen));
        EXPECT_TRUE(near(at(300, 300), through ? kRed : kBlack));
        // With the panel opaque, even a topmost node of the scene below must stay undrawn.
        EXPECT_TRUE(near(at(500, 300), through ? kWhite : kBlack));
    }
    // The covering scene's own pictures stay above the topmost nodes of the scene below.
    put("green.png", 500, 300, panel);
    r.clear(kBlack);
    director->drawFrame(r);
    EXPECT_TRUE(near(at(500, 300), kGreen));
}

TEST_F(OrderRender, OpacityTintAndBlending) {
    Sprite* white = put("white.png", 100, 100, root_);
    // White at opacity 128 over black gives 255 * 128 / 255 = 128 in each colour channel.
    white->setOpacity(128);
    Sprite* tinted = put("white.png", 200, 100, root_);
    tinted->setColor(engine::Color3B::RED);
    put("green.png", 300, 100, root_);
    Sprite* added = put("red.png", 300, 100, root_);
    // Red is added to the green square already drawn at the same place, giving (255, 255, 0);
    // normal blending would leave plain red.
    added->setBlendMode(engine::BlendMode::Additive);
    Sprite* hidden = put("white.png", 400, 100, root_);
    hidden->setOpacity(0);
    render(root_);
    EXPECT_TRUE(near(at(100, 100), engine::Color4B{128, 128, 128, 255}));
    EXPECT_TRUE(near(at(200, 100), kRed));
    EXPECT_TRUE(near(at(300, 100), engine::Color4B{255, 255, 0, 255}));
    EXPECT_TRUE(near(at(400, 100), kBlack));
}

TEST_F(OrderRender, OpacityCascadesOnlyWhenEnabled) {
    for (bool cascade : {false, true}) {
        SCOPED_TRACE(cascade ? "cascading" : "not cascading");
        root_->removeAllChildren();
        Sprite* parent = put("red.png", 100, 100, root_);
        parent->setOpacity(128);
        parent->setCascadeOpacityEnabled(cascade);
        // The parent covers 80..120, so the probe at (130, 130) sees the child alone over black:
        // 128 if the parent's opacity reaches it, 255 if not.
        put("white.png", 40, 40, parent);  // beside the parent's upper right: 100..140
        render(root_);
        const uint8_t expected = cascade ? 128 : 255;
        EXPECT_TRUE(near(at(130, 130), engine::Color4B{expected, expected, expected, 255}));
    }
}

TEST_F(OrderRender, HiddenNodesHideTheirChildren) {
    Sprite* parent = put("red.png", 100, 100, root_);
    put("white.png", 40, 40, parent);
    // The child's own visibility is never touched, so black at (130, 130), outside the parent's
    // square, can come only from the parent.
    parent->setVisible(false);
    render(root_);
    EXPECT_TRUE(near(at(90, 90), kBlack));
    EXPECT_TRUE(near(at(130, 130), kBlack));
    parent->setVisible(true);
    render(root_);
    EXPECT_TRUE(near(at(90, 90), kRed));
    EXPECT_TRUE(near(at(130, 130), kWhite));
}

TEST_F(OrderRender, FilledRectanglesAndColourLayers) {
    auto* dim = engine::LayerColor::create(engine::Color4B{0, 0, 255, 255});
    root_->addChild(dim);
    EXPECT_EQ(dim->getContentSize(), engine::Size(960, 640));
    auto* shapes = engine::DrawNode::create();
    shapes->setPosition(100, 100);
    shapes->drawSolidRect(Vec2(0, 0), Vec2(50, 20), engine::Color4F{1, 0, 0, 1});
    // In canvas units this is 200..250 by 100..120. Half-opaque white over blue lifts red and
    // green to about 128 and leaves blue at 255.
    shapes->drawSolidRect(Vec2(100, 0), Vec2(150, 20), engine::Color4F{1, 1, 1, 0.5f});
    // The half unit puts the line at canvas y 200.5, the middle of pixel row 200, rather than on
    // the edge between two rows.
    shapes->drawLine(Vec2(0, 100.5f), Vec2(200, 100.5f), engine::Color4F{0, 1, 0, 1});
    root_->addChild(shapes);
    render(root_);
    EXPECT_TRUE(near(at(0, 0), kBlue));
    EXPECT_TRUE(near(at(959, 639), kBlue));
    EXPECT_TRUE(near(at(100, 100), kRed));
    EXPECT_TRUE(near(at(149, 119), kRed));
    // The far edge is exclusive: the rectangle from 100 to 150 fills 149 but not 150.
    EXPECT_TRUE(near(at(150, 100), kBlue));
    EXPECT_TRUE(near(at(225, 110), engine::Color4B{128, 128, 255, 255}));
    EXPECT_TRUE(near(at(200, 200), kGreen));  // the line, in the node's space
    EXPECT_TRUE(near(at(200, 202), kBlue));
    shapes->clear();
    render(root_);
    EXPECT_TRUE(near(at(100, 100), kBlue));

    // A layer's colour alpha is its opacity, so it dims what is below it.
    root_->removeAllChildren();
    put("white.png", 100, 100, root_);
    // Black at alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the white below.
    root_->addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 128}));
    render(root_);
    EXPECT_TRUE(near(at(100, 100), engine::Color4B{127, 127, 127, 255}));
}

}  // namespace
