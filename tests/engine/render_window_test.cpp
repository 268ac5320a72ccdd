// The desktop window on SDL's display-less video driver: size, flags, renderer and drawing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/Window.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace {

// Windows open here without a real display. SetUp picks the dummy driver before video starts, and
// the windows are locals of the test bodies, so they are gone before TearDown shuts video down.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        // The hint has to come before the init below, because SDL chooses its video driver there.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // A skip here leaves out the test body, but gtest still runs TearDown.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // A null value drops the forced driver, so later tests in this process do not inherit it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
};

TEST_F(WindowTest, OpensTitledResizableWithARenderer) {
    engine::WindowOptions options;
    options.width = 480;
    options.height = 320;
    options.vsync = false;
    options.forceSoftware = true;
    engine::Window window(options);
    ASSERT_TRUE(window.isValid());
    EXPECT_STREQ(SDL_GetWindowTitle(window.getSDLWindow()), "Vardelune");
    EXPECT_TRUE(SDL_GetWindowFlags(window.getSDLWindow()) & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(window.isAccelerated());
    EXPECT_EQ(window.getFrameSize(), engine::Size(480, 320));
    // The canvas is 960 by 640 units, so 480 / 960 and 320 / 640 both give 0.5.
    EXPECT_EQ(window.getScale(), engine::Vec2(0.5f, 0.5f));

    engine::Renderer& r = window.renderer();
    EXPECT_EQ(r.getOutputWidth(), 480);
    r.clear(engine::Color4B{10, 20, 30, 255});
    r.drawSolidRect(engine::Vec2(0, 0), engine::Vec2(960, 640), engine::Color4F{1, 0, 0, 1},
                    engine::AffineTransform::identity(), 255);
    // The rectangle counts as one copy and the clear adds none.
    EXPECT_EQ(r.stats().copies, 1u);
    window.present();

    // The renderer follows a resize.
    SDL_SetWindowSize(window.getSDLWindow(), 960, 640);
    // The width is compared with the window's own frame size after the resize, not with a fixed
    // 960.
    EXPECT_EQ(window.renderer().getOutputWidth(), int(window.getFrameSize().width));

    EXPECT_FALSE(window.isFullscreen());
    window.toggleFullscreen();
    window.toggleFullscreen();
    EXPECT_FALSE(window.isFullscreen());
}

TEST_F(WindowTest, OpensWhereItWasLeftUnlessNoScreenShowsThatPlace) {
    engine::WindowOptions options;
    options.vsync = false;
    options.forceSoftware = true;
    options.width = 600;
    options.height = 400;
    options.positioned = true;
    options.x = 30;
    options.y = 40;
    {
        engine::Window window(options);
        ASSERT_TRUE(window.isValid());
        // With positioned set, the place and size asked for must come back unchanged from
        // windowedGeometry().
        const engine::WindowGeometry g = window.windowedGeometry();
        EXPECT_TRUE(g.positioned);
        EXPECT_EQ(g.x, 30);
        EXPECT_EQ(g.y, 40);
        EXPECT_EQ(g.width, 600);
        EXPECT_EQ(g.height, 400);
    }
    // A place on a screen that is gone: centred instead.
    options.x = 40000;
    // This point lies far right of and far above the screen. The check below asks that the
    // window's top left corner is on display 0, not that it is exactly centred.
    options.y = -40000;
    {
        engine::Window window(options);
        ASSERT_TRUE(window.isValid());
        int x = 0, y = 0;
        SDL_GetWindowPosition(window.getSDLWindow(), &x, &y);
        SDL_Rect screen;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
        // The ranges are half open: x equal to screen.x + screen.w is already one pixel off the
        // screen.
        EXPECT_TRUE(x >= screen.x && x < screen.x + screen.w) << x;
        EXPECT_TRUE(y >= screen.y && y < screen.y + screen.h) << y;
    }
    // Never smaller than a window the canvas can still be seen in.
    options.positioned = false;
    // Both sides are below the minimum, so width and height must each be raised to their own
    // limit. The far-off x and y are still in options, but positioned is now false.
    options.width = 100;
    options.height = 20;
    engine::Window tiny(options);
    ASSERT_TRUE(tiny.isValid());
    EXPECT_EQ(tiny.windowedGeometry().width, engine::Window::kMinWidth);
    EXPECT_EQ(tiny.windowedGeometry().height, engine::Window::kMinHeight);
}

TEST(WindowCanvas, KeepsItsShapeCentredBetweenBarsOrFillsWhenStretched) {
    // Worked sizes for the 3:2 canvas: in 1200x500 the height limits it, 500 * 960 / 640 = 750
    // wide, and (1200 - 750) / 2 = 225 is the left bar. In 1280x900 the width limits it, 1280 *
    // 640 / 960 = 853.3, cut to 853, and the 47 rows left over put it at 23.
    const struct {
        int w, h;
        bool stretch;
        engine::CanvasRect want;
    } cases[] = {
        {960, 640, false, {0, 0, 960, 640}},    {1920, 1280, false, {0, 0, 1920, 1280}},
        {1200, 500, false, {225, 0, 750, 500}},  // bars left and right
        {1280, 900, false, {0, 23, 1280, 853}},  // bars above and below
        {1280, 800, false, {40, 0, 1200, 800}}, {1366, 768, false, {107, 0, 1152, 768}},
        {241, 160, false, {0, 0, 240, 160}},  // half a pixel of bar: none
        {1, 1000, false, {0, 499, 1, 1}},       {0, 0, false, {0, 0, 1, 1}},  // never empty
        {1200, 500, true, {0, 0, 1200, 500}},   {1280, 900, true, {0, 0, 1280, 900}},
    };
    for (const auto& c : cases) {
        const engine::CanvasRect r = engine::Window::fitCanvas(c.w, c.h, c.stretch);
        EXPECT_EQ(r, c.want) << c.w << "x" << c.h << " gives " << r.x << "," << r.y << " "
                             << r.width << "x" << r.height;
    }
}

TEST_F(WindowTest, DrawsTheCanvasBetweenBlackBarsAndNotOnThem) {
    engine::WindowOptions options;
    options.width = 1200;
    options.height = 500;
    options.vsync = false;
    options.forceSoftware = true;
    engine::Window window(options);
    ASSERT_TRUE(window.isValid());
    EXPECT_EQ(window.getFrameSize(), engine::Size(750, 500));
    // The renderer reports the canvas's size, 750x500, not the window's 1200x500. The colour given
    // here must fill the canvas and leave the bars black.
    engine::Renderer& r = window.beginFrame({10, 200, 30, 255});
    EXPECT_EQ(r.getOutputWidth(), 750);
    EXPECT_EQ(r.getOutputHeight(), 500);
    // A red square that reaches past the canvas's left edge.
    r.drawSolidRect({-200, 0}, {100, 100}, {1, 0, 0, 1}, engine::AffineTransform::identity(), 255);
    // RGBA32 stores the bytes as red, green, blue, alpha on either byte order, which lets the
    // lambda below read p[0] to p[2] directly.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 1200, 500, 32, SDL_PIXELFORMAT_RGBA32);
    // The bars have to be in the shot too, so a viewport or clip set for the canvas is dropped
    // before reading.
    SDL_RenderSetViewport(window.getSDLRenderer(), nullptr);
    SDL_RenderSetClipRect(window.getSDLRenderer(), nullptr);
    // Read before any present(), since SDL leaves the back buffer undefined after one.
    ASSERT_EQ(SDL_RenderReadPixels(window.getSDLRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                   shot->pixels, shot->pitch),
              0)
        << SDL_GetError();
    auto at = [shot](int x, int y) {
        // Rows are pitch bytes apart, which may be more than width * 4.
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The scale is 500 / 640 = 0.78125, so the square's x from -200 to 100 would cover window
    // columns 69 to 303. Column 100 is inside that span but left of the canvas edge at 225, so it
    // is black only if drawing is clipped. Canvas y grows upwards, hence row 490 near the bottom.
    EXPECT_EQ(at(100, 490), (std::vector<int>{0, 0, 0}));      // the left bar, beside the square
    EXPECT_EQ(at(1100, 10), (std::vector<int>{0, 0, 0}));      // the right bar
    EXPECT_EQ(at(230, 490), (std::vector<int>{255, 0, 0}));    // the square, inside the canvas
    EXPECT_EQ(at(600, 250), (std::vector<int>{10, 200, 30}));  // the canvas's own colour
    SDL_FreeSurface(shot);

    // The same 1200x500 window with stretch on: the frame is the full window instead of 750x500.
    engine::Window stretched([] {
        engine::WindowOptions o;
        o.width = 1200;
        o.height = 500;
        o.vsync = false;
        o.forceSoftware = true;
        o.stretch = true;
        return o;
    }());
    ASSERT_TRUE(stretched.isValid());
    EXPECT_EQ(stretched.getFrameSize(), engine::Size(1200, 500));
}

// The cache is a singleton that outlives the window, while SDL textures die with their renderer.
// The inner scope closes the window, after which the cache must hold neither the texture nor the
// renderer pointer.
TEST_F(WindowTest, ClosingLetsGoOfTexturesMadeOnIt) {
    auto* cache = engine::TextureCache::getInstance();
    {
        engine::WindowOptions options;
        options.forceSoftware = true;
        options.vsync = false;
        engine::Window window(options);
        ASSERT_TRUE(window.isValid());
        cache->setRenderer(window.getSDLRenderer());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(cache->addSurface(s, "window test"), nullptr);
        SDL_FreeSurface(s);
        // The count of 1 relies on the cache being empty when the test starts, and shows that the
        // later 0 comes from closing the window.
        EXPECT_EQ(cache->size(), 1u);
    }
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(cache->getRenderer(), nullptr);
}

}  // namespace
