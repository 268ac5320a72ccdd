#pragma once
// The factories every screen builds its pictures and texts with. Placement is the anchor point
// first, the position second. Add mode 0 or 1 attaches the node to `parent` at `z` (screens
// pass 1 when the parent is a sprite, 0 when it is the screen); any other value leaves it
// unattached. Set-up order: create, anchor, (labels: colour,) position, attach, visibility.
// The node belongs to the node tree; the caller gets no extra reference.

#include <string>

#include "engine/core/Types.h"
#include "engine/render/Label.h"

namespace engine {
class Animation;
class Node;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
}  // namespace engine

// Picture form; an empty file name gives an empty sprite (a container for other pictures).
engine::Sprite* UiSprite(const char* file, engine::Vec2 anchor, engine::Vec2 position, int addMode,
                         engine::Node* parent, int z, bool visible);
// String form.
engine::Sprite* UiSprite(const std::string& file, engine::Vec2 anchor, engine::Vec2 position,
                         int addMode, engine::Node* parent, int z, bool visible);
// Plain forms: they only forward to the engine.
engine::Sprite* UiSprite();
engine::Sprite* UiSprite(engine::Texture2D* texture);
engine::Sprite* UiSprite(engine::SpriteFrame* frame);

// Outline font: single line, left- and top-aligned, no fixed box.
engine::Label* UiLabel(const std::string& text, const std::string& fontFile, float fontSize,
                       engine::Color3B color, engine::Vec2 anchor, engine::Vec2 position,
                       int addMode, engine::Node* parent, int z, bool visible);
// Boxed outline font: the given box and horizontal alignment, top vertical alignment.
engine::Label* UiLabel(const std::string& text, const std::string& fontFile, float fontSize,
                       engine::Size box, engine::TextHAlignment alignment, engine::Color3B color,
                       engine::Vec2 anchor, engine::Vec2 position, int addMode,
                       engine::Node* parent, int z, bool visible);
// Bitmap font: left-aligned, no colour change; maxLineWidth is cut to an integer, 0 = no
// wrapping.
engine::Label* UiLabel(const std::string& text, const std::string& fntFile, float maxLineWidth,
                       engine::Vec2 anchor, engine::Vec2 position, int addMode,
                       engine::Node* parent, int z, bool visible);

// A sprite batch node over the picture, with room for 29 sprites at first.
engine::SpriteBatchNode* UiBatchNode(const std::string& file);
engine::SpriteBatchNode* UiBatchNode(const std::string& file, int capacity);

// An animation of `n` square cells of side `cell` cut from the picture sheet, each cell given by
// its top-left corner, shown `delay` seconds each.
engine::Animation* UiSheetAnimation(const std::string& sheet, const engine::Vec2* cells, size_t n,
                                    float cell, float delay);
