// The layout half of Util2; the text helpers live with the plist store.

#include "app/Util2.h"

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"

// At 1 these factors leave the touch location unchanged in hitTestPoint().
float Util2::scaleX_reverse = 1.0f;
float Util2::scaleY_reverse = 1.0f;
int Util2::frameWidth_ = 0;
int Util2::frameHeight_ = 0;

void Util2::setDefinition() {
    g_nMargin_x = 0;
    g_nMargin_y = 0;
    // Without a view the recorded frame size keeps its earlier value, 0 at the start, so the view
    // must exist before this call for the size to be real.
    if (engine::View* view = engine::Director::getInstance()->getView()) {
        const engine::Size frame = view->getFrameSize();
        frameWidth_ = static_cast<int>(frame.width);
        frameHeight_ = static_cast<int>(frame.height);
    }
}

int Util2::frameWidth() {
    return frameWidth_;
}

int Util2::frameHeight() {
    return frameHeight_;
}

void Util2::setScaleNode(engine::Node* node) {
    (void)node;
}
