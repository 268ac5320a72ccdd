#include "engine/backend/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/render/PictureHeader.h"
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

// True for a GL renderer whose GL is Mesa's processor rasteriser (llvmpipe, softpipe), which
// machines without a GPU get. A driver named in SDL_RENDER_DRIVER is taken as it is.
bool drawsGlOnTheProcessor(SDL_Renderer* renderer) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info;
    if ((asked && *asked) || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name)
        return false;
    const std::string gl = reinterpret_cast<const char*>(name);
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("Software Rasterizer") != std::string::npos;
}

// True when `dir` holds an entry whose name starts with one of `prefixes`.
bool holdsDeviceNamed(const std::string& dir, std::initializer_list<const char*> prefixes) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const char* prefix : prefixes)
            if (name.rfind(prefix, 0) == 0)
                return true;
    }
    return false;
}

}  // namespace

bool Window::acceleratedWorthTrying(const char* namedDriver, const char* videoDriver,
                                    const std::string& devices, const char* alwaysSoftware) {
    if (namedDriver && *namedDriver)
        return true;
    const std::string video = videoDriver ? videoDriver : "";
    if (video != "x11" && video != "wayland" && video != "kmsdrm")
        return true;
    if (alwaysSoftware && *alwaysSoftware && std::strcmp(alwaysSoftware, "0") != 0)
        return false;
    return holdsDeviceNamed(devices + "/dri", {"renderD", "card"}) ||
           holdsDeviceNamed(devices, {"nvidia0"});
}

Window::Window(WindowOptions options) : stretch_(options.stretch) {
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
    // The software renderer draws into the window's surface; left to itself SDL would show
    // that surface through an OpenGL texture (on a machine without a GPU, a software GL that
    // costs tens of megabytes and a texture upload every frame). The windowing system's own
    // framebuffer shows it directly. Accelerated renderers never use that surface. Set before
    // any renderer: SDL_RENDER_DRIVER=software gives the software one even to the first try.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!options.forceSoftware &&
        acceleratedWorthTrying(SDL_GetHint(SDL_HINT_RENDER_DRIVER), SDL_GetCurrentVideoDriver(),
                               "/dev", std::getenv("LIBGL_ALWAYS_SOFTWARE")))
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (sdl_ && drawsGlOnTheProcessor(sdl_)) {
        // An "accelerated" GL that rasterises on the processor costs several times what the
        // software renderer does for the same frames (a whole core against a tenth of one on an
        // idle title); unless the player asked for a driver by name, the software one is used.
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
    }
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

CanvasRect Window::fitCanvas(int width, int height, bool stretch) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (stretch)
        return {0, 0, width, height};
    const double scale =
        std::min(double(width) / Renderer::kCanvasWidth, double(height) / Renderer::kCanvasHeight);
    const int w = std::clamp(int(std::lround(Renderer::kCanvasWidth * scale)), 1, width);
    const int h = std::clamp(int(std::lround(Renderer::kCanvasHeight * scale)), 1, height);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

CanvasRect Window::canvasInDrawable() const {
    int w = 0, h = 0;
    if (!sdl_ || SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (!window_)
            return {};
        SDL_GetWindowSize(window_, &w, &h);
    }
    return fitCanvas(w, h, stretch_);
}

CanvasRect Window::canvasInWindow() const {
    int w = 0, h = 0;
    if (!window_)
        return {};
    SDL_GetWindowSize(window_, &w, &h);
    return fitCanvas(w, h, stretch_);
}

Size Window::getFrameSize() const {
    const CanvasRect canvas = canvasInDrawable();
    return Size(float(canvas.width), float(canvas.height));
}

Renderer& Window::renderer() {
    // The window may have been resized or moved to another screen since the last frame; SDL
    // also resets the viewport on a resize.
    const CanvasRect canvas = canvasInDrawable();
    if (sdl_) {
        const SDL_Rect viewport = {canvas.x, canvas.y, canvas.width, canvas.height};
        const SDL_Rect inside = {0, 0, canvas.width, canvas.height};
        SDL_RenderSetViewport(sdl_, &viewport);
        SDL_RenderSetClipRect(sdl_, &inside);  // sprites past the canvas's edge stay off the bars
    }
    if (canvas.width != renderer_->getOutputWidth() ||
        canvas.height != renderer_->getOutputHeight())
        renderer_->setOutputSize(canvas.width, canvas.height);
    return *renderer_;
}

Renderer& Window::beginFrame(Color4B canvas) {
    if (sdl_) {
        // Clearing covers the whole window, bars included, whatever the viewport.
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    }
    Renderer& r = renderer();
    if (sdl_) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, canvas.r, canvas.g, canvas.b, canvas.a);
        SDL_RenderFillRect(sdl_, nullptr);  // the viewport: the canvas
    }
    return r;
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
    // The icon is a picture like any other: never decoded when its header claims too much.
    // Without one (a build without assets) the window keeps the system's.
    PictureSize size;
    std::string why;
    if (!readPictureSize(pngPath, size, why))
        return;
    if (const std::string refused = pictureRefusal(size); !refused.empty()) {
        std::fprintf(stderr, "window icon \"%s\" is not loaded: %s\n", pngPath.c_str(),
                     refused.c_str());
        return;
    }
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
