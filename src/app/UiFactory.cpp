/*
 * Creates sprites, labels, batch nodes and sheet animations for the screens. The forms that take a
 * position create the node, give up with null if the engine returns none, set the anchor (and the
 * colour of outline labels) and finish in place(), which handles position, parent and visibility.
 * The remaining forms return what the engine creates without attaching it.
 */
#include "app/UiFactory.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace {

// Being a template, it hands back the node's own type, so callers get a Sprite or Label without a
// cast.
template <class T>
T* place(T* node, engine::Vec2 position, int addMode, engine::Node* parent, int z, bool visible) {
    node->setPosition(position);
    // A null parent is accepted even with mode 0 or 1; the node is then returned unattached, z is
    // unused and the caller has to attach it.
    if ((addMode == 0 || addMode == 1) && parent)
        parent->addChild(node, z);
    node->setVisible(visible);
    return node;
}

}  // namespace

engine::Sprite* UiSprite(const char* file, engine::Vec2 anchor, engine::Vec2 position, int addMode,
                         engine::Node* parent, int z, bool visible) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty name. The
    // explicit std::string also selects the other overload; passing `file` itself would call this
    // function again.
    return UiSprite(std::string(file ? file : ""), anchor, position, addMode, parent, z, visible);
}

engine::Sprite* UiSprite(const std::string& file, engine::Vec2 anchor, engine::Vec2 position,
                         int addMode, engine::Node* parent, int z, bool visible) {
    engine::Sprite* sprite = file.empty() ? engine::Sprite::create() : engine::Sprite::create(file);
    // On failure nothing has been attached to the parent, and a caller that chains a call on the
    // result must be sure that creation succeeded.
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(anchor);
    return place(sprite, position, addMode, parent, z, visible);
}

engine::Sprite* UiSprite() {
    return engine::Sprite::create();
}

engine::Sprite* UiSprite(engine::Texture2D* texture) {
    return engine::Sprite::createWithTexture(texture);
}

engine::Sprite* UiSprite(engine::SpriteFrame* frame) {
    return engine::Sprite::createWithSpriteFrame(frame);
}

engine::Label* UiLabel(const std::string& text, const std::string& fontFile, float fontSize,
                       engine::Color3B color, engine::Vec2 anchor, engine::Vec2 position,
                       int addMode, engine::Node* parent, int z, bool visible) {
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, fontSize);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setColor(color);
    return place(label, position, addMode, parent, z, visible);
}

engine::Label* UiLabel(const std::string& text, const std::string& fontFile, float fontSize,
                       engine::Size box, engine::TextHAlignment alignment, engine::Color3B color,
                       engine::Vec2 anchor, engine::Vec2 position, int addMode,
                       engine::Node* parent, int z, bool visible) {
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, fontSize, box, alignment,
                                                        engine::TextVAlignment::TOP);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setColor(color);
    return place(label, position, addMode, parent, z, visible);
}

// The third argument is a line width here, not a font size as in the outline forms.
engine::Label* UiLabel(const std::string& text, const std::string& fntFile, float maxLineWidth,
                       engine::Vec2 anchor, engine::Vec2 position, int addMode,
                       engine::Node* parent, int z, bool visible) {
    // The cast drops the fraction: 300.7 wraps at 300, while 0.9 becomes 0 and turns wrapping off.
    engine::Label* label = engine::Label::createWithBMFont(
        fntFile, text, engine::TextHAlignment::LEFT, static_cast<int>(maxLineWidth));
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    return place(label, position, addMode, parent, z, visible);
}

engine::SpriteBatchNode* UiBatchNode(const std::string& file) {
    return UiBatchNode(file, 29);
}

engine::SpriteBatchNode* UiBatchNode(const std::string& file, int capacity) {
    return engine::SpriteBatchNode::create(file, capacity);
}

engine::Animation* UiSheetAnimation(const std::string& sheet, const engine::Vec2* cells, size_t n,
                                    float cell, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    // `cells` must hold at least n entries. A cell of (128, 64) with side 64 cuts x from 128 to
    // 192 and y from 64 to 128.
    for (size_t i = 0; i < n; ++i)
        frames.push_back(engine::SpriteFrame::create(sheet, {cells[i].x, cells[i].y, cell, cell}));
    return engine::Animation::createWithSpriteFrames(frames, delay);
}
