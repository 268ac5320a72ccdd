/*
 * Defines five catalog functions with empty bodies that add nothing.
 */
#include "Catalog.h"
namespace assetgen {
void addFlags(Catalog&) {}
void addBitmapFonts(Catalog&) {}
void addSounds(Catalog&) {}
void addParticles(Catalog&) {}
void addOutlineFont(Catalog&) {}
}  // namespace assetgen
