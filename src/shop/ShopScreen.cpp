/*
 * Gives the shop screens their shared message box, button sound and return to the hub; the box's
 * two sprites are shown and hidden together through the null-tolerant show.
 */
#include "shop/ShopScreen.h"

#include "app/Navigation.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "menu/EffSound.h"

namespace shop {

void show(engine::Node* node, bool shown) {
    if (node)
        node->setVisible(shown);
}

void playEffect(bool soundOn, const std::string& name) {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}

bool NoMoneyBox::shown() const {
    return box && box->isVisible();
}

void NoMoneyBox::show(bool shown) const {
    shop::show(box, shown);
    shop::show(ok, shown);
}

void NoMoneyBox::pressOk(bool soundOn) const {
    playEffect(soundOn, "btnClick");
    show(false);
}

TouchTarget NoMoneyBox::okTarget() const {
    return cornerRuleTarget(ok);
}

void goBackToShopHub(bool soundOn) {
    playEffect(soundOn, "btnClick");
    auto* director = engine::Director::getInstance();
    engine::Scene* hub = nav::shopHub();
    // With another scene beneath, pop and push swap this one for the hub at the same depth; a lone
    // scene is replaced instead.
    if (director->getSceneCount() > 1) {
        director->popScene();
        director->pushScene(hub);
    } else {
        director->replaceScene(hub);
    }
}

}  // namespace shop
