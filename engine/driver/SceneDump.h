#pragma once
// The scene dump: {"stack": [layer class of each scene, bottom to top], "nodes": [...]} with
// one object per node of the running scene in drawing order: path, type, class, name, tag,
// picture, text, x, y, anchorX, anchorY, width, height, rotation, scaleX, scaleY, opacity,
// visible, z.

#include <string>

namespace engine {

std::string dumpSceneJson();

}  // namespace engine
