// The menus' own drawing pieces: one backdrop per family of screens, the stat icons every card
// uses, small label plates and the one notice box style of the shops.
#pragma once

#include <string>

#include "Catalog.h"

namespace assetgen {

// Families of menu screens, each with its own place: the village hub, the map table, the shop
// interior, the notice board, the evening arena, the study (options, guide) and the night sky.
enum class Backdrop { Village, MapTable, ShopHall, NoticeBoard, Arena, Study, Night };

// A full 960 x 640 backdrop lit from the upper left.
void drawBackdrop(cairo_t* cr, Backdrop kind, uint64_t seed);
// A backdrop with a title banner at the top (no banner for an empty title).
void drawBackdropScene(cairo_t* cr, const Art& art, Backdrop kind, const std::string& title,
                       bool korean, uint64_t seed);
void backdropScene(Catalog& c, const std::string& dir, const std::string& name, Backdrop kind,
                   const std::string& title, uint64_t seed);

// The two stats of a soldier: power is a crossed sword, speed a winged boot.
void powerIcon(cairo_t* cr, double cx, double cy, double r);
void speedIcon(cairo_t* cr, double cx, double cy, double r);

// A small engraved tag with a word, centred on (cx, cy): names what a label beside it shows.
void tagPlate(cairo_t* cr, const Art& art, const std::string& word, double cx, double cy, double w,
              bool korean = false);
// A dark inset well (x, y, w, h) for a number the screen writes.
void numberWell(cairo_t* cr, double x, double y, double w, double h);

// The shops' one notice style over the dimmed screen: a panel (x, y, w, h; top-left origin)
// with a red ribbon, its words in (wordsCx, wordsTop, wordsW) and, when icon is not 0, a
// crossed-out coin (1) or gem (2) centred on (iconX, iconY).
struct Notice {
    double x, y, w, h;
    std::string title;
    std::string words;
    double wordsCx, wordsTop, wordsW;
    int icon;
    double iconX, iconY;
};
void drawNotice(cairo_t* cr, const Art& art, const Notice& n);

}  // namespace assetgen
