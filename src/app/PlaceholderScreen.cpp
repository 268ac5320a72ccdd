/*
 * Builds a scene with a single layer that shows the destination's name and waits for the back key.
 * scene() creates the layer, initWithDestination() fills it and registers its handlers through
 * addScreenEvents(), and the key handler changes the director's scene stack.
 */
#include "app/PlaceholderScreen.h"

#include "app/Screen.h"
#include "app/UiFactory.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/render/Label.h"

engine::Scene* PlaceholderScreen::scene(const std::string& destination, Parent parent) {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new PlaceholderScreen();
    if (!layer->initWithDestination(destination, parent)) {
        // The layer has not been autoreleased yet, so it is deleted directly; the caller still
        // gets a valid scene, only an empty one.
        delete layer;
        return scene;
    }
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

bool PlaceholderScreen::initWithDestination(const std::string& destination, Parent parent) {
    if (!Layer::init())
        return false;
    destination_ = destination;
    parent_ = parent;
    // Dark ink: the screen shows the game's light clear colour.
    UiLabel(destination, "NotoSansKR-Medium.otf", 48.f, engine::Color3B{42, 32, 56}, {0.5f, 0.5f},
            {480.f, 320.f}, 0, this, 0, true)
        ->setName("destination");
    // Touches are swallowed so the screen below stays inert; the back key leaves.
    addScreenEvents(
        this, [](engine::Touch*, engine::Event*) { return true; },
        [](engine::Touch*, engine::Event*) {}, [](engine::Touch*, engine::Event*) {},
        [this](engine::KeyCode key, engine::Event*) {
            if (key != engine::KeyCode::BACK || leaving_)
                return;
            leaving_ = true;
            auto* director = engine::Director::getInstance();
            // Popping before pushing lets the new parent take this scene's place, so the stack
            // does not grow.
            director->popScene();
            if (parent_)
                director->pushScene(parent_());
        });
    return true;
}
