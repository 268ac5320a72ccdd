#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Below this share of a pixel, an edge counts as exactly horizontal or vertical.
constexpr float kAxisEpsilon = 1e-3f;
// Quad sides in output sizes: above the first a turned copy is drawn as triangles, above the
// second nothing is drawn.
constexpr float kLargeQuadScreens = 2.f;
constexpr float kMaxQuadScreens = 16.f;

SDL_BlendMode toSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

bool hasAlphaChannel(SDL_Texture* texture) {
    Uint32 format = 0;
    return SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 ||
           SDL_ISPIXELFORMAT_ALPHA(format) || SDL_ISPIXELFORMAT_INDEXED(format);
}

// 0..1 to 0..255; NaN reads as 0.
float unit(float v) {
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}

uint8_t channel(float v) {
    return uint8_t(unit(v) * 255.f + 0.5f);
}

uint8_t combineAlpha(float a, uint8_t opacity) {
    return uint8_t(unit(a) * float(opacity) + 0.5f);
}

// Two triangles over the corners (top-left, top-right, bottom-right, bottom-left) in pixels.
void drawQuad(SDL_Renderer* sdl, SDL_Texture* tex, const Vec2 (&p)[4], SDL_Color c, float u0,
              float v0, float u1, float v1) {
    const SDL_Vertex v[4] = {
        {{p[0].x, p[0].y}, c, {u0, v0}},
        {{p[1].x, p[1].y}, c, {u1, v0}},
        {{p[2].x, p[2].y}, c, {u1, v1}},
        {{p[3].x, p[3].y}, c, {u0, v1}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, tex, v, 4, kIndices, 6);
}

// A whole number of pixels: a quad drawn 1:1 on pixel edges.
bool onPixels(float v) {
    return std::fabs(v - std::round(v)) < kAxisEpsilon;
}

// The picture drawn 1:1 with its tiles: runs of opaque tiles copied, runs of mixed ones
// blended, clear ones skipped. The same pixels as one blend of the whole.
void drawTiles(SDL_Renderer* sdl, SDL_Texture* tex, const Texture2D& texture, int x, int y) {
    const auto& tiles = texture.tiles();
    const int columns = texture.tileColumns();
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const int rows = int(tiles.size()) / columns;
    constexpr int kTile = Texture2D::kTile;
    for (int r = 0; r < rows; ++r) {
        const int top = r * kTile, height = std::min(kTile, h - top);
        for (int c = 0; c < columns;) {
            const Texture2D::Tile kind = tiles[size_t(r * columns + c)];
            int end = c + 1;
            while (end < columns && tiles[size_t(r * columns + end)] == kind)
                ++end;
            if (kind != Texture2D::Tile::Clear) {
                const int left = c * kTile, width = std::min(end * kTile, w) - left;
                SDL_SetTextureBlendMode(tex, kind == Texture2D::Tile::Opaque ? SDL_BLENDMODE_NONE
                                                                             : SDL_BLENDMODE_BLEND);
                const SDL_Rect src{left, top, width, height};
                const SDL_Rect dst{x + left, y + top, width, height};
                SDL_RenderCopy(sdl, tex, &src, &dst);
            }
            c = end;
        }
    }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* target, int outputWidth, int outputHeight) : sdl_(target) {
    SDL_RendererInfo info;
    software_ = target && SDL_GetRendererInfo(target, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    setOutputSize(outputWidth, outputHeight);
}

void Renderer::setOutputSize(int width, int height) {
    outW_ = std::max(width, 1);
    outH_ = std::max(height, 1);
    scaleX_ = float(outW_) / kCanvasWidth;
    scaleY_ = float(outH_) / kCanvasHeight;
}

void Renderer::clear(Color4B color) {
    if (!sdl_)
        return;
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl_);
}

void Renderer::drawTexture(Texture2D* texture, const Rect& source, Size size,
                           const AffineTransform& m, uint8_t opacity, Color3B tint,
                           BlendMode blend) {
    if (!sdl_ || !texture || opacity == 0 || size.width <= 0.f || size.height <= 0.f)
        return;
    SDL_Texture* tex = texture->prepare(sdl_);
    if (!tex)
        return;

    // The quad in output pixels: its top-left corner and the edges along the picture's
    // u (right) and v (down) directions.
    const Vec2 o = toPixel(m.apply(Vec2(0.f, size.height)));
    const Vec2 eu{scaleX_ * m.a * size.width, -scaleY_ * m.b * size.width};
    const Vec2 ev{-scaleX_ * m.c * size.height, scaleY_ * m.d * size.height};

    const float minX = std::min({o.x, o.x + eu.x, o.x + ev.x, o.x + eu.x + ev.x});
    const float maxX = std::max({o.x, o.x + eu.x, o.x + ev.x, o.x + eu.x + ev.x});
    const float minY = std::min({o.y, o.y + eu.y, o.y + ev.y, o.y + eu.y + ev.y});
    const float maxY = std::max({o.y, o.y + eu.y, o.y + ev.y, o.y + eu.y + ev.y});
    if (maxX <= 0.f || maxY <= 0.f || minX >= float(outW_) || minY >= float(outH_))
        return;

    const SDL_Rect src{int(std::lround(source.origin.x)), int(std::lround(source.origin.y)),
                       int(std::lround(source.size.width)), int(std::lround(source.size.height))};
    if (src.w <= 0 || src.h <= 0)
        return;

    const float lu = std::hypot(eu.x, eu.y);
    const float lv = std::hypot(ev.x, ev.y);
    // A zero scale draws nothing; a broken transform (NaN, infinity) must not reach SDL.
    if (!(lu >= kAxisEpsilon && lv >= kAxisEpsilon) || !std::isfinite(lu + lv + o.x + o.y))
        return;

    // The software renderer builds a turned or mirrored copy in a picture of the copy's size
    // first: one much larger than the output goes as two triangles, which it clips, and one of
    // absurd size (from a damaged particle description) is not drawn at all.
    const float outSide = float(std::max(outW_, outH_));
    if (lu > kMaxQuadScreens * outSide || lv > kMaxQuadScreens * outSide)
        return;
    const bool large = lu > kLargeQuadScreens * outSide || lv > kLargeQuadScreens * outSide;
    const bool mirrors = eu.x < 0.f || ev.y < 0.f;
    const bool axisAligned =
        std::fabs(eu.y) < kAxisEpsilon && std::fabs(ev.x) < kAxisEpsilon && !(large && mirrors);
    const bool orthogonal = !large && std::fabs(eu.x * ev.x + eu.y * ev.y) <= 1e-4f * lu * lv;
    // A picture without an alpha channel (a JPEG backdrop) drawn unturned at full opacity gives
    // the same pixels blended or copied, and the software renderer copies it about six times
    // faster. Turned or flipped copies keep blending: their empty corners must stay clear.
    SDL_BlendMode mode = toSdl(blend);
    if (mode == SDL_BLENDMODE_BLEND && opacity == 255 && axisAligned && eu.x >= 0.f &&
        ev.y >= 0.f && !hasAlphaChannel(tex))
        mode = SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(tex, mode);

    if (axisAligned || orthogonal) {
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, opacity);
    }

    if (axisAligned) {
        int flip = SDL_FLIP_NONE;
        if (eu.x < 0.f)
            flip |= SDL_FLIP_HORIZONTAL;
        if (ev.y < 0.f)
            flip |= SDL_FLIP_VERTICAL;
        const SDL_FRect dst{std::min(o.x, o.x + eu.x), std::min(o.y, o.y + ev.y), std::fabs(eu.x),
                            std::fabs(ev.y)};
        if (flip == SDL_FLIP_NONE) {
            if (software_ && mode == SDL_BLENDMODE_BLEND && opacity == 255 && tint.r == 255 &&
                tint.g == 255 && tint.b == 255 && !texture->tiles().empty() && src.x == 0 &&
                src.y == 0 && src.w == texture->getPixelsWide() &&
                src.h == texture->getPixelsHigh() && onPixels(dst.x) && onPixels(dst.y) &&
                std::fabs(dst.w - float(src.w)) < kAxisEpsilon &&
                std::fabs(dst.h - float(src.h)) < kAxisEpsilon)
                drawTiles(sdl_, tex, *texture, int(std::lround(dst.x)), int(std::lround(dst.y)));
            else
                SDL_RenderCopyF(sdl_, tex, &src, &dst);
            ++stats_.copies;
        } else {
            SDL_RenderCopyExF(sdl_, tex, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
            ++stats_.rotatedCopies;
        }
        return;
    }

    if (orthogonal) {
        // A rotation of a (possibly mirrored) rectangle: SDL rotates clockwise on screen,
        // which is our clockwise too. A mirrored quad is a horizontal flip of the picture
        // before the rotation, with u pointing the other way.
        const float cross = eu.x * ev.y - eu.y * ev.x;
        const bool mirrored = cross < 0.f;
        const float angle = mirrored ? std::atan2(-eu.y, -eu.x) : std::atan2(eu.y, eu.x);
        const Vec2 centre{o.x + 0.5f * (eu.x + ev.x), o.y + 0.5f * (eu.y + ev.y)};
        const SDL_FRect dst{centre.x - 0.5f * lu, centre.y - 0.5f * lv, lu, lv};
        SDL_RenderCopyExF(sdl_, tex, &src, &dst, double(angle * 180.f / kPi), nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        ++stats_.rotatedCopies;
        return;
    }

    // Skewed: two triangles. The vertex colour carries tint and opacity.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    const float u0 = float(src.x) / tw, u1 = float(src.x + src.w) / tw;
    const float v0 = float(src.y) / th, v1 = float(src.y + src.h) / th;
    const Vec2 corners[4] = {o, o + eu, o + eu + ev, o + ev};
    drawQuad(sdl_, tex, corners, SDL_Color{tint.r, tint.g, tint.b, opacity}, u0, v0, u1, v1);
    ++stats_.geometry;
}

uint8_t Renderer::shapeAlpha(Color4F color, uint8_t opacity) const {
    if (!sdl_)
        return 0;
    const uint8_t alpha = combineAlpha(color.a, opacity);
    SDL_SetRenderDrawBlendMode(sdl_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return alpha;
}

void Renderer::drawSolidRect(Vec2 origin, Vec2 dest, Color4F color, const AffineTransform& m,
                             uint8_t opacity) {
    const uint8_t alpha = shapeAlpha(color, opacity);
    if (alpha == 0)
        return;
    const Vec2 p[4] = {toPixel(m.apply(origin)), toPixel(m.apply(Vec2(dest.x, origin.y))),
                       toPixel(m.apply(dest)), toPixel(m.apply(Vec2(origin.x, dest.y)))};
    if (!std::isfinite(p[0].x + p[0].y + p[1].x + p[1].y + p[2].x + p[2].y + p[3].x + p[3].y))
        return;
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), alpha};
    const bool axisAligned =
        std::fabs(p[0].y - p[1].y) < kAxisEpsilon && std::fabs(p[0].x - p[3].x) < kAxisEpsilon;
    if (axisAligned) {
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
        const SDL_FRect r{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y),
                          std::fabs(p[2].x - p[0].x), std::fabs(p[2].y - p[0].y)};
        SDL_RenderFillRectF(sdl_, &r);
        ++stats_.copies;
        return;
    }
    drawQuad(sdl_, nullptr, p, c, 0.f, 0.f, 0.f, 0.f);
    ++stats_.geometry;
}

void Renderer::drawLine(Vec2 from, Vec2 to, Color4F color, const AffineTransform& m,
                        uint8_t opacity) {
    const uint8_t alpha = shapeAlpha(color, opacity);
    if (alpha == 0)
        return;
    const Vec2 a = toPixel(m.apply(from)), b = toPixel(m.apply(to));
    if (!std::isfinite(a.x + a.y + b.x + b.y))
        return;
    SDL_SetRenderDrawColor(sdl_, channel(color.r), channel(color.g), channel(color.b), alpha);
    SDL_RenderDrawLineF(sdl_, a.x, a.y, b.x, b.y);
}

}  // namespace engine
