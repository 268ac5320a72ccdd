#include "battle/ComboSprite.h"

#include <charconv>
#include <cstring>
#include <string>

#include "app/UiFactory.h"
#include "battle/GameLayer.h"
#include "battle/SpriteCreate.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/NodePool.h"
#include "engine/render/Label.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
// What a kept picture is made with; create() shows its own file on it.
constexpr char kComboPicture[] = "combo_bg-hd_7.png";

// A picture shows for two seconds; a busy battle has a few dozen at once.
engine::NodePool<ComboSprite>& pool() {
    static auto* kept = new engine::NodePool<ComboSprite>(48);
    return *kept;
}
}  // namespace

ComboSprite* ComboSprite::create(std::string_view file) {
    ComboSprite* view = pool().take();
    if (!view)
        return createSpriteWithFile<ComboSprite>(std::string(file));
    // As initWithFile: the whole picture (a missing one shows the placeholder).
    view->resetForReuse();
    view->battle = nullptr;
    if (!file.empty())
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file)) {
            view->setTexture(texture);
            view->setTextureRect(
                {0.f, 0.f, float(texture->getPixelsWide()), float(texture->getPixelsHigh())});
        }
    return view;
}

void ComboSprite::recycle(ComboSprite* view) {
    if (!view)
        return;
    const engine::RefPtr<ComboSprite> keep = view;
    view->removeFromParent();
    if (!view->getParent())
        pool().give(view);
}

void ComboSprite::stock(size_t count) {
    while (pool().size() < count) {
        ComboSprite* view = createSpriteWithFile<ComboSprite>(kComboPicture);
        if (!view)
            return;
        view->makeParts("0 combo");
        if (!pool().give(view))
            return;
    }
}

void ComboSprite::animate(int count, GameLayer* screen) {
    battle = screen;
    // Written by hand: a combo comes with every hit of a busy battle.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text - 8, count);
    std::memcpy(written.ptr, " combo", 7);
    makeParts(text);
    runAction(popUp.get());
}

void ComboSprite::makeParts(const char* text) {
    if (label && label->getParent() == this) {
        label->setString(std::string_view(text));
    } else {
        label = UiLabel(text, "font1.fnt", 0.f, {0.5f, 0.5f}, {124.f, 50.f}, 1, this, 1, true);
        label->setScale(1.2f);
    }
    // A pop-up still running (animate called twice) gets a motion of its own.
    if (!popUp || popUp->getTarget()) {
        popUp = engine::Sequence::create({
            engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.f)),
            engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.f)),
            engine::FadeOut::create(1.f),
            engine::CallFunc::create([this] { remove(); }),
        });
    }
}

void ComboSprite::remove() {
    if (battle)
        battle->removeComboView(this);
    else
        removeFromParent();
}
