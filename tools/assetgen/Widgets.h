// Shared pieces of the interface pictures: buttons with words, panels, full-screen scenes.
#pragma once

#include <string>

#include "Catalog.h"

namespace assetgen {

struct Words {
    std::string text;
    bool korean = false;
};

// A rounded glossy button w x h with its word, in the given colour.
void drawButton(cairo_t* cr, const Art& art, int w, int h, Rgb colour, const Words& words,
                bool pressed = false);
// A framed parchment panel filling (x, y, w, h) with an optional title ribbon.
void drawPanel(cairo_t* cr, const Art& art, double x, double y, double w, double h,
               const Words& title, Rgb ribbon);
// A full 960 x 640 scene: sky, hills and a title banner at the top.
void drawScene(cairo_t* cr, const Art& art, uint32_t top, uint32_t bottom, const Words& title,
               uint64_t seed);
// Wrapped body text inside a box, centred line by line.
void drawParagraph(cairo_t* cr, const Art& art, const Words& words, double cx, double top,
                   double width, double size, Rgb colour);

void button(Catalog& c, const std::string& dir, const std::string& name, int w, int h,
            uint32_t colour, const std::string& word, bool pressed = false);

}  // namespace assetgen
