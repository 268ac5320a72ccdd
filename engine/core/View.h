#pragma once
// The drawing view: the window (or offscreen surface) the canvas is stretched onto with
// exact fit. Backends implement it.

#include "engine/core/Types.h"

namespace engine {

class View {
public:
    virtual ~View() = default;
    // Size of the drawing surface in pixels.
    virtual Size getFrameSize() const = 0;
    // The design canvas is stretched to the frame in both directions (exact fit).
    Vec2 getScale() const;
    // Pixel position in the frame (origin top-left) to view coordinates in design units
    // (origin top-left).
    Vec2 frameToView(Vec2 pixel) const;
};

}  // namespace engine
