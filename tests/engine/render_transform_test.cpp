// Node transforms as the player sees them: pixel probes on offscreen renders.
#include <limits>

#include "engine/render/Sprite.h"
#include "render_fixture.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using namespace render_test;

class TransformRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root_ = engine::Node::create();
        root_->retain();
        writeSolidPng("red.png", 20, 10, kRed);
        writeSolidPng("blue.png", 40, 40, kBlue);
        // Left half red, right half green: shows which way a picture faces.
        writePng("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kGreen; });
        // Top half red, bottom half green.
        writePng("updown.png", 10, 20, [](int, int y) { return y < 10 ? kRed : kGreen; });
    }
    void TearDown() override {
        root_->release();
        RenderTest::TearDown();
    }
    // True when the canvas unit square at (x, y) shows `c`.
    bool shows(int x, int y, engine::Color4B c) { return bool(near(at(x, y), c)); }
    // Checks that exactly the canvas rectangle [x0, x1) x [y0, y1) shows `c` (probing the
    // four corners inside and the four neighbours just outside).
    void expectRect(float x0, float y0, float x1, float y1, engine::Color4B c) {
        const int l = int(x0), b = int(y0), r = int(x1) - 1, t = int(y1) - 1;
        EXPECT_TRUE(shows(l, b, c)) << l << "," << b;
        EXPECT_TRUE(shows(r, b, c)) << r << "," << b;
        EXPECT_TRUE(shows(l, t, c)) << l << "," << t;
        EXPECT_TRUE(shows(r, t, c)) << r << "," << t;
        EXPECT_FALSE(shows(l - 1, b, c)) << l - 1 << "," << b;
        EXPECT_FALSE(shows(r + 1, t, c)) << r + 1 << "," << t;
        EXPECT_FALSE(shows(l, b - 1, c)) << l << "," << b - 1;
        EXPECT_FALSE(shows(r, t + 1, c)) << r << "," << t + 1;
    }
    engine::Node* root_ = nullptr;
};

TEST_F(TransformRender, AnchorPlacesThePictureAroundThePosition) {
    struct Case {
        Vec2 anchor;
        float x0, y0;  // expected lower-left corner for a 20x10 picture at (100, 100)
    };
    const Case cases[] = {{{0.f, 0.f}, 100, 100},
                          {{0.5f, 0.5f}, 90, 95},
                          {{1.f, 1.f}, 80, 90},
                          {{1.f, 0.f}, 80, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        root_->removeAllChildren();
        Sprite* s = Sprite::create("red.png");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), engine::Size(20, 10));
        s->setAnchorPoint(c.anchor);
        s->setPosition(100, 100);
        root_->addChild(s);
        render(root_);
        expectRect(c.x0, c.y0, c.x0 + 20, c.y0 + 10, kRed);
        EXPECT_EQ(view_->renderer().stats().copies, 1u);
    }
}

TEST_F(TransformRender, ChildPositionIsFromTheParentsLowerLeftCorner) {
    Sprite* parent = Sprite::create("blue.png");  // 40x40, anchor centre
    parent->setPosition(200, 200);                // lower-left corner at (180, 180)
    Sprite* child = Sprite::create("red.png");
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(5, 5);
    parent->addChild(child);
    root_->addChild(parent);
    render(root_);
    expectRect(185, 185, 205, 195, kRed);
    EXPECT_TRUE(shows(181, 181, kBlue));
    EXPECT_TRUE(shows(215, 215, kBlue));
}

TEST_F(TransformRender, PositiveRotationTurnsClockwise) {
    // 20 wide, 10 high, anchored at its left middle: at 90 degrees it hangs downwards.
    Sprite* s = Sprite::create("red.png");
    s->setAnchorPoint(Vec2(0.f, 0.5f));
    s->setPosition(300, 300);
    s->setRotation(90.f);
    root_->addChild(s);
    render(root_);
    EXPECT_TRUE(shows(300, 290, kRed));
    EXPECT_TRUE(shows(300, 282, kRed));
    EXPECT_FALSE(shows(300, 310, kRed));  // it would be here if it turned anticlockwise
    EXPECT_FALSE(shows(315, 300, kRed));  // and here without turning
    EXPECT_EQ(view_->renderer().stats().rotatedCopies, 1u);

    // 45 degrees clockwise: the far end is down and to the right.
    s->setRotation(45.f);
    render(root_);
    EXPECT_TRUE(shows(312, 288, kRed));
    EXPECT_FALSE(shows(312, 312, kRed));
}

TEST_F(TransformRender, NegativeScaleAndFlipMirror) {
    struct Case {
        const char* what;
        std::function<void(Sprite*)> apply;
        engine::Color4B left, right;
    };
    const Case cases[] = {
        {"plain", [](Sprite*) {}, kRed, kGreen},
        {"scaleX -1", [](Sprite* s) { s->setScaleX(-1.f); }, kGreen, kRed},
        {"flippedX", [](Sprite* s) { s->setFlippedX(true); }, kGreen, kRed},
        {"scale -1 both ways", [](Sprite* s) { s->setScale(-1.f); }, kGreen, kRed},
        {"scaleX -2", [](Sprite* s) { s->setScaleX(-2.f); }, kGreen, kRed},
        {"scaleX -1 and rotated 180",
         [](Sprite* s) {
             s->setScaleX(-1.f);
             s->setRotation(180.f);
         },
         kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root_->removeAllChildren();
        Sprite* s = Sprite::create("halves.png");
        s->setPosition(400, 300);  // anchor centre: spans 390..410
        c.apply(s);
        root_->addChild(s);
        render(root_);
        EXPECT_TRUE(near(at(393, 300), c.left));
        EXPECT_TRUE(near(at(406, 300), c.right));
    }

    // Vertical mirroring.
    root_->removeAllChildren();
    Sprite* v = Sprite::create("updown.png");
    v->setPosition(500, 300);  // spans 290..310
    v->setScaleY(-1.f);
    root_->addChild(v);
    render(root_);
    EXPECT_TRUE(near(at(500, 306), kGreen));
    EXPECT_TRUE(near(at(500, 293), kRed));
}

TEST_F(TransformRender, ScaleGrowsAroundTheAnchor) {
    Sprite* s = Sprite::create("red.png");
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 100);
    s->setScale(2.f, 3.f);
    root_->addChild(s);
    render(root_);
    expectRect(100, 100, 140, 130, kRed);
    EXPECT_EQ(view_->renderer().stats().copies, 1u);
}

TEST_F(TransformRender, DegenerateTransformsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::function<void(Sprite*)> cases[] = {
        [](Sprite* s) { s->setScale(0.f); },
        [](Sprite* s) { s->setScaleY(0.f); },
        [nan](Sprite* s) { s->setRotation(nan); },
        [nan](Sprite* s) { s->setScaleX(nan); },
        [inf](Sprite* s) { s->setPosition(inf, 100.f); },
        [](Sprite* s) { s->setPosition(2000.f, 100.f); },  // off the canvas
    };
    for (const auto& apply : cases) {
        root_->removeAllChildren();
        Sprite* s = Sprite::create("red.png");
        s->setPosition(100, 100);
        apply(s);
        root_->addChild(s);
        render(root_);
        const engine::QuadStats stats = view_->renderer().stats();
        EXPECT_EQ(stats.copies + stats.rotatedCopies + stats.geometry, 0u);
        EXPECT_FALSE(shows(100, 100, kRed));
    }
}

// The software renderer turns a copy in a picture of the copy's size: a huge turned quad
// (a particle of a damaged description) used to ask it for petabytes.
TEST_F(TransformRender, HugeTurnedQuadsAreClippedTrianglesOrNothing) {
    const struct {
        float scale;
        float rotation;
        bool drawn;
    } cases[] = {
        {300.f, 30.f, true},  // 6,000 units a side: triangles, clipped to the output
        {300.f, 0.f, true},   // unturned: an ordinary (clipped) copy
        {-300.f, 0.f, true},  // mirrored: triangles
        {1e6f, 30.f, false},  // twenty million units: nothing
        {1e30f, 45.f, false},
    };
    for (const auto& c : cases) {
        root_->removeAllChildren();
        Sprite* s = Sprite::create("red.png");
        s->setPosition(480, 320);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        root_->addChild(s);
        render(root_);
        const engine::QuadStats stats = view_->renderer().stats();
        EXPECT_EQ(stats.rotatedCopies, 0u) << c.scale;
        EXPECT_EQ(shows(480, 320, kRed), c.drawn) << c.scale << " " << c.rotation;
    }
}

TEST_F(TransformRender, SkewFromARotatedParentUsesGeometry) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(480, 320);
    parent->setRotation(30.f);
    parent->setScale(1.f, 3.f);
    Sprite* child = Sprite::create("blue.png");
    child->setRotation(45.f);  // turned inside a non-uniformly scaled space: skewed
    parent->addChild(child);
    root_->addChild(parent);
    render(root_);
    const engine::QuadStats stats = view_->renderer().stats();
    EXPECT_EQ(stats.geometry, 1u);
    EXPECT_EQ(stats.copies + stats.rotatedCopies, 0u);
    EXPECT_TRUE(shows(480, 320, kBlue));
    EXPECT_FALSE(shows(420, 320, kBlue));
}

TEST_F(TransformRender, TextureRectShowsThatPartOfThePicture) {
    // Origin of the rectangle is the picture's top-left corner.
    Sprite* s = Sprite::create("updown.png", Rect(0, 10, 10, 10));  // the green bottom half
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(10, 10));
    s->setPosition(100, 100);
    root_->addChild(s);
    render(root_);
    EXPECT_TRUE(near(at(100, 100), kGreen));
    EXPECT_TRUE(near(at(100, 104), kGreen));
    EXPECT_FALSE(shows(100, 106, kRed));
}

TEST(OffscreenViewScaling, CanvasIsStretchedOntoTheFrame) {
    engine::Director::reset();
    engine::OffscreenView view(480, 960);  // half as wide, one and a half times as high
    ASSERT_TRUE(view.isValid());
    engine::Renderer& r = view.renderer();
    r.clear(kBlack);
    // Canvas rectangle (100, 100)-(200, 200) becomes frame x 50..100, y (640-200)*1.5 = 660..810.
    r.drawSolidRect(Vec2(100, 100), Vec2(200, 200), engine::Color4F{1, 0, 0, 1},
                    engine::AffineTransform::identity(), 255);
    EXPECT_TRUE(near(view.framePixel(50, 660), kRed));
    EXPECT_TRUE(near(view.framePixel(99, 809), kRed));
    EXPECT_TRUE(near(view.framePixel(49, 700), kBlack));
    EXPECT_TRUE(near(view.framePixel(60, 811), kBlack));
    EXPECT_TRUE(near(view.pixelAt(150, 150), kRed));
    EXPECT_TRUE(near(view.pixelAt(250, 150), kBlack));
    EXPECT_EQ(view.getFrameSize(), engine::Size(480, 960));
    EXPECT_EQ(view.pixelAt(-5, 10), (engine::Color4B{0, 0, 0, 0}));
}

}  // namespace
