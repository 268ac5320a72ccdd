/*
 * Converts frame pixels to design units by dividing out a separate stretch factor per axis: with a
 * 1920x1280 frame over 960x640, pixel (200, 100) becomes (100, 50).
 */
#include "engine/core/View.h"

#include "engine/core/Director.h"

namespace engine {

Vec2 View::getScale() const {
    const Size frame = getFrameSize();
    const Size design = Director::getInstance()->getWinSize();
    if (design.width <= 0.f || design.height <= 0.f)
        return {1.f, 1.f};
    return {frame.width / design.width, frame.height / design.height};
}

Vec2 View::frameToView(Vec2 pixel) const {
    const Vec2 scale = getScale();
    return {scale.x > 0.f ? pixel.x / scale.x : pixel.x,
            scale.y > 0.f ? pixel.y / scale.y : pixel.y};
}

}  // namespace engine
