#pragma once
// Draws textured quads and filled shapes onto an SDL renderer (window or offscreen surface),
// picking the cheapest SDL path per quad: axis-aligned copies, rotated or mirrored copies,
// and geometry only where a transform skews.

#include <cstdint>

#include "engine/core/Types.h"

struct SDL_Renderer;

namespace engine {

class Texture2D;

struct QuadStats {
    unsigned copies = 0, rotatedCopies = 0, geometry = 0;
};

class Renderer {
public:
    // The design canvas every node draws in.
    static constexpr float kCanvasWidth = 960.f, kCanvasHeight = 640.f;

    // Renders the 960x640 canvas onto `target` scaled to outputWidth x outputHeight pixels.
    Renderer(SDL_Renderer* target, int outputWidth, int outputHeight);
    SDL_Renderer* sdl() const { return sdl_; }
    void setOutputSize(int width, int height);
    int getOutputWidth() const { return outW_; }
    int getOutputHeight() const { return outH_; }

    void clear(Color4B color = {0, 0, 0, 255});
    // Draws the part `source` (texture pixels, origin top-left) of a texture as a quad of
    // `size` design units, placed by the node-to-canvas transform (origin bottom-left).
    void drawTexture(Texture2D* texture, const Rect& source, Size size,
                     const AffineTransform& nodeToWorld, uint8_t opacity, Color3B tint,
                     BlendMode blend = BlendMode::Alpha);
    // Filled rectangle from `origin` to `dest` in node space.
    void drawSolidRect(Vec2 origin, Vec2 dest, Color4F color, const AffineTransform& nodeToWorld,
                       uint8_t opacity);
    void drawLine(Vec2 from, Vec2 to, Color4F color, const AffineTransform& nodeToWorld,
                  uint8_t opacity);

    QuadStats stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

private:
    // The alpha of a filled shape, with the matching blend mode set; 0 = nothing to draw.
    uint8_t shapeAlpha(Color4F color, uint8_t opacity) const;
    // Canvas point to output pixel (origin top-left, y down).
    Vec2 toPixel(Vec2 canvas) const {
        return {canvas.x * scaleX_, (kCanvasHeight - canvas.y) * scaleY_};
    }

    SDL_Renderer* sdl_;
    bool software_ = false;  // SDL's software renderer, which blends on the processor
    float scaleX_ = 1.f, scaleY_ = 1.f;
    int outW_ = 960, outH_ = 640;
    QuadStats stats_;
};

}  // namespace engine
