#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

void initImageOnce() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures may outlive static destruction order at exit.
    static TextureCache* instance = new TextureCache();
    return instance;
}

void TextureCache::setRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
}

void TextureCache::rendererDestroyed(SDL_Renderer* renderer) {
    if (!renderer)
        return;
    removeAllTextures();
    for (Texture2D* t : live_)
        t->dropRenderer(renderer);
    if (renderer_ == renderer)
        renderer_ = nullptr;
}

SDL_Surface* TextureCache::makePlaceholderSurface() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
    const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 64; ++x)
            row[x] = (((x / 8) + (y / 8)) % 2 == 0) ? magenta : black;
    }
    return s;
}

Texture2D* TextureCache::addImage(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second;
    const std::string file(name);
    initImageOnce();
    const std::string path =
        file.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    bool placeholder = false;
    if (!surface) {
        if (reported_.insert(file).second) {
            if (path.empty())
                std::fprintf(stderr, "picture not found: \"%s\" (showing a placeholder)\n",
                             file.c_str());
            else
                std::fprintf(stderr,
                             "picture \"%s\" cannot be decoded: %s (showing a placeholder)\n",
                             path.c_str(), IMG_GetError());
        }
        surface = makePlaceholderSurface();
        placeholder = true;
    }
    Texture2D* texture = Texture2D::createFromSurface(surface, file, renderer_);
    SDL_FreeSurface(surface);
    if (!texture)
        return nullptr;
    texture->setPlaceholder(placeholder);
    texture->retain();
    textures_[file] = texture;
    return texture;
}

Texture2D* TextureCache::addSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface)
        return nullptr;
    Texture2D* texture = Texture2D::createFromSurface(surface, key, renderer_);
    if (!texture)
        return nullptr;
    texture->retain();
    if (auto it = textures_.find(key); it != textures_.end())
        it->second->release();
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    auto it = textures_.find(file);
    if (it == textures_.end())
        return;
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (Texture2D* t : unused)
        t->release();
}

void TextureCache::removeAllTextures() {
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [name, texture] : all)
        texture->release();
}

}  // namespace engine
