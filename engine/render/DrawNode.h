#pragma once
// A node that draws filled rectangles and lines in its own space.

#include <vector>

#include "engine/core/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    const char* typeName() const override { return "DrawNode"; }
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    void drawLine(Vec2 from, Vec2 to, Color4F color);
    void clear();
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    struct Shape {
        bool filled;
        Vec2 a, b;
        Color4F color;
    };
    std::vector<Shape> shapes_;
};

// A full-canvas filled rectangle (dimming behind panels).
class LayerColor : public Node {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;

private:
    Color4B fill_;
};

}  // namespace engine
