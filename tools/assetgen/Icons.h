// Small icons (coin, gem, bolt, snowflake, boot, heart) and the whole-picture helpers
// (scenes, message boxes) that several screen families draw with, plus their shared palette.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog.h"

namespace assetgen {

// Button and ribbon colours of the interface.
inline constexpr uint32_t kGreen = 0x4cbb3c, kBlue = 0x3a86e0, kRed = 0xe04a3a, kOrange = 0xf09a20,
                          kPurple = 0x9050d0, kGrey = 0x8a8a9a, kTeal = 0x20a8a0;

// A gold coin of radius r; squash < 1 narrows it to show it turning.
void coin(cairo_t* cr, double cx, double cy, double r, double squash = 1.0);
void gem(cairo_t* cr, double cx, double cy, double r, Rgb c);
// The light magic; s scales its 40-pixel height.
void bolt(cairo_t* cr, double cx, double cy, double s);
// The ice magic.
void snowflake(cairo_t* cr, double cx, double cy, double r);
// The speed magic; s scales it.
void boot(cairo_t* cr, double cx, double cy, double s);
void heart(cairo_t* cr, double cx, double cy, double r);

// A 960 x 640 scene picture with a title banner; a name with "_kr" gets Korean lettering.
void scene(Catalog& c, const std::string& dir, const std::string& name, uint32_t top,
           uint32_t bottom, const std::string& title, uint64_t seed);
// A message panel w x h, centred on a dimmed 960 x 640 overlay when fullScreen.
void messageBox(Catalog& c, const std::string& dir, const std::string& name, int w, int h,
                const std::string& title, const std::string& body, bool fullScreen);

}  // namespace assetgen
