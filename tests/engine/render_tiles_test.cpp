// Large pictures drawn 1:1 by the software renderer go tile by tile: opaque tiles copied,
// clear ones skipped, mixed ones blended. The frame must be the one a single blend gives.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using engine::Color4B;
using engine::Texture2D;
using Tile = engine::Texture2D::Tile;

class Tiles : public RenderTest {
protected:
    // A picture whose tiles are, from the left: opaque, clear, mixed (a soft edge), opaque
    // with one clear pixel, clear with one inked pixel (those two in the first rows only);
    // then a short last row, opaque on its left.
    static Color4B pixel(int x, int y) {
        const int tile = x / Texture2D::kTile;
        const Uint8 r = Uint8(x * 3), g = Uint8(y * 5), b = Uint8(x + y);
        if (y >= 3 * Texture2D::kTile)  // the last row of tiles
            return {r, g, b, Uint8(x < 160 ? 255 : 0)};
        switch (tile) {
            case 0:
                return {r, g, b, 255};
            case 1:
                return {0, 0, 0, 0};
            case 2:
                return {r, g, b, Uint8(x * 4)};
            case 3:
                return {r, g, b, Uint8(x == 200 && y == 10 ? 0 : 255)};
            default:
                return {r, g, b, Uint8(x == 270 && y == 70 ? 90 : 0)};
        }
    }
    static constexpr int kW = 300, kH = 3 * Texture2D::kTile + 40;

    std::vector<uint8_t> frame() const { return view_->frameBytes(); }
};

TEST_F(Tiles, AreClassifiedByTheirAlpha) {
    writePng("tiles.png", kW, kH, pixel);
    Texture2D* t = engine::TextureCache::getInstance()->addImage("tiles.png");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->tileColumns(), 5);
    const std::vector<Tile> expected = {
        Tile::Opaque, Tile::Clear,  Tile::Mixed, Tile::Mixed,  Tile::Clear,
        Tile::Opaque, Tile::Clear,  Tile::Mixed, Tile::Opaque, Tile::Mixed,
        Tile::Opaque, Tile::Clear,  Tile::Mixed, Tile::Opaque, Tile::Clear,
        Tile::Opaque, Tile::Opaque, Tile::Mixed, Tile::Clear,  Tile::Clear,
    };
    EXPECT_EQ(t->tiles(), expected);
}

TEST_F(Tiles, AreLeftOutForSmallOrAlphaFreePictures) {
    struct Case {
        const char* what;
        int w, h;
        Uint32 format;
    };
    const Case cases[] = {
        {"small", 100, 100, SDL_PIXELFORMAT_RGBA32},
        {"large without alpha", 400, 300, SDL_PIXELFORMAT_RGB888},
        {"large, 24 bits", 400, 300, SDL_PIXELFORMAT_RGB24},
        {"large with alpha", 400, 300, SDL_PIXELFORMAT_ARGB8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        Texture2D* t = Texture2D::createFromSurface(s, "made", view_->getSDLRenderer());
        SDL_FreeSurface(s);
        ASSERT_NE(t, nullptr);
        const bool tiled = c.format == SDL_PIXELFORMAT_ARGB8888;
        EXPECT_EQ(t->tiles().empty(), !tiled);
        if (tiled) {
            EXPECT_EQ(t->tiles(), std::vector<Tile>(size_t(7 * 5), Tile::Opaque));
        }
    }
}

TEST_F(Tiles, DrawTheFrameOfASingleBlend) {
    writePng("tiles.png", kW, kH, pixel);
    // The same pixels, with its tiles dropped: drawn in one blend as before.
    writePng("whole.png", kW, kH, pixel);
    Texture2D* whole = engine::TextureCache::getInstance()->addImage("whole.png");
    ASSERT_NE(whole, nullptr);
    whole->classifyTiles(nullptr);
    ASSERT_TRUE(whole->tiles().empty());
    // Over a backdrop with colour everywhere, so that skipped and copied tiles both show.
    writePng("under.png", 960, 640, [](int x, int y) {
        return Color4B{Uint8(x), Uint8(y), Uint8(x ^ y), 255};
    });
    struct Case {
        const char* what;
        float x, y;
    };
    const Case cases[] = {
        {"at the corner", 0, 0}, {"inside", 123, 210}, {"over the edge", 800, 560}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> frames;
        for (const char* file : {"tiles.png", "whole.png"}) {
            engine::RefPtr<engine::Node> root(engine::Node::create());
            engine::Sprite* under = engine::Sprite::create("under.png");
            under->setAnchorPoint({0, 0});
            root->addChild(under);
            engine::Sprite* s = engine::Sprite::create(file);
            s->setAnchorPoint({0, 0});
            s->setPosition(c.x, c.y);
            root->addChild(s);
            render(root.get());
            frames.push_back(frame());
        }
        EXPECT_TRUE(frames[0] == frames[1]) << "the tiled draw changed the frame";
    }
}

}  // namespace
}  // namespace render_test
