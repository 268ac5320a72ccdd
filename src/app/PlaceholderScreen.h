#pragma once
// A plain screen that stands in for one not built yet: it names where the game would go
// ("Main menu", "Guide", "Campaign map", ...). The back key leaves it by popping its scene.

#include <string>

#include "engine/core/Scene.h"

namespace engine {
class Label;
}

class PlaceholderScreen : public engine::Layer {
public:
    static engine::Scene* scene(const std::string& destination);
    bool initWithDestination(const std::string& destination);
    const char* className() const override { return "PlaceholderScreen"; }
    const std::string& destination() const { return destination_; }

private:
    std::string destination_;
};
