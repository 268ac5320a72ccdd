// Soldier figures: the 19 soldier types of grade 1 and the grade-2 heroes, as standing
// figures, animation sheets, inn faces and ranking faces.
#pragma once

#include <string>
#include <vector>

#include "Draw.h"

namespace assetgen {

// Every hero id the game can hand out: "T_1" for T = 1..19 and the shop's grade-2 heroes.
std::vector<std::string> heroIds();

struct SoldierPose {
    double legSwing = 0;  // -1..1, front leg forward when positive
    double armSwing = 0;  // -1..1
    double bob = 0;       // vertical lift in figure units
    double cheer = 0;     // 0..1 arms and weapon raised
    double mouthOpen = 0;
};

// Draws a soldier facing right with its feet at (cx, feetY); scale 1 is about 120 px tall.
void drawSoldier(cairo_t* cr, int type, int grade, double cx, double feetY, double scale,
                 const SoldierPose& pose);
// A head-and-shoulders portrait centred on (cx, cy).
void drawSoldierBust(cairo_t* cr, int type, int grade, double cx, double cy, double scale);

}  // namespace assetgen
