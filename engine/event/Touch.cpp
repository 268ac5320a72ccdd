/*
 * Converts the stored view points to canvas coordinates anew on each call, so a result follows the
 * Director's conversion at that moment.
 */
#include "engine/event/Touch.h"

#include "engine/core/Director.h"

namespace engine {

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(view_);
}

Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(prev_);
}

Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(start_);
}

}  // namespace engine
