#pragma once
// The scene dump: {"stack": [layer class of each scene, bottom to top], "nodes": [...]} with
// one object per node of the running scene in drawing order: path, type, class, name, tag,
// picture, text, x, y, anchorX, anchorY, width, height, rotation, scaleX, scaleY, opacity,
// visible, z. While something is shown over every screen (the game's message box), an
// "overlay" array holds its nodes the same way.

#include <string>

namespace engine {

std::string dumpSceneJson();

}  // namespace engine
