// Pictures, sheets and their caches: frames from sheet rectangles, the placeholder for a
// picture that cannot be loaded, purging of unused entries, and screenshots.
#include <fstream>

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "render_fixture.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::TextureCache;
using engine::Vec2;
using namespace render_test;

constexpr engine::Color4B kMagenta{255, 0, 255, 255};

// Gives each test a node tree to draw and a sheet whose four quadrants differ in colour, so a
// single pixel tells which part of the picture was drawn and whether it came out flipped or
// shifted.
class CacheRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A 2x2 sheet of 20x20 cells: red, green on top; blue, white below.
        writePng("sheet.png", 40, 40, [](int x, int y) {
            if (y < 20)
                return x < 20 ? kRed : kGreen;
            return x < 20 ? kBlue : kWhite;
        });
        root_ = engine::Node::create();
        // The extra reference keeps root_ alive when a test drains the autorelease pool halfway
        // through; TearDown gives it back.
        root_->retain();
    }
    void TearDown() override {
        // Comes before the base tear-down so that sprites under root_ have let go of their
        // pictures by the time the caches are emptied and the view is destroyed.
        root_->release();
        RenderTest::TearDown();
    }
    engine::Node* root_ = nullptr;
};

TEST_F(CacheRender, FramesShowTheirRectangleOfTheSheet) {
    struct Case {
        const char* name;
        Rect rect;  // origin at the sheet's top-left corner
        engine::Color4B colour;
    };
    const Case cases[] = {{"cell_red", {0, 0, 20, 20}, kRed},
                          {"cell_green", {20, 0, 20, 20}, kGreen},
                          {"cell_blue", {0, 20, 20, 20}, kBlue},
                          {"cell_white", {20, 20, 20, 20}, kWhite}};
    // The frames go into the cache first because the sprites below are created from the names
    // alone.
    for (const Case& c : cases)
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("sheet.png", c.rect),
                                                        c.name);
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 4u);
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);  // one picture for all four
    float x = 100;
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithSpriteFrameName(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), engine::Size(20, 20));
        EXPECT_EQ(s->getPictureName(), "sheet.png");
        EXPECT_TRUE(
            s->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(c.name)));
        s->setPosition(x, 100);
        root_->addChild(s);
        x += 40;
    }
    render(root_);
    x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Samples two opposite corners, one pixel inside the cell. The first sprite is 20 wide and
        // centred on 100, so it covers 90 to 110 and the points are (91, 91) and (109, 109). A
        // rectangle off by a few pixels would show a neighbouring cell's colour at one of them.
        EXPECT_TRUE(near(at(int(x) - 9, 91), c.colour));
        EXPECT_TRUE(near(at(int(x) + 9, 109), c.colour));
        x += 40;
    }

    // Switching frames changes picture part and size.
    Sprite* s = static_cast<Sprite*>(root_->getChildren().front());
    s->setSpriteFrame("cell_white");
    EXPECT_TRUE(
        s->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("cell_white")));
    // This rectangle belongs to no cached frame: it spans the top half of both upper cells. The
    // frame the sprite hands back must therefore describe its current rectangle and texture, not
    // the cell_white frame set just before.
    s->setTextureRect(Rect(0, 0, 40, 10));
    EXPECT_EQ(s->getContentSize(), engine::Size(40, 10));
    engine::RefPtr<SpriteFrame> copy(s->getSpriteFrame());
    EXPECT_EQ(copy->getRect(), Rect(0, 0, 40, 10));
    EXPECT_EQ(copy->getTexture(), s->getTexture());
}

TEST_F(CacheRender, MissingOrBrokenPictureShowsAPlaceholderLoggedOnce) {
    {
        std::ofstream bad(dir_ + "/broken.png");
        bad << "this is not a picture";
    }
    for (const char* name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // The capture spans both create calls, so the log holds whatever the first load and the
        // repeated one wrote.
        testing::internal::CaptureStderr();
        Sprite* s = Sprite::create(name);
        // Emptying the cache forces the second create to look for the picture again instead of
        // finding the stored placeholder. The first sprite still holds its own texture, which is
        // drawn further down.
        TextureCache::getInstance()->removeAllTextures();  // asks again: still logged once
        Sprite* again = Sprite::create(name);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(s->getTexture()->isPlaceholder());
        EXPECT_EQ(s->getContentSize(), engine::Size(64, 64));
        EXPECT_EQ(s->getPictureName(), name);
        EXPECT_NE(log.find(name), std::string::npos) << log;
        // The first and the last occurrence of the name coincide only if it was logged exactly
        // once.
        EXPECT_EQ(log.find(name), log.rfind(name)) << log;

        // Takes away the sprite of the previous round, so the pixels below can only come from the
        // current one.
        root_->removeAllChildren();
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(200, 200);
        root_->addChild(s);
        render(root_);
        // An 8x8 checker: the top-left square is magenta, its neighbour black.
        EXPECT_TRUE(near(at(203, 260), kMagenta));
        EXPECT_TRUE(near(at(211, 260), kBlack));
        EXPECT_TRUE(near(at(211, 252), kMagenta));
    }
    // A missing frame name also ends up as the placeholder, not a null sprite.
    testing::internal::CaptureStderr();
    Sprite* frameless = Sprite::createWithSpriteFrameName("no_such_frame.png");
    // Ends the capture and drops the text, which keeps the expected complaint out of the test
    // output.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(frameless, nullptr);
    EXPECT_TRUE(frameless->getTexture()->isPlaceholder());
    // An empty name is not treated as a missing picture: the sprite has no picture name and zero
    // size, where the placeholder would give 64x64.
    EXPECT_TRUE(Sprite::create("")->getPictureName().empty());
    EXPECT_EQ(Sprite::create("")->getContentSize(), engine::Size(0, 0));
}

TEST_F(CacheRender, PurgesDropOnlyWhatNothingElseHolds) {
    writeSolidPng("a.png", 4, 4, kRed);
    writeSolidPng("b.png", 4, 4, kGreen);
    auto* frames = SpriteFrameCache::getInstance();
    auto* textures = TextureCache::getInstance();
    frames->addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 20, 20)), "free");
    frames->addSpriteFrame(SpriteFrame::create("sheet.png", Rect(20, 0, 20, 20)), "animated");
    frames->addSpriteFrame(SpriteFrame::create("a.png", Rect(0, 0, 4, 4)), "a");
    engine::RefPtr<engine::Animation> animation(engine::Animation::createWithSpriteFrames(
        {frames->getSpriteFrameByName("animated")}, 0.1f));
    engine::RefPtr<Sprite> keep(Sprite::create("b.png"));
    // Objects fresh from create still have a reference pending in the pool. Draining it leaves
    // only the real holders: the frame cache, the animation and the keep sprite.
    engine::AutoreleasePool::drain();
    EXPECT_EQ(frames->size(), 3u);
    EXPECT_EQ(textures->size(), 3u);

    // Frames are purged before textures because a frame holds its texture. Dropping "a" here is
    // what makes a.png unused for the purge below, while "animated" keeps sheet.png and the keep
    // sprite keeps b.png.
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->size(), 1u);  // only the animation's frame is still wanted
    EXPECT_NE(frames->getSpriteFrameByName("animated"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("free"), nullptr);

    textures->removeUnusedTextures();
    EXPECT_EQ(textures->size(), 2u);  // a.png went with its frame
    EXPECT_EQ(textures->getTextureForKey("a.png"), nullptr);
    EXPECT_NE(textures->getTextureForKey("sheet.png"), nullptr);
    EXPECT_NE(textures->getTextureForKey("b.png"), nullptr);

    // With the last outside holders gone, the same two purges in the same order must empty both
    // caches.
    animation.reset();
    keep.reset();
    frames->removeUnusedSpriteFrames();
    textures->removeUnusedTextures();
    EXPECT_EQ(frames->size(), 0u);
    EXPECT_EQ(textures->size(), 0u);
}

TEST_F(CacheRender, BatchNodesHoldTheirPictureAndDrawTheirChildren) {
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    // Capacity when create is given none; the next line passes its own.
    EXPECT_EQ(batch->getCapacity(), 29);
    EXPECT_EQ(engine::SpriteBatchNode::create("sheet.png", 5)->getCapacity(), 5);
    ASSERT_NE(batch->getTexture(), nullptr);
    EXPECT_EQ(batch->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));
    Sprite* cell = Sprite::createWithTexture(batch->getTexture(), Rect(20, 20, 20, 20));
    cell->setPosition(300, 300);
    batch->addChild(cell);
    root_->addChild(batch);
    // Clears the references pending from creation, so the picture survives the purge only through
    // the nodes under root_.
    engine::AutoreleasePool::drain();
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);  // the batch keeps its picture
    render(root_);
    EXPECT_TRUE(near(at(300, 300), kWhite));
}

TEST_F(CacheRender, PicturesLoadedBeforeARendererExistsStillDraw) {
    // Without a renderer no SDL texture can be made, so the sprite has to get its size from the
    // loaded picture, and the drawable texture has to follow once a renderer is set.
    TextureCache::getInstance()->setRenderer(nullptr);
    Sprite* s = Sprite::create("sheet.png");
    EXPECT_EQ(s->getContentSize(), engine::Size(40, 40));  // sizes are known at once
    TextureCache::getInstance()->setRenderer(view_->getSDLRenderer());
    s->setPosition(100, 100);
    root_->addChild(s);
    render(root_);
    // The 40x40 sheet is centred on (100, 100), so (85, 115) falls in its upper left quadrant and
    // (115, 85) in its lower right.
    EXPECT_TRUE(near(at(85, 115), kRed));
    EXPECT_TRUE(near(at(115, 85), kWhite));
}

TEST_F(CacheRender, ScreenshotsAreReadablePngs) {
    Sprite* s = Sprite::create("sheet.png");
    s->setPosition(20, 20);
    root_->addChild(s);
    render(root_);
    const std::string path = dir_ + "/shot.png";
    ASSERT_TRUE(view_->savePNG(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    // The file holds the whole canvas, not just the part the sprite covers.
    EXPECT_EQ(shot->w, 960);
    EXPECT_EQ(shot->h, 640);
    SDL_FreeSurface(shot);
    // savePNG does not create missing folders; it reports the failure through its result.
    EXPECT_FALSE(view_->savePNG(dir_ + "/no/such/dir/shot.png"));
}

TEST_F(CacheRender, DestroyingTheViewLetsGoOfItsTextures) {
    engine::RefPtr<Sprite> s(Sprite::create("sheet.png"));
    // Makes sure there is an SDL texture to lose, as the null check after the reset would
    // otherwise prove nothing.
    ASSERT_NE(s->getTexture()->sdl(), nullptr);
    view_.reset();  // the renderer goes; the sprite must not keep a dead SDL texture
    EXPECT_EQ(s->getTexture()->sdl(), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getRenderer(), nullptr);
    view_ = std::make_unique<engine::OffscreenView>();
    // The sprite is released only now, with a second view in place, so its leftover texture object
    // is destroyed while a different renderer is current.
    TextureCache::getInstance()->setRenderer(view_->getSDLRenderer());
    s.reset();
}

}  // namespace
