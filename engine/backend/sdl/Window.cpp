#include "engine/backend/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

Window::Window(WindowOptions options) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        renderer_ = std::make_unique<Renderer>(nullptr, 960, 640);
        return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Vardelune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window_) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        renderer_ = std::make_unique<Renderer>(nullptr, 960, 640);
        return;
    }
    // The software renderer draws into the window's surface; left to itself SDL would show
    // that surface through an OpenGL texture (on a machine without a GPU, a software GL that
    // costs tens of megabytes and a texture upload every frame). The windowing system's own
    // framebuffer shows it directly. Accelerated renderers never use that surface. Set before
    // any renderer: SDL_RENDER_DRIVER=software gives the software one even to the first try.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!options.forceSoftware)
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!sdl_)
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info;
    accelerated_ =
        sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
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
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "cannot switch fullscreen: %s\n", SDL_GetError());
}

void Window::present() {
    if (sdl_)
        SDL_RenderPresent(sdl_);
}

}  // namespace engine
