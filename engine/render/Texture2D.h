#pragma once
// A picture loaded onto the renderer. Knows its file and size in pixels (= design units).
// A picture decoded before any renderer exists keeps its pixels and goes onto the renderer the
// first time it is drawn, so content sizes are right even in runs that never draw. A deferred
// picture knows only its file and the size its header gives; it is decoded on its first draw.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture2D : public Ref {
public:
    // Takes over `texture`; `file` is the name the game asked for (shown by the scene dump).
    static Texture2D* create(SDL_Texture* texture, int width, int height, const std::string& file);
    // Copies `surface` (the caller keeps it); made on `renderer` now, or on the first draw when
    // `renderer` is null. Answers nullptr for a null surface.
    static Texture2D* createFromSurface(SDL_Surface* surface, const std::string& file,
                                        SDL_Renderer* renderer);
    // A picture of `width` x `height` (read from its header) decoded from `path` when it is
    // first drawn: a run that never draws it never holds its pixels.
    static Texture2D* createDeferred(const std::string& path, int width, int height,
                                     const std::string& file);
    ~Texture2D() override;
    SDL_Texture* sdl() const { return texture_; }
    // The SDL texture on `renderer`, made from the kept pixels if needed; nullptr when the
    // texture belongs to another renderer or its renderer is gone.
    SDL_Texture* prepare(SDL_Renderer* renderer);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getFileName() const { return file_; }
    // True for the stand-in of a picture that could not be found or decoded (a deferred one
    // that cannot be decoded turns into it on its first draw).
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }
    // Stretched pictures are smoothed where the renderer does it cheaply (GPU); off keeps
    // nearest-pixel sampling everywhere.
    void setSmooth(bool on);
    bool isSmooth() const { return smooth_; }
    // Large pictures are cut into tiles of kTile x kTile pixels (the last row and column
    // smaller), each see-through, opaque or mixed; empty for a small picture or one without
    // an alpha channel. The software renderer copies opaque tiles instead of blending them
    // and skips the see-through ones: a full-screen backdrop with a clear band costs a
    // fraction of its blend.
    enum class Tile : uint8_t { Clear, Opaque, Mixed };
    static constexpr int kTile = 64;
    const std::vector<Tile>& tiles() const { return tiles_; }
    int tileColumns() const { return tileColumns_; }
    // Classifies the tiles of `surface`, the picture's pixels (tests call it on their own).
    void classifyTiles(SDL_Surface* surface);

    // Called when `renderer` is about to be destroyed: its SDL textures die with it.
    void dropRenderer(SDL_Renderer* renderer);
    SDL_Renderer* getOwnerRenderer() const { return owner_; }

private:
    Texture2D();
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* pending_ = nullptr;  // pixels waiting for a renderer
    std::string source_;              // the file a deferred picture is decoded from
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string file_;
    std::vector<Tile> tiles_;
    int tileColumns_ = 0;
    bool placeholder_ = false;
    bool smooth_ = true;
};

}  // namespace engine
