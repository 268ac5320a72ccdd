// The nine battlefields: each a place of its own, drawn as one 2070-wide panorama that the
// battle shows in two halves (x 0..1040 and 1030..2070), so the halves join without a seam.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

struct Battlefield {
    std::string stem;   // "gameBg1": files stem_1-hd.jpg and stem_2-hd.jpg
    std::string place;  // what the contact sheet calls it
};

const std::vector<Battlefield>& battlefields();
// Draws the part of battlefield `index` that starts at panorama x `offset`.
void drawPanorama(cairo_t* cr, size_t index, double offset, int height);

}  // namespace assetgen
