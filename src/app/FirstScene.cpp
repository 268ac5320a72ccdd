// The first scene of a launch: the splash, which stays at the bottom of the stack for the
// whole run.

#include "app/FirstScene.h"

#include "data/TitleLayer.h"

engine::Scene* createFirstScene() {
    return TitleLayer::scene();
}
