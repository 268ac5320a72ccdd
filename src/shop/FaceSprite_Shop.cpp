/*
 * Builds a shop icon in two steps: create() makes the bare frame, and setData() adds the face, the
 * texts and the price from a record split at "/". pressIcon() and releaseIcon() dim and restore
 * the face, and do nothing before there is one.
 */
#include "shop/FaceSprite_Shop.h"

#include <algorithm>

#include "app/UiFactory.h"
#include "app/Util2.h"
#include "data/PList.h"
#include "engine/render/Label.h"

namespace {
constexpr uint8_t kPressedOpacity = 110;
constexpr uint8_t kFullOpacity = 255;
constexpr float kLabelScale = 0.9f;

// The texts of the icon, relative to its lower-left corner.
constexpr engine::Vec2 kStatA{94, 36};
constexpr engine::Vec2 kStatB{94, 14};
constexpr engine::Vec2 kLevel{48, 66};
constexpr engine::Vec2 kPriceTag{2, -40};
constexpr engine::Vec2 kPriceText{60, -34};

engine::Label* iconLabel(const std::string& text, const char* font, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Node* parent, int z) {
    engine::Label* label = UiLabel(text, font, 0.f, anchor, position, 1, parent, z, true);
    if (label)
        label->setScale(kLabelScale);
    return label;
}
}  // namespace

// Returns null when the frame picture cannot be loaded. The icon is autoreleased, so the caller
// has to give it a parent or retain it.
FaceSprite_Shop* FaceSprite_Shop::create() {
    auto* icon = new FaceSprite_Shop();
    if (!icon->initWithFile("face_icon-hd.png")) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    icon->setAnchorPoint({0.f, 0.f});
    return icon;
}

// Call it once per icon, since it adds children and removes none.
void FaceSprite_Shop::setData(const std::string& text) {
    hasRecord_ = true;
    record = text;
    fields = Util2::split(record, "/", true);
    // A short record reads its missing fields as "0".
    fields.resize(std::max<size_t>(fields.size(), 8), "0");
    // From "1_2/30/0/12/500" the icon takes face_1_2-hd.png, shows 30 above 12, and puts 500 on
    // the price tag.
    heroId = fields[0];
    face = UiSprite(format_string("face_%s-hd.png", heroId.c_str()), {0.f, 0.f}, {0.f, 0.f}, 1,
                    this, 1, true);
    price = fields[4];
    iconLabel(fields[1], "font3.fnt", {0.5f, 0.5f}, kStatA, this, 1);
    iconLabel(fields[3], "font3.fnt", {0.5f, 0.5f}, kStatB, this, 1);
    iconLabel("Lv.1", "font1.fnt", {0.5f, 0.5f}, kLevel, this, 1);
    UiSprite("shop_price-hd.png", {0.f, 0.f}, kPriceTag, 1, this, 1, true);
    iconLabel(price, "font3.fnt", {0.f, 0.f}, kPriceText, this, 2)->setName("price");
    state = "in";
}

void FaceSprite_Shop::pressIcon() {
    if (face)
        face->setOpacity(kPressedOpacity);
}

void FaceSprite_Shop::releaseIcon() {
    if (face)
        face->setOpacity(kFullOpacity);
}
