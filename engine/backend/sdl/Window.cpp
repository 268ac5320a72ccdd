#include "engine/backend/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// True when some display shows enough of a window at (x, y) of size w x h to grab it.
bool onSomeDisplay(int x, int y, int w, int h) {
    constexpr int kEnough = 64;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        const SDL_Rect window = {x, y, w, h};
        SDL_Rect seen;
        if (SDL_IntersectRect(&bounds, &window, &seen) && seen.w >= std::min(kEnough, w) &&
            seen.h >= std::min(kEnough, h))
            return true;
    }
    return false;
}

}  // namespace

Window::Window(WindowOptions options) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        renderer_ = std::make_unique<Renderer>(nullptr, 960, 640);
        return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::max(options.width, kMinWidth), h = std::max(options.height, kMinHeight);
    const bool placed = options.positioned && onSomeDisplay(options.x, options.y, w, h);
    beforeFullscreen_ = {w, h, placed, options.x, options.y};
    window_ = SDL_CreateWindow("Vardelune", placed ? options.x : int(SDL_WINDOWPOS_CENTERED),
                               placed ? options.y : int(SDL_WINDOWPOS_CENTERED), w, h, flags);
    if (!window_) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        renderer_ = std::make_unique<Renderer>(nullptr, 960, 640);
        return;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!options.forceSoftware) {
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
        accelerated_ = sdl_ != nullptr;
    }
    if (!sdl_)
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_)
        std::fprintf(stderr, "no renderer for the window: %s\n", SDL_GetError());
    const Size frame = getFrameSize();
    renderer_ = std::make_unique<Renderer>(sdl_, int(frame.width), int(frame.height));
}

Window::~Window() {
    renderer_.reset();
    if (sdl_) {
        TextureCache::getInstance()->rendererDestroyed(sdl_);
        SDL_DestroyRenderer(sdl_);
    }
    if (window_)
        SDL_DestroyWindow(window_);
}

Size Window::getFrameSize() const {
    int w = 0, h = 0;
    if (sdl_ && SDL_GetRendererOutputSize(sdl_, &w, &h) == 0 && w > 0 && h > 0)
        return Size(float(w), float(h));
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
        return Size(float(w), float(h));
    }
    return Size(960.f, 640.f);
}

Renderer& Window::renderer() {
    // The window may have been resized or moved to another screen since the last frame.
    const Size frame = getFrameSize();
    if (int(frame.width) != renderer_->getOutputWidth() ||
        int(frame.height) != renderer_->getOutputHeight())
        renderer_->setOutputSize(int(frame.width), int(frame.height));
    return *renderer_;
}

bool Window::isFullscreen() const {
    return window_ &&
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void Window::setFullscreen(bool on) {
    if (!window_ || on == isFullscreen())
        return;
    if (on)
        beforeFullscreen_ = windowedGeometry();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "cannot switch fullscreen: %s\n", SDL_GetError());
}

WindowGeometry Window::windowedGeometry() const {
    if (!window_ || isFullscreen())
        return beforeFullscreen_;
    WindowGeometry g;
    SDL_GetWindowSize(window_, &g.width, &g.height);
    SDL_GetWindowPosition(window_, &g.x, &g.y);
    g.positioned = true;
    return g;
}

void Window::setIcon(const std::string& pngPath) {
    if (!window_)
        return;
    if (SDL_Surface* icon = IMG_Load(pngPath.c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

void Window::present() {
    if (sdl_)
        SDL_RenderPresent(sdl_);
}

}  // namespace engine
