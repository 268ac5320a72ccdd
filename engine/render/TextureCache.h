#pragma once
// Pictures by file name, found through the file lookup. A missing or broken picture gives a
// visible placeholder (logged once per name), never a crash; so does one whose header claims
// more pixels than the renderer or the memory of a picture allow (PictureHeader.h), which is
// never decoded.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // The renderer textures are created on; set by the backend before anything loads.
    void setRenderer(SDL_Renderer* renderer);
    SDL_Renderer* getRenderer() const { return renderer_; }
    // A view calls this before destroying its SDL renderer: every texture made on it (cached
    // or held by nodes) lets go of its SDL texture, and the cache empties.
    void rendererDestroyed(SDL_Renderer* renderer);

    // Off (the window and the browser): a picture is decoded when it is asked for, or ahead by
    // prefetch(). On (headless runs, which draw only for a screenshot): its size is read from
    // its header and its pixels are decoded on its first draw; prefetch() does nothing.
    void setDecodeOnDraw(bool on) { decodeOnDraw_ = on; }
    bool decodesOnDraw() const { return decodeOnDraw_; }
    // A picture already loaded is found without making a string.
    Texture2D* addImage(std::string_view file);
    // A texture made from a surface the caller built (labels, fonts); cached under `key`.
    // The caller keeps the surface.
    Texture2D* addSurface(SDL_Surface* surface, const std::string& key);
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    // Decodes pictures on worker threads ahead of their first use: addImage() of a name given
    // here takes the decoded picture (waiting for it when its decode still runs) instead of
    // decoding it itself, so a screen that names what it will show while it is being built
    // loads it in parallel. Names already loaded, or found nowhere, are skipped (addImage
    // reports them as usual).
    void prefetch(const std::vector<std::string>& files);

    // Drops the pictures nothing else holds (and prefetched ones nobody took).
    void removeUnusedTextures();
    // The same, but prefetched pictures stay for the screen that named them.
    void removeUnusedLoadedTextures();
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // A 64x64 magenta and black checker, the stand-in for a picture that cannot be loaded.
    static SDL_Surface* makePlaceholderSurface();

private:
    friend class Texture2D;
    TextureCache();
    ~TextureCache();
    // The decoded picture prefetched for `name`, or null when none was; waits for its decode.
    // `found` tells whether the decoder looked the name up (under the current lookup order),
    // and `path` is then what it found (empty: nowhere).
    // `refused` tells why the decoder did not decode what it found (PictureHeader.h).
    SDL_Surface* takePrefetched(std::string_view name, std::string& path, bool& found,
                                std::string& refused);
    void dropPrefetched();
    struct Prefetch;
    std::unique_ptr<Prefetch> prefetch_;
    SDL_Renderer* renderer_ = nullptr;
    bool decodeOnDraw_ = false;
    std::map<std::string, Texture2D*, std::less<>> textures_;  // retained
    std::set<Texture2D*> live_;                                // every texture alive, cached or not
    std::set<std::string> reported_;                           // names already logged as missing
};

}  // namespace engine
