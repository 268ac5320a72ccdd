// A soldier's card of 140 x 140 drawn around the labels the screens write on it (from its
// lower-left corner): the level at (48..52, 66), the order at (74, 84), the two stats at
// (94, 36) and (94, 14). The frame gives each label a plate and the portrait its own window.
#pragma once

#include "Catalog.h"

namespace assetgen {

// The empty card: its frame and the portrait window (an empty or locked slot shows it).
void drawCardFrame(cairo_t* cr);
// What the face picture laid over the frame carries: the portrait in its window, the level
// plate and the stat plate with the stat icons.
void drawCardPortrait(cairo_t* cr, int type, int grade);

}  // namespace assetgen
