#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/core/LiveCounts.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Smooth stretching where it is free (GPU renderers); the software renderer keeps nearest
// sampling, which is much faster there and leaves 1:1 screenshots unchanged.
SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_RendererInfo info;
    if (texture && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_ACCELERATED))
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

void Texture2D::classifyTiles(SDL_Surface* surface) {
    tiles_.clear();
    tileColumns_ = 0;
    // Small pictures gain nothing worth a pass over their pixels.
    constexpr int kMinPixels = 256 * 256;
    if (!surface || surface->w * surface->h < kMinPixels || !surface->format ||
        surface->format->BytesPerPixel != 4 || surface->format->Amask == 0 || SDL_MUSTLOCK(surface))
        return;
    const Uint32 amask = surface->format->Amask;
    const int columns = (surface->w + kTile - 1) / kTile;
    const int rows = (surface->h + kTile - 1) / kTile;
    // Per tile: whether some pixel is not fully clear, and whether some is not fully opaque.
    std::vector<uint8_t> seen(size_t(columns * rows), 0);
    constexpr uint8_t kSomeInk = 1, kSomeClear = 2;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + ptrdiff_t(y) * surface->pitch);
        uint8_t* tileRow = &seen[size_t((y / kTile) * columns)];
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 a = row[x] & amask;
            tileRow[x / kTile] |= uint8_t((a != 0 ? kSomeInk : 0) | (a != amask ? kSomeClear : 0));
        }
    }
    tiles_.resize(seen.size());
    for (size_t i = 0; i < seen.size(); ++i)
        tiles_[i] = !(seen[i] & kSomeInk)     ? Tile::Clear
                    : !(seen[i] & kSomeClear) ? Tile::Opaque
                                              : Tile::Mixed;
    tileColumns_ = columns;
}

Texture2D::Texture2D() {
    detail::countBorn(detail::liveTextures);
    TextureCache::getInstance()->live_.insert(this);
}

Texture2D::~Texture2D() {
    detail::countDied(detail::liveTextures);
    TextureCache::getInstance()->live_.erase(this);
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (pending_)
        SDL_FreeSurface(pending_);
}

Texture2D* Texture2D::create(SDL_Texture* texture, int width, int height, const std::string& file) {
    auto* t = new Texture2D();
    t->texture_ = texture;
    t->width_ = width;
    t->height_ = height;
    t->file_ = file;
    // SDL cannot tell a texture's renderer; textures handed in are made on the cache's one.
    if (texture)
        t->owner_ = TextureCache::getInstance()->getRenderer();
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromSurface(SDL_Surface* surface, const std::string& file,
                                        SDL_Renderer* renderer) {
    if (!surface)
        return nullptr;
    auto* t = new Texture2D();
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->file_ = file;
    if (renderer) {
        t->classifyTiles(surface);
        t->texture_ = makeTexture(renderer, surface);
        if (t->texture_)
            t->owner_ = renderer;
    }
    if (!t->texture_) {
        // Kept in a known format so the later upload cannot fail on an odd pixel layout.
        t->pending_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createDeferred(const std::string& path, int width, int height,
                                     const std::string& file) {
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->file_ = file;
    t->source_ = path;
    t->autorelease();
    return t;
}

SDL_Texture* Texture2D::prepare(SDL_Renderer* renderer) {
    if (!renderer)
        return nullptr;
    if (texture_)
        return owner_ == renderer ? texture_ : nullptr;
    if (!pending_ && !source_.empty()) {
        // Its header was read when it was asked for; only the pixels can still be broken.
        pending_ = IMG_Load(source_.c_str());
        if (!pending_) {
            std::fprintf(stderr, "picture \"%s\" cannot be decoded: %s (showing a placeholder)\n",
                         source_.c_str(), IMG_GetError());
            pending_ = TextureCache::makePlaceholderSurface();
            placeholder_ = true;
        }
        source_.clear();
    }
    if (!pending_)
        return nullptr;
    classifyTiles(pending_);
    texture_ = makeTexture(renderer, pending_);
    if (!texture_)
        return nullptr;
    if (!smooth_)
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    owner_ = renderer;
    SDL_FreeSurface(pending_);
    pending_ = nullptr;
    return texture_;
}

void Texture2D::setSmooth(bool on) {
    smooth_ = on;
    if (texture_ && !on)
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    else if (texture_ && owner_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(owner_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED))
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
}

void Texture2D::dropRenderer(SDL_Renderer* renderer) {
    if (!texture_ || owner_ != renderer)
        return;
    // Static textures cannot be read back portably: a node still holding this texture simply
    // stops drawing it. This only happens while a view is torn down.
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
}

}  // namespace engine
