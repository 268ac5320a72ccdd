#pragma once
// A plain screen that stands in for one not built yet: it names where the game would go
// ("Guide", "Shop", "Options", ...). The back key leaves it for its parent screen as the real
// screen would (its scene popped and a new parent pushed), or, without a parent, by popping.

#include <string>

#include "engine/core/Scene.h"

namespace engine {
class Label;
}

class PlaceholderScreen : public engine::Layer {
public:
    using Parent = engine::Scene* (*)();
    static engine::Scene* scene(const std::string& destination, Parent parent = nullptr);
    bool initWithDestination(const std::string& destination, Parent parent = nullptr);
    const char* className() const override { return "PlaceholderScreen"; }
    const std::string& destination() const { return destination_; }

private:
    std::string destination_;
    Parent parent_ = nullptr;
    bool leaving_ = false;
};
