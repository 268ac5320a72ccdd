#pragma once
// The desktop view: an SDL window titled "Vardelune" (resizable, 960x640 unless told, optionally
// fullscreen) with an SDL renderer, accelerated when the machine has a GPU, software otherwise
// (also in place of a GL that rasterises on the processor).
// The game draws its 960x640 canvas with exact fit onto the view's frame; the frame is the
// largest part of the window at the canvas's own 3:2 shape, centred, with black bars on the two
// other sides when the window has another shape. Stretched, the frame is the whole window (the
// phone's fill).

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

// Where the canvas goes inside an area, in that area's units (origin top-left).
struct CanvasRect {
    int x = 0, y = 0, width = 960, height = 640;
    bool operator==(const CanvasRect&) const = default;
};

struct WindowOptions {
    int width = 960, height = 640;
    // Where the window goes; a place no display shows (a screen that is gone) is ignored.
    bool positioned = false;
    int x = 0, y = 0;
    bool fullscreen = false;
    // Fill the whole window, whatever its shape, instead of keeping the canvas's shape.
    bool stretch = false;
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
    // The canvas's part of the drawable area, in pixels (larger than in window coordinates on
    // high-density screens).
    Size getFrameSize() const override;
    // The canvas in an area of w x h: as large as fits at 3:2 and centred, or all of it when
    // stretched. Never empty, never outside the area.
    static CanvasRect fitCanvas(int width, int height, bool stretch);
    // The canvas's place in the window, in window coordinates (where mouse events are).
    CanvasRect canvasInWindow() const;
    bool isStretched() const { return stretch_; }
    SDL_Window* getSDLWindow() const { return window_; }
    SDL_Renderer* getSDLRenderer() const { return sdl_; }
    bool isAccelerated() const { return accelerated_; }
    // The engine renderer for this window; it draws into the canvas's part of the drawable
    // area, whose size it follows.
    Renderer& renderer();
    // Starts a frame: black bars, the canvas cleared to `canvas`; answers the renderer.
    Renderer& beginFrame(Color4B canvas);

    bool isFullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }
    // The size and place the window has outside fullscreen: as it is now, or, while fullscreen,
    // what it comes back to.
    WindowGeometry windowedGeometry() const;
    // The smallest window the player can make, in window coordinates.
    static constexpr int kMinWidth = 240, kMinHeight = 160;

    // Whether an accelerated renderer is worth opening, from what is known before any GL is
    // loaded: a driver named by the player is always tried; on X11, Wayland and KMS/DRM a GPU
    // shows as a device under `devices` (/dev: dri/renderD*, dri/card*, nvidia0), and
    // `alwaysSoftware` (LIBGL_ALWAYS_SOFTWARE) other than empty or "0" forbids one. Without
    // them the only GL is the processor's, whose libraries (LLVM) would stay mapped, tens of
    // megabytes, after it was dropped. Other video drivers (other systems) are tried.
    static bool acceleratedWorthTrying(const char* namedDriver, const char* videoDriver,
                                       const std::string& devices, const char* alwaysSoftware);

    // The picture the desktop shows for the window (a PNG); a missing file leaves SDL's own.
    void setIcon(const std::string& pngPath);

    // Shows the frame drawn since the last present.
    void present();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    bool accelerated_ = false;
    bool stretch_ = false;
    // The canvas's part of the drawable area, in pixels.
    CanvasRect canvasInDrawable() const;
    WindowGeometry beforeFullscreen_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
