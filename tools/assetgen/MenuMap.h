// The campaign map's page (a world map with its road and a labelled header) and its level
// points.
#pragma once

#include "Catalog.h"

namespace assetgen {

// The 860 x 520 page; a locked page is the same land under a shadow with a padlock.
void drawMapPage(cairo_t* cr, const Art& art, bool locked);
// A level point of 114 x 106: 0 cleared, 1 current, 2 locked.
void drawLevelPoint(cairo_t* cr, int state);

}  // namespace assetgen
