// Pictures decoded ahead on the cache's worker threads are the pictures addImage would have
// made itself: same size, format, blending and pixels, for pictures with and without alpha;
// names found nowhere are left for addImage to report; nobody's pictures stay decoded for ever.

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using engine::Color4B;
using engine::TextureCache;

class Prefetch : public RenderTest {
protected:
    // What a texture is, as far as drawing goes.
    struct Look {
        int w = 0, h = 0;
        Uint32 format = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::vector<Color4B> pixels;  // of the texture drawn on black at the canvas corner
        bool operator==(const Look&) const = default;
    };
    Look lookOf(const std::string& name) {
        engine::Texture2D* t = TextureCache::getInstance()->addImage(name);
        Look look;
        if (!t || !t->sdl())
            return look;
        look.w = t->getPixelsWide();
        look.h = t->getPixelsHigh();
        SDL_QueryTexture(t->sdl(), &look.format, nullptr, nullptr, nullptr);
        SDL_GetTextureBlendMode(t->sdl(), &look.blend);
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setAnchorPoint({0.f, 0.f});
        render(s);
        for (int y = 0; y < look.h; y += 3)
            for (int x = 0; x < look.w; x += 3)
                look.pixels.push_back(at(x, y));
        return look;
    }
    // Writes a JPEG (no alpha) by way of a BMP-free surface save: SDL_image writes JPEG.
    void writeJpg(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
                p[0] = Uint8(x * 5);
                p[1] = Uint8(y * 7);
                p[2] = Uint8(x + y);
            }
        ASSERT_EQ(IMG_SaveJPG(s, (dir_ + "/" + name).c_str(), 90), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    void writePictures() {
        writePng("soft.png", 40, 30, [](int x, int y) {
            return Color4B{Uint8(x * 6), Uint8(y * 8), 90, Uint8(x * 6)};
        });
        writeSolidPng("solid.png", 20, 20, kBlue);
        writeJpg("photo.jpg", 48, 32);
    }
};

TEST_F(Prefetch, APrefetchedPictureIsThePictureAddImageMakes) {
    writePictures();
    const std::vector<std::string> names = {"soft.png", "solid.png", "photo.jpg"};
    std::vector<Look> plain;
    for (const std::string& n : names)
        plain.push_back(lookOf(n));
    TextureCache::getInstance()->removeAllTextures();
    // Named ahead (twice over, with a name found nowhere among them), then asked for.
    TextureCache::getInstance()->prefetch({"photo.jpg", "missing.png", "soft.png"});
    TextureCache::getInstance()->prefetch({"solid.png", "soft.png"});
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Look ahead = lookOf(names[i]);
        ASSERT_GT(ahead.w, 0);
        EXPECT_EQ(ahead, plain[i]);
    }
    // The name found nowhere still gets the placeholder when a sprite asks for it.
    engine::Texture2D* missing = TextureCache::getInstance()->addImage("missing.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
}

TEST_F(Prefetch, PicturesNobodyTookGoWithThePurge) {
    writePictures();
    TextureCache::getInstance()->prefetch({"soft.png", "solid.png", "photo.jpg"});
    TextureCache::getInstance()->removeUnusedTextures();  // waits for the decodes, drops them
    // Asked for afterwards, the picture is decoded on the spot as before.
    const Look look = lookOf("solid.png");
    EXPECT_EQ(look.w, 20);
    ASSERT_FALSE(look.pixels.empty());
    EXPECT_TRUE(near(look.pixels.front(), kBlue));
    // And a picture prefetched while its decoders are busy with others is still right.
    TextureCache::getInstance()->removeAllTextures();
    std::vector<std::string> many;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "copy" + std::to_string(i) + ".png";
        writeSolidPng(name, 64, 64, i % 2 ? kRed : kGreen);
        many.push_back(name);
    }
    TextureCache::getInstance()->prefetch(many);
    for (int i = 23; i >= 0; --i) {
        const Look l = lookOf(many[size_t(i)]);
        ASSERT_FALSE(l.pixels.empty());
        EXPECT_TRUE(near(l.pixels.back(), i % 2 ? kRed : kGreen)) << i;
    }
}

}  // namespace
}  // namespace render_test
