#pragma once
// The check every screen must pass, run on the running screen of a headless driver:
// - every label lies inside the canvas and inside the picture it stands on (its panel, box or
//   sign: the topmost picture that is solid under the middle of its text);
// - every label reads against what is drawn beneath it: a contrast of at least 3:1, measured
//   from rendered frames (with and without the labels), where the text's fill or its outline
//   may carry the contrast;
// - no label is hidden under something drawn above it, and no character lacks a glyph;
// - behind an open box's veil (a picture over the whole canvas, nowhere clear and see-through
//   over most of it) lies a screen to be seen dimmed, not read: its labels are held only to
//   the canvas and their glyphs; what is drawn after the veil is held to everything above;
// - no two touch targets of the screen overlap;
// - no picture is the placeholder of a missing one.
// Every fault names the screen, the node and what is wrong.
//
// The test programs run it on their own whenever a screen comes on top and before every
// screenshot (support/program/ScreenCheckHook.cpp); a test that builds a faulty screen on
// purpose holds a screencheck::Pause.

#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {
class Driver;
}

namespace screencheck {

inline constexpr double kMinContrast = 3.0;

struct Fault {
    std::string screen;  // the class of the running screen's layer
    std::string node;    // type, name, text and path of the node at fault
    std::string what;
};
std::string describe(const Fault& fault);

// Every check on the driver's running screen.
std::vector<Fault> check(engine::Driver& driver);

// The contrast ratio of two colours (1 to 21), by their relative luminance.
double contrast(engine::Color4B a, engine::Color4B b);

// While one lives, the test programs do not check screens on their own.
class Pause {
public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
};
bool paused();

}  // namespace screencheck
