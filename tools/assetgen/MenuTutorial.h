// The tutorial's speech balloons and the glow behind the end screen's hero.
#pragma once

#include <string>

#include "Catalog.h"

namespace assetgen {

// A balloon (x, y, w, h) in picture units with a tail reaching to (tipX, tipY).
struct BubbleShape {
    double x, y, w, h;
    double tipX, tipY;
};

// The balloon with its words wrapped and sized to fit inside it.
void drawTutorialBubble(cairo_t* cr, const Art& art, const BubbleShape& b, const std::string& words,
                        bool korean);
// Soft rays behind a figure centred on (cx, cy).
void starBurst(cairo_t* cr, double cx, double cy);

}  // namespace assetgen
