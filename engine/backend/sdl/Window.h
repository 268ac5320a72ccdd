#pragma once
// The desktop view: an SDL window titled "Vardelune" (resizable, 960x640 unless told, optionally
// fullscreen) with an SDL renderer, accelerated when the machine has one, software otherwise.
// The canvas is stretched onto the whole drawable area (exact fit).

#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/core/View.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Renderer;

// A window's size and place on the desktop (window coordinates), outside fullscreen.
struct WindowGeometry {
    int width = 960, height = 640;
    bool positioned = false;  // false: centred on the screen
    int x = 0, y = 0;
};

struct WindowOptions {
    int width = 960, height = 640;
    // Where the window goes; a place no display shows (a screen that is gone) is ignored.
    bool positioned = false;
    int x = 0, y = 0;
    bool fullscreen = false;
    // Wait for the display's refresh on present; the frame loop keeps the fixed logic step.
    bool vsync = true;
    // Skip the accelerated renderers (machines with broken drivers, tests).
    bool forceSoftware = false;
};

class Window : public View {
public:
    explicit Window(WindowOptions options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when SDL could not open a window or any renderer (the reason is on stderr).
    bool isValid() const { return window_ != nullptr && sdl_ != nullptr; }
    // The drawable size in pixels (larger than the window size on high-density screens).
    Size getFrameSize() const override;
    SDL_Window* getSDLWindow() const { return window_; }
    SDL_Renderer* getSDLRenderer() const { return sdl_; }
    bool isAccelerated() const { return accelerated_; }
    // The engine renderer for this window; its output size follows the drawable size.
    Renderer& renderer();

    bool isFullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }
    // The size and place the window has outside fullscreen: as it is now, or, while fullscreen,
    // what it comes back to.
    WindowGeometry windowedGeometry() const;
    // The smallest window the player can make, in window coordinates.
    static constexpr int kMinWidth = 240, kMinHeight = 160;

    // The picture the desktop shows for the window (a PNG); a missing file leaves SDL's own.
    void setIcon(const std::string& pngPath);

    // Shows the frame drawn since the last present.
    void present();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    bool accelerated_ = false;
    WindowGeometry beforeFullscreen_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
