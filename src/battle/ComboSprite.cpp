#include "battle/ComboSprite.h"

#include "app/UiFactory.h"
#include "battle/GameLayer.h"
#include "battle/SpriteCreate.h"
#include "data/PList.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Label.h"

ComboSprite* ComboSprite::create(const std::string& file) {
    return createSpriteWithFile<ComboSprite>(file);
}

void ComboSprite::animate(int count, GameLayer* screen) {
    battle = screen;
    label = UiLabel(format_string("%d combo", count), "font1.fnt", 0.f, {0.5f, 0.5f}, {124.f, 50.f},
                    1, this, 1, true);
    label->setScale(1.2f);
    runAction(engine::Sequence::create({
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.f)),
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.f)),
        engine::FadeOut::create(1.f),
        engine::CallFunc::create([this] { remove(); }),
    }));
}

void ComboSprite::remove() {
    if (battle)
        battle->removeComboView(this);
    else
        removeFromParent();
}
