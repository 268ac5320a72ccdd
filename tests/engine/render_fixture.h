/*
 * Drawing tests work in three steps: writePng puts input pictures on disk, render visits a node
 * tree onto the view, and at reads single pixels back for near to compare. The director, file
 * lookup and caches outlive a single test, so both set-up and tear-down clear state there. A
 * derived fixture calls RenderTest::SetUp before writing pictures, because that call creates dir_,
 * and RenderTest::TearDown last, because that call destroys the view and deletes the folder.
 */
#pragma once
// Shared set-up of the drawing tests: an offscreen 960x640 view whose renderer the texture
// cache uses, and a fresh resource folder where the test writes its pictures.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BMFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace render_test {

inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kWhite{255, 255, 255, 255};
inline constexpr engine::Color4B kBlack{0, 0, 0, 255};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        // mkdtemp writes the unique name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/vd_render_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        auto* files = engine::FileUtils::getInstance();
        // Tests reuse names such as sheet.png in a new folder each time, so lookups remembered
        // from an earlier test must not survive.
        files->setResourceRoot(dir_);
        files->setSearchPaths({});
        files->purgeCachedEntries();
        view_ = std::make_unique<engine::OffscreenView>();
        ASSERT_TRUE(view_->isValid());
        engine::TextureCache::getInstance()->setRenderer(view_->getSDLRenderer());
    }

    void TearDown() override {
        engine::Director::reset();
        engine::AutoreleasePool::drain();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::BMFont::purgeCache();
        // The view goes after the pool and the caches, so textures are let go while their renderer
        // still exists.
        view_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Writes a w x h PNG into the resource folder, coloured by `colour(x, y)` (origin top-left).
    void writePng(const std::string& name, int w, int h,
                  const std::function<engine::Color4B(int, int)>& colour) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const engine::Color4B c = colour(x, y);
                // Rows are pitch bytes apart, which may be more than w * 4. With a pitch of 160,
                // pixel (20, 1) starts at byte 160 + 80 = 240.
                auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
                const Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
                SDL_memcpy(row + x * 4, &v, 4);
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir_ + "/" + name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    void writeSolidPng(const std::string& name, int w, int h, engine::Color4B c) {
        writePng(name, w, h, [c](int, int) { return c; });
    }

    // Draws `root` as the whole canvas over black.
    void render(engine::Node* root) {
        engine::Renderer& r = view_->renderer();
        r.resetStats();
        r.clear(kBlack);
        root->visit(r, engine::AffineTransform::identity(), 255);
    }

    // Canvas coordinates with y growing upwards, unlike writePng, where y counts down from the top
    // row.
    engine::Color4B at(int x, int y) const { return view_->pixelAt(x, y); }

    std::string dir_;
    std::unique_ptr<engine::OffscreenView> view_;
};

// Colour comparison with a small tolerance for blending rounding.
inline ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected,
                                       int tolerance = 3) {
    // Taking ints lets the difference go negative before abs. With the default tolerance 252
    // matches 255 and 251 does not. Alpha is not compared.
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << ","
                                         << int(actual.b) << ") expected (" << int(expected.r)
                                         << "," << int(expected.g) << "," << int(expected.b) << ")";
}

}  // namespace render_test
