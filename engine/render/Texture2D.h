#pragma once
// A picture loaded onto the renderer. Knows its file and size in pixels (= design units).

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture2D : public Ref {
public:
    // Takes over `texture`; `file` is the name the game asked for (shown by the scene dump).
    static Texture2D* create(SDL_Texture* texture, int width, int height, const std::string& file);
    ~Texture2D() override;
    SDL_Texture* sdl() const { return texture_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getFileName() const { return file_; }
    // True for the stand-in of a picture that could not be found or decoded.
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }

private:
    Texture2D() = default;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string file_;
    bool placeholder_ = false;
};

}  // namespace engine
