/*
 * Builds and swaps the child nodes that make up one face icon. setData() parses a record and
 * replaces the children, leaving the state "in"; empty() and useIcon() both turn it to "out". The
 * press methods change only the opacity of the picture. The child pointers are null while nothing
 * is shown, so the methods that use them check first.
 */
#include "battle/FaceSprite.h"

#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/SpriteCreate.h"
#include "data/PList.h"
#include "engine/render/Label.h"

namespace {
constexpr uint8_t kPressedOpacity = 110;
constexpr uint8_t kFullOpacity = 255;

struct LabelPlace {
    const char* font;
    engine::Vec2 position;
    float scale;
};
// Face labels: the two stats, the level and the squad order.
constexpr LabelPlace kStatA{"font4.fnt", {94, 36}, 0.9f};
constexpr LabelPlace kStatB{"font4.fnt", {94, 14}, 0.9f};
constexpr LabelPlace kLevel{"font1.fnt", {52, 66}, 0.9f};
constexpr LabelPlace kOrder{"font003.fnt", {74, 84}, 1.6f};

engine::Label* faceLabel(const std::string& text, const LabelPlace& place, engine::Node* parent,
                         bool visible) {
    engine::Label* label =
        UiLabel(text, place.font, 0.f, {0.5f, 0.5f}, place.position, 1, parent, 1, visible);
    label->setScale(place.scale);
    return label;
}

// Takes the caller's pointer by reference and nulls it, so a second drop of the same member does
// nothing and later null checks hold.
template <class T>
void drop(T*& node) {
    if (node) {
        node->removeFromParent();
        node = nullptr;
    }
}
}  // namespace

FaceSprite* FaceSprite::create() {
    FaceSprite* face = createSpriteWithFile<FaceSprite>("face_icon-hd.png");
    if (face)
        face->setAnchorPoint({0.f, 0.f});
    return face;
}

void FaceSprite::setData(const std::string& text) {
    removeContent();
    record = text;
    state = "in";
    fields = Util2::split(record, "/", true);
    // A short record reads its missing fields as "0".
    fields.resize(std::max<size_t>(fields.size(), 8), "0");
    // The record "7/12/0/30/150/4/0/1" gives hero 7, stats 12 and 30, price 150, level 4 and an
    // enabled face; fields 2 and 6 are not read here. A record too short to have field 7 comes out
    // disabled.
    heroId = fields[0];
    price = fields[4];
    enabled = fields[7] == "1";
    picture = UiSprite(format_string("face_%s-hd.png", heroId.c_str()), {0.f, 0.f}, {0.f, 0.f}, 1,
                       this, 1, true);
    statALabel = faceLabel(fields[1], kStatA, this, true);
    statBLabel = faceLabel(fields[3], kStatB, this, true);
    levelLabel = faceLabel(format_string("Lv.%s", fields[5].c_str()), kLevel, this, true);
    orderLabel = faceLabel(format_string("Lv.%s", fields[5].c_str()), kOrder, this, false);
    level = str2int(fields[5]);
}

// Leaves the order label, the record, the hero id and the price as they were, so their getters
// still answer for the previous soldier.
void FaceSprite::empty(const std::string& unlockedFlag) {
    drop(picture);
    drop(statALabel);
    drop(statBLabel);
    state = "out";
    enabled = unlockedFlag == "1";
    picture = UiSprite(enabled ? "face_icon-hd.png" : "shop_lockslot-hd.png", {0.f, 0.f},
                       {0.f, 0.f}, 1, this, 1, true);
}

void FaceSprite::pressIcon() {
    if (picture)
        picture->setOpacity(kPressedOpacity);
}

void FaceSprite::releaseIcon() {
    if (picture)
        picture->setOpacity(kFullOpacity);
}

void FaceSprite::useIcon(int order) {
    if (picture)
        picture->setOpacity(kPressedOpacity);
    if (orderLabel) {
        orderLabel->setString(format_string("%d", order));
        orderLabel->setVisible(true);
    }
    state = "out";
}

void FaceSprite::removeContent() {
    drop(picture);
    drop(statALabel);
    drop(statBLabel);
    drop(levelLabel);
    drop(orderLabel);
}
