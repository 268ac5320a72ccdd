// The screen check the tests hold every screen to, on small screens built to fail it one way
// at a time (and one that passes).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "app/Screen.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "support/ScreenCheck.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;

// label() loads this absolute system path, so the tests that use it need the font installed there.
const char* const kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A layer that names two buttons as its touch targets.
class TwoButtons final : public engine::Layer, public TouchTargets {
public:
    // The rectangle takes a button's position as its lower left corner, which holds for nodes from
    // picture() because it sets the anchor to 0,0. A button with another anchor would report a
    // shifted area.
    std::vector<TouchTarget> touchTargets() const override {
        std::vector<TouchTarget> out;
        for (const engine::Node* b : buttons)
            out.push_back({b,
                           {b->getPositionX(), b->getPositionY(), b->getContentSize().width,
                            b->getContentSize().height}});
        return out;
    }
    // Plain pointers to children of this layer. Clear the list whenever the children are removed,
    // or touchTargets() reads freed nodes.
    std::vector<engine::Node*> buttons;
};

// SetUp builds a temporary asset folder, a driver on it and a scene holding one TwoButtons layer.
// A test then puts nodes on that layer with picture() and label(), and faults() runs the check on
// the result.
class ScreenCheckTest : public ::testing::Test {
public:  // the table of cases below builds through these
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/vd_check_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        writePng("board.png", 300, 100, {40, 30, 20, 255});
        writePng("white.png", 960, 640, {250, 250, 250, 255});
        writePng("sign.png", 200, 60, {40, 30, 20, 255}, 30);  // a transparent margin of 30
        // The dimming of an open box over the whole screen, and one that leaves the sides clear.
        writePng("veil.png", 960, 640, {0, 0, 0, 115});
        // Clear columns 30 wide on the left and right leave only x from 30 to 929 dimmed.
        writePng("veil_gap.png", 960, 640, {0, 0, 0, 115}, 30);
        fs::copy_file(std::string(VARDELUNE_SOURCE_DIR) + "/tests/engine/fixtures/vdtest.fnt",
                      dir_ + "/vdtest.fnt");
        writePng("vdtest.png", 64, 32, {255, 255, 255, 255});
        engine::DriverOptions options;
        options.assetRoot = dir_;
        driver_ = std::make_unique<engine::Driver>(options);
        scene_ = engine::Scene::create();
        layer_ = engine::makeAutoreleased<TwoButtons>();
        scene_->addChild(layer_);
        driver_->runScene(scene_);
        // One frame runs before a test adds its nodes; faults() then checks them without the
        // fixture running another.
        driver_->frames(1);
    }
    void TearDown() override {
        // The driver goes first, since the folder removed next is its asset root.
        driver_.reset();
        fs::remove_all(dir_);
    }
    // clearMargin makes that many columns transparent on the left and on the right, over the full
    // height. For sign.png, 200 wide with a margin of 30, columns 30 to 169 stay opaque.
    void writePng(const std::string& name, int w, int h, Color4B c, int clearMargin = 0) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool clear = x < clearMargin || x >= w - clearMargin;
                const Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, clear ? 0 : c.a);
                SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir_ + "/" + name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    // With the anchor at 0,0, x and y are the lower left corner, so the areas in the cases below
    // can be added up directly.
    engine::Sprite* picture(const char* file, float x, float y, int z = 0) {
        engine::Sprite* s = engine::Sprite::create(file);
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        layer_->addChild(s, z);
        return s;
    }
    // The default z of 1 puts a label above a picture() left at its default of 0.
    engine::Label* label(const std::string& text, float x, float y, Color4B colour, int z = 1) {
        engine::Label* l = engine::Label::createWithTTF(text, kFont, 28.f);
        l->setAnchorPoint({0, 0});
        l->setPosition(x, y);
        l->setTextColor(colour);
        layer_->addChild(l, z);
        return l;
    }
    // Gives one line per fault; an empty string means the screen passes.
    std::string faults() {
        std::string all;
        for (const auto& f : screencheck::check(*driver_))
            all += screencheck::describe(f) + "\n";
        return all;
    }

    // Held for the fixture's whole life: built before SetUp makes the driver and destroyed after
    // TearDown has dropped it.
    screencheck::Pause checkedByHand_;
    std::string dir_;
    std::unique_ptr<engine::Driver> driver_;
    engine::Scene* scene_ = nullptr;
    TwoButtons* layer_ = nullptr;
};

TEST_F(ScreenCheckTest, AReadableLabelOnItsBoardPasses) {
    picture("white.png", 0, 0, -1);
    picture("board.png", 100, 100);
    label("Kim 1234", 120, 120, {255, 255, 255, 255});
    EXPECT_EQ(faults(), "");
}

// An open box dims the screen behind it: the labels there are seen, not read, even where the
// box's panel covers them; what the box shows is read as any screen.
TEST_F(ScreenCheckTest, TheScreenBehindAnOpenBoxsVeilIsSeenDimmed) {
    picture("white.png", 0, 0, -1);
    picture("board.png", 100, 100);
    label("Kim 1234", 120, 120, {255, 255, 255, 255});
    // Passing first without the veil shows that the result at the end depends on what is added
    // next.
    ASSERT_EQ(faults(), "");
    picture("veil.png", 0, 0, 5);
    picture("board.png", 200, 110, 6);  // the box's panel, over half of "Kim 1234"
    picture("board.png", 500, 300, 6);
    // This label is above the veil, so it still has to pass as readable text on its own panel.
    label("Sell", 520, 320, {255, 255, 255, 255}, 7);
    EXPECT_EQ(faults(), "");
}

// A case passes when its expected text appears somewhere in the report, so further faults on the
// same screen do not fail it.
TEST_F(ScreenCheckTest, EachFaultIsFoundAndNamed) {
    const struct {
        const char* what;
        // The fixture comes in as an argument because the lambdas capture nothing.
        std::function<void(ScreenCheckTest&)> build;
        const char* fault;
    } cases[] = {
        {"white on white",
         [](ScreenCheckTest& t) {
             // White text on 250 grey has a contrast of only about 1.04 to 1.
             t.picture("white.png", 0, 0);
             t.label("pale", 100, 100, {255, 255, 255, 255});
         },
         "reads at"},
        {"off its sign",
         [](ScreenCheckTest& t) {
             t.picture("white.png", 0, 0, -1);
             // The sign's opaque part spans x from 130 to 270, so a label starting at 150 has 120
             // units before it runs out.
             t.picture("sign.png", 100, 100);
             t.label("Too long a name", 150, 110, {255, 255, 255, 255});
         },
         "runs out of the picture it stands on (Sprite \"sign.png\""},
        {"off the canvas",
         [](ScreenCheckTest& t) {
             t.label("Cut at the edge", -40, 300, {0, 0, 0, 255});
         },
         "runs off the canvas"},
        {"under a picture",
         [](ScreenCheckTest& t) {
             t.label("Covered", 100, 100, {255, 255, 255, 255}, 0);
             t.picture("board.png", 90, 90, 5);
         },
         "is hidden under something drawn above it"},
        {"under a picture over the whole canvas",
         [](ScreenCheckTest& t) {
             t.label("Covered", 100, 100, {0, 0, 0, 255}, 0);
             // This picture covers the canvas as a veil does, but it is opaque, so what lies under
             // it counts as hidden, not dimmed.
             t.picture("white.png", 0, 0, 5);
         },
         "is hidden under something drawn above it"},
        {"dimmed by a veil with clear sides",
         [](ScreenCheckTest& t) {
             t.picture("board.png", 90, 90, 0);
             t.label("Dimmed", 100, 100, {255, 255, 255, 255});
             // The label lies under the dimmed part, yet the clear sides keep this picture from
             // passing as the veil of an open box.
             t.picture("veil_gap.png", 0, 0, 5);
         },
         "is hidden under something drawn above it"},
        {"on a veil, as pale as the dimmed screen",
         [](ScreenCheckTest& t) {
             t.picture("white.png", 0, 0, -1);
             t.picture("veil.png", 0, 0, 5);
             // Black at alpha 115 over 250 leaves 250 * 140 / 255 = 137, the same grey as this
             // text. Being above the veil, the label is read, not excused as dimmed.
             t.label("Faint", 400, 400, {137, 137, 137, 255}, 6);
         },
         "reads at"},
        {"a missing picture", [](ScreenCheckTest& t) { t.picture("nowhere.png", 10, 10); },
         "shows the placeholder of a missing picture"},
        {"a missing glyph",
         [](ScreenCheckTest& t) {
             // Built directly because label() only makes TTF labels.
             engine::Label* l = engine::Label::createWithBMFont("vdtest.fnt", "ABZ");
             l->setPosition(200, 200);
             t.layer_->addChild(l);
         },
         "1 of its 3 characters have no glyph in vdtest.fnt"},
        {"overlapping buttons",
         [](ScreenCheckTest& t) {
             // The boards are 300x100, so they share x from 300 to 400 and y from 150 to 200: the
             // 100 x 50 in the expected text.
             t.layer_->buttons = {t.picture("board.png", 100, 100),
                                  t.picture("board.png", 300, 150)};
         },
         "its touch area overlaps the one of Sprite \"board.png\" at 0/1 by 100 x 50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer_->removeAllChildren();
        // The children were just removed, so the pointers to them must go as well before the next
        // check asks for touch targets.
        layer_->buttons.clear();
        c.build(*this);
        const std::string found = faults();
        EXPECT_NE(found.find(c.fault), std::string::npos) << found;
        EXPECT_NE(found.find("screen check: Layer: "), std::string::npos) << found;
    }
}

TEST(ScreenCheckContrast, FollowsTheLuminanceRatio) {
    // Black against white is the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and a colour against
    // itself gives 1.
    EXPECT_NEAR(screencheck::contrast({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 0.01);
    EXPECT_NEAR(screencheck::contrast({254, 237, 83, 255}, {254, 237, 83, 255}), 1.0, 0.01);
    EXPECT_GT(screencheck::contrast({254, 237, 83, 255}, {46, 26, 12, 255}), 10.0);
    EXPECT_LT(screencheck::contrast({255, 255, 255, 255}, {255, 244, 220, 255}), 1.2);
}

}  // namespace
