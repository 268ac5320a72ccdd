// The quest screen's two tab backgrounds: the tabs, the balance icons and one row per quest
// with what it asks and what it pays (the screen prints only the progress and the buttons).
#pragma once

#include "Catalog.h"

namespace assetgen {

// tab 0: daily, 1: one-time; 960 x 640, transparent where the screen's background shows.
void drawQuestTab(cairo_t* cr, const Art& art, int tab, bool korean);

}  // namespace assetgen
