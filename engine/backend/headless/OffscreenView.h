#pragma once
// A view without a window: SDL's software renderer drawing onto an RGBA surface. The same
// draw code as the window, so a screenshot shows what a player would see. Needs no display.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/core/View.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Renderer;

class OffscreenView : public View {
public:
    explicit OffscreenView(int width = 960, int height = 640);
    ~OffscreenView() override;
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    // False when the surface or the renderer could not be made (out of memory).
    bool isValid() const { return sdl_ != nullptr; }
    Size getFrameSize() const override { return Size(float(width_), float(height_)); }
    SDL_Renderer* getSDLRenderer() const { return sdl_; }
    SDL_Surface* getSurface() const { return surface_; }
    // The engine renderer drawing onto this view (canvas scaled to the frame).
    Renderer& renderer() { return *renderer_; }

    bool savePNG(const std::string& path) const;
    // The pixel under canvas point (x + 0.5, y + 0.5): canvas coordinates, origin bottom-left.
    // Outside the frame answers transparent black.
    Color4B pixelAt(int x, int y) const;
    // The pixel at frame coordinates (origin top-left).
    Color4B framePixel(int px, int py) const;
    // The frame's pixels as RGBA bytes, row by row from the top left: one copy, for a reader of
    // whole frames (a call per pixel costs more than the drawing).
    std::vector<uint8_t> frameBytes() const;

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
