// Headless runs read a picture's size from its header and decode its pixels only when it is
// first drawn; the window's cache decodes when a picture is asked for.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

using engine::Color4B;
using engine::Sprite;

class DecodeOnDraw : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vd_decode_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void writeSolidPng(const std::string& name, int w, int h, Color4B c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, (dir_ + "/" + name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    // The first `keep` bytes of a picture: its header whole, its pixels cut off.
    void cutShort(const std::string& from, const std::string& to, size_t keep) {
        std::ifstream in(dir_ + "/" + from, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), keep);
        std::ofstream(dir_ + "/" + to, std::ios::binary).write(bytes.data(), std::streamsize(keep));
    }
    engine::DriverOptions options() const {
        engine::DriverOptions o;
        o.assetRoot = dir_;
        return o;
    }
    std::string dir_;
};

TEST_F(DecodeOnDraw, APictureIsSizedFromItsHeaderAndDecodedWhenDrawn) {
    writeSolidPng("red.png", 120, 80, {255, 0, 0, 255});
    engine::Driver driver(options());
    EXPECT_TRUE(engine::TextureCache::getInstance()->decodesOnDraw());
    engine::Scene* scene = engine::Scene::create();
    Sprite* s = Sprite::create("red.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(120, 80));
    EXPECT_FALSE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getTexture()->sdl(), nullptr) << "decoded before anything drew it";
    // Named ahead, it is still not decoded.
    engine::TextureCache::getInstance()->prefetch({"red.png"});
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    scene->addChild(s);
    driver.runScene(scene);
    driver.frames(3);
    EXPECT_EQ(s->getTexture()->sdl(), nullptr);

    ASSERT_TRUE(driver.screenshot(driver.dataDir() + "shot.png"));
    EXPECT_NE(s->getTexture()->sdl(), nullptr);
    EXPECT_EQ(driver.pixelAt(150, 140), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(driver.pixelAt(300, 140), (Color4B{0, 0, 0, 255}));
}

TEST_F(DecodeOnDraw, PixelsThatCannotBeDecodedShowThePlaceholderWhenDrawn) {
    writeSolidPng("whole.png", 64, 64, {0, 255, 0, 255});
    cutShort("whole.png", "cut.png", 40);  // the signature and the size, no pixels
    engine::Driver driver(options());
    engine::Scene* scene = engine::Scene::create();
    Sprite* s = Sprite::create("cut.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(64, 64));
    s->setAnchorPoint({0, 0});
    s->setPosition(200, 200);
    scene->addChild(s);
    driver.runScene(scene);
    driver.frames(1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(driver.screenshot(driver.dataDir() + "shot.png"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cannot be decoded"), std::string::npos) << log;
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(driver.pixelAt(203, 260), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(driver.pixelAt(211, 260), (Color4B{0, 0, 0, 255}));
}

TEST_F(DecodeOnDraw, MissingOrUnreadablePicturesAreThePlaceholderAtOnce) {
    writeSolidPng("whole.png", 64, 64, {0, 255, 0, 255});
    cutShort("whole.png", "headless.png", 12);  // cut inside its header
    engine::Driver driver(options());
    testing::internal::CaptureStderr();
    for (const char* name : {"nowhere.png", "headless.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::create(name);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->getTexture()->isPlaceholder());
        EXPECT_EQ(s->getContentSize(), engine::Size(64, 64));
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(DecodeOnDraw, EndsWithTheDriver) {
    writeSolidPng("blue.png", 10, 10, {0, 0, 255, 255});
    { engine::Driver driver(options()); }
    EXPECT_FALSE(engine::TextureCache::getInstance()->decodesOnDraw());
}

}  // namespace
