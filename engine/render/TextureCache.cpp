#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/MemoryTrim.h"
#include "engine/render/PictureHeader.h"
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

namespace {

// The format SDL_CreateTextureFromSurface gives a texture made from a surface of `format`
// without a colour key or palette, on a renderer with these texture formats: the same format
// when the renderer has it, else the renderer's first format with alpha as the surface has it.
Uint32 textureFormatFor(const std::vector<Uint32>& formats, Uint32 format) {
    if (formats.empty())
        return SDL_PIXELFORMAT_UNKNOWN;
    for (Uint32 f : formats)
        if (f == format)
            return format;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(format);
    for (Uint32 f : formats)
        if (!SDL_ISPIXELFORMAT_FOURCC(f) && bool(SDL_ISPIXELFORMAT_ALPHA(f)) == alpha)
            return f;
    return formats.front();
}

// The largest texture `renderer` takes (0 where it names no limit, or there is no renderer).
void maxTextureOf(SDL_Renderer* renderer, int& width, int& height) {
    SDL_RendererInfo info;
    width = height = 0;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        width = info.max_texture_width;
        height = info.max_texture_height;
    }
}

// Decodes the picture at `path` only when its header says it fits (PictureHeader.h); else
// null, with `refused` saying why.
SDL_Surface* loadBounded(const std::string& path, int maxWidth, int maxHeight,
                         std::string& refused) {
    refused = checkPictureFile(path, maxWidth, maxHeight);
    return refused.empty() ? IMG_Load(path.c_str()) : nullptr;
}

}  // namespace

// The prefetched pictures and the worker threads that decode them. The workers are made on
// the first prefetch and live as long as the program (so does the cache); they wait for jobs.
// The pictures named last are decoded first: a screen names what it needs next.
struct TextureCache::Prefetch {
    // Where to look, as the file lookup stood when the pictures were named.
    struct Lookup {
        std::string root;
        std::vector<std::string> searchPaths;
        unsigned generation = 0;
    };
    struct Job {
        std::string name;
        std::shared_ptr<const Lookup> lookup;
        std::string path;     // found by the worker; empty when found nowhere
        std::string refused;  // why the picture found was not decoded (PictureHeader.h)
        SDL_Surface* surface = nullptr;
        bool started = false;
        bool done = false;
    };
    std::mutex mutex;
    std::condition_variable wake;            // workers: a job is waiting
    std::condition_variable finished;        // the main thread: a job is done
    std::vector<std::unique_ptr<Job>> jobs;  // not taken yet
    std::deque<Job*> waiting;                // jobs no worker took, next first
    size_t running = 0;                      // jobs being decoded
    std::vector<std::thread> workers;
    std::vector<Uint32> rendererFormats;            // what textures can be made in; empty: unknown
    int maxTextureWidth = 0, maxTextureHeight = 0;  // 0: no limit known

    void work() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !waiting.empty(); });
            Job* job = waiting.front();
            waiting.pop_front();
            job->started = true;
            ++running;
            const std::string name = job->name;
            const std::shared_ptr<const Lookup> lookup = job->lookup;
            const std::vector<Uint32> formats = rendererFormats;
            const int maxWidth = maxTextureWidth, maxHeight = maxTextureHeight;
            lock.unlock();
            std::string path = FileUtils::searchFor(name, lookup->root, lookup->searchPaths);
            std::string refused;
            SDL_Surface* surface =
                path.empty() ? nullptr : loadBounded(path, maxWidth, maxHeight, refused);
            // In the texture's own format, the upload on the main thread is a plain copy.
            const Uint32 format = surface ? textureFormatFor(formats, surface->format->format)
                                          : Uint32(SDL_PIXELFORMAT_UNKNOWN);
            if (surface && format != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != format &&
                !surface->format->palette && !SDL_HasColorKey(surface)) {
                if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
                    SDL_FreeSurface(surface);
                    surface = converted;
                }
            }
            lock.lock();
            job->path = std::move(path);
            job->refused = std::move(refused);
            job->surface = surface;
            job->done = true;
            --running;
            finished.notify_all();
        }
    }
    // Drops every job: the waiting ones at once, the running ones when their decode ends.
    void clear() {
        std::unique_lock<std::mutex> lock(mutex);
        waiting.clear();
        finished.wait(lock, [this] { return running == 0; });
        for (auto& job : jobs)
            if (job->surface)
                SDL_FreeSurface(job->surface);
        jobs.clear();
    }
};

TextureCache::TextureCache() : prefetch_(std::make_unique<Prefetch>()) {}

TextureCache::~TextureCache() = default;

void TextureCache::prefetch(const std::vector<std::string>& files) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: each picture is decoded when first shown.
    (void)files;
    return;
#endif
    if (decodeOnDraw_)
        return;
    initImageOnce();
    Prefetch& p = *prefetch_;
    FileUtils* fileUtils = FileUtils::getInstance();
    auto lookup = std::make_shared<Prefetch::Lookup>();
    lookup->root = fileUtils->getResourceRoot();
    lookup->searchPaths = fileUtils->getSearchPaths();
    lookup->generation = fileUtils->getLookupGeneration();
    std::vector<std::unique_ptr<Prefetch::Job>> added;
    for (const std::string& name : files) {
        if (name.empty() || textures_.count(name))
            continue;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            for (const auto& job : p.jobs)
                known = known || job->name == name;
        }
        for (const auto& job : added)
            known = known || job->name == name;
        if (known)
            continue;
        // Looked up by the decoder: the search is most of the cost of naming a picture.
        auto job = std::make_unique<Prefetch::Job>();
        job->name = name;
        job->lookup = lookup;
        added.push_back(std::move(job));
    }
    if (added.empty())
        return;
    std::lock_guard<std::mutex> lock(p.mutex);
    p.rendererFormats.clear();
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        p.rendererFormats.assign(info.texture_formats,
                                 info.texture_formats + info.num_texture_formats);
    maxTextureOf(renderer_, p.maxTextureWidth, p.maxTextureHeight);
    // Ahead of the jobs already waiting, in the order given.
    for (auto it = added.rbegin(); it != added.rend(); ++it)
        p.waiting.push_front(it->get());
    for (auto& job : added)
        p.jobs.push_back(std::move(job));
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const size_t wanted = std::min<size_t>(cores - 1, 8);
    if (p.workers.empty())
        limitAllocatorArenas();
    while (p.workers.size() < wanted)
        p.workers.emplace_back([&p] { p.work(); });
    p.wake.notify_all();
}

SDL_Surface* TextureCache::takePrefetched(std::string_view name, std::string& path, bool& found,
                                          std::string& refused) {
    found = false;
    Prefetch& p = *prefetch_;
    std::unique_lock<std::mutex> lock(p.mutex);
    for (size_t i = 0; i < p.jobs.size(); ++i) {
        Prefetch::Job* job = p.jobs[i].get();
        if (job->name != name)
            continue;
        SDL_Surface* surface = nullptr;
        if (!job->started) {
            // Not started: looked up and decoded by the caller rather than waited for.
            p.waiting.erase(std::find(p.waiting.begin(), p.waiting.end(), job));
        } else {
            p.finished.wait(lock, [job] { return job->done; });
            if (job->lookup->generation == FileUtils::getInstance()->getLookupGeneration()) {
                surface = job->surface;
                path = job->path;
                refused = job->refused;
                found = true;
            } else if (job->surface) {
                SDL_FreeSurface(job->surface);  // the lookup changed since: the caller looks again
            }
        }
        p.jobs.erase(p.jobs.begin() + ptrdiff_t(i));
        return surface;
    }
    return nullptr;
}

void TextureCache::dropPrefetched() {
    prefetch_->clear();
}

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
    std::string path;
    std::string refused;
    SDL_Surface* surface = nullptr;
    if (!file.empty()) {
        bool looked = false;
        surface = takePrefetched(file, path, looked, refused);
        if (looked)
            FileUtils::getInstance()->rememberFullPath(file, path);
        else
            path = FileUtils::getInstance()->fullPathForFilename(file);
        if (!surface && !path.empty() && refused.empty()) {
            int maxWidth = 0, maxHeight = 0;
            maxTextureOf(renderer_, maxWidth, maxHeight);
            PictureSize size;
            if (decodeOnDraw_) {
                if (readPictureSize(path, size, refused))
                    refused = pictureRefusal(size, maxWidth, maxHeight);
                if (refused.empty()) {
                    Texture2D* texture =
                        Texture2D::createDeferred(path, size.width, size.height, file);
                    texture->retain();
                    textures_[file] = texture;
                    return texture;
                }
            } else {
                surface = loadBounded(path, maxWidth, maxHeight, refused);
            }
        }
    }
    bool placeholder = false;
    if (!surface) {
        if (reported_.insert(file).second) {
            if (path.empty())
                std::fprintf(stderr, "picture not found: \"%s\" (showing a placeholder)\n",
                             file.c_str());
            else if (!refused.empty())
                std::fprintf(stderr, "picture \"%s\" is not loaded: %s (showing a placeholder)\n",
                             path.c_str(), refused.c_str());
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
    dropPrefetched();
    removeUnusedLoadedTextures();
}

void TextureCache::removeUnusedLoadedTextures() {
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
    dropPrefetched();
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [name, texture] : all)
        texture->release();
}

}  // namespace engine
