/*
 * Keeps rectangles and lines in a list and replays them to the renderer on each draw, in the order
 * they were added. The shapes stay until clear() empties the list. LayerColor keeps no such list:
 * its draw fills the node's current content size with the node's current colour, so a later resize
 * or recolouring shows at the next draw.
 */
#include "engine/render/DrawNode.h"

#include "engine/render/Renderer.h"

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    shapes_.push_back({true, origin, destination, color});
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4F color) {
    shapes_.push_back({false, from, to, color});
}

void DrawNode::clear() {
    shapes_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
    for (const Shape& s : shapes_) {
        if (s.filled)
            renderer.drawSolidRect(s.a, s.b, s.color, nodeToWorld, opacity);
        else
            renderer.drawLine(s.a, s.b, s.color, nodeToWorld, opacity);
    }
}

LayerColor* LayerColor::create(Color4B color) {
    return create(color, 960.f, 640.f);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The colour's alpha is the layer's opacity, so fades work on it like on any node.
    layer->fill_ = color;
    layer->setColor(Color3B{color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize(Size(width, height));
    layer->autorelease();
    return layer;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
    // Alpha is 1 because create() moved the colour's alpha into the node's opacity, which arrives
    // here as `opacity`; using it in both places would fade twice.
    const Color4F c{float(color_.r) / 255.f, float(color_.g) / 255.f, float(color_.b) / 255.f, 1.f};
    renderer.drawSolidRect(Vec2(), Vec2(contentSize_.width, contentSize_.height), c, nodeToWorld,
                           opacity);
}

}  // namespace engine
