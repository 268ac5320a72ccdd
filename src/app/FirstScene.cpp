// ---------------------------------------------------------------------------------------------
// The first scene of a launch. Until the splash screen is built this is an empty scene whose
// only child is a plain layer. The splash replaces the body of createFirstScene() and nothing
// else.
// ---------------------------------------------------------------------------------------------

#include "app/FirstScene.h"

#include "engine/core/Scene.h"

engine::Scene* createFirstScene() {
    engine::Scene* scene = engine::Scene::create();
    if (engine::Layer* layer = engine::Layer::create())
        scene->addChild(layer);
    return scene;
}
