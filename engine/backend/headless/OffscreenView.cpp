#include "engine/backend/headless/OffscreenView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

OffscreenView::OffscreenView(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_)
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_)
        std::fprintf(stderr, "offscreen view %dx%d cannot be made: %s\n", width_, height_,
                     SDL_GetError());
    renderer_ = std::make_unique<Renderer>(sdl_, width_, height_);
    renderer_->clear();
}

OffscreenView::~OffscreenView() {
    if (sdl_) {
        // The cache must hear of this while the renderer still exists, because destroying an SDL
        // renderer also frees its textures.
        TextureCache::getInstance()->rendererDestroyed(sdl_);
        SDL_DestroyRenderer(sdl_);
    }
    if (surface_)
        SDL_FreeSurface(surface_);
}

bool OffscreenView::savePNG(const std::string& path) const {
    if (!surface_)
        return false;
    SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write \"%s\": %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    // The file is closed here, not by the writer: a write that only fails when the buffered
    // bytes are flushed (a full disk, /dev/full) shows only in what the close answers.
    const bool written = IMG_SavePNG_RW(surface_, out, 0) == 0;
    // Closed even after a failed write, so the handle is released on both paths.
    const bool closed = SDL_RWclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "cannot write \"%s\": %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

Color4B OffscreenView::framePixel(int px, int py) const {
    if (!surface_ || px < 0 || py < 0 || px >= width_ || py >= height_)
        return Color4B{0, 0, 0, 0};
    // The pitch is the row length in bytes and may include padding, so it is used instead of
    // width_ * 4.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + py * surface_->pitch;
    Uint32 value;
    SDL_memcpy(&value, row + px * 4, sizeof value);
    Color4B c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

std::vector<uint8_t> OffscreenView::frameBytes() const {
    std::vector<uint8_t> out;
    if (!surface_)
        return out;
    // The surface is RGBA32: its bytes are R, G, B, A on every machine.
    const size_t rowBytes = size_t(width_) * 4;
    out.resize(rowBytes * size_t(height_));
    for (int y = 0; y < height_; ++y)
        SDL_memcpy(out.data() + size_t(y) * rowBytes,
                   static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch, rowBytes);
    return out;
}

Color4B OffscreenView::pixelAt(int x, int y) const {
    const float sx = float(width_) / Renderer::kCanvasWidth;
    const float sy = float(height_) / Renderer::kCanvasHeight;
    // Rounding down keeps x = -1 outside the frame: at full scale -0.5 becomes -1, where a plain
    // cast would give column 0.
    const int px = int(std::floor((float(x) + 0.5f) * sx));
    // Flips the y axis: in a 640-high frame of the 640-high canvas, y = 0 gives 639.5 and so row
    // 639, the bottom one.
    const int py = int(std::floor((Renderer::kCanvasHeight - (float(y) + 0.5f)) * sy));
    return framePixel(px, py);
}

}  // namespace engine
