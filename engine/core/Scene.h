#pragma once
// A scene is the root of one screen's tree; a layer is a full-canvas node that screens derive
// from. Both are 960x640 with their lower-left corner at the origin.

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

    // A scene that covers the one below only in part (a panel over a frozen battle): the
    // director draws the scene below first, so it shows through.
    void setShowsSceneBelow(bool on) { showsSceneBelow_ = on; }
    bool showsSceneBelow() const { return showsSceneBelow_; }

private:
    bool showsSceneBelow_ = false;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

}  // namespace engine
