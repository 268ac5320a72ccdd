#include "data/TitleLayer.h"

#include "app/UiFactory.h"
#include "app/Util2.h"
#include "data/PList.h"
#include "data/Title_Image.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"

engine::Scene* TitleLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (TitleLayer* layer = create())
        scene->addChild(layer);
    return scene;
}

TitleLayer* TitleLayer::create() {
    return engine::makeAutoreleased<TitleLayer>();
}

bool TitleLayer::init() {
    if (!Layer::init())
        return false;
    // The splash is built once per run, before any save: the moment to clear what saves cut
    // short by a crash left behind.
    CleanStaleSaveFiles();
    Util2::setScaleNode(this);
    UiSprite("Default.png", {0.f, 0.f}, {0.f, 0.f}, 0, this, 0, true);
    scheduleOnce([](float) { engine::Director::getInstance()->pushScene(Title_Image::scene()); },
                 kSplashSeconds, "showTitle");
    return true;
}
