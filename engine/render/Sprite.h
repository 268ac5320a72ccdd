#pragma once
// A node showing a picture or a frame of a sheet. Its content size is the frame's size.

#include <string>

#include "engine/core/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();  // empty: no picture, zero size; a container for other nodes
    static Sprite* create(const std::string& file);  // empty name gives an empty sprite
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    const char* typeName() const override { return "Sprite"; }

    void setTexture(const std::string& file);  // the whole picture
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame that shows the same picture and rectangle as this sprite now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool on) { flippedX_ = on; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool on) { flippedY_ = on; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The picture file this sprite shows (or the sheet of its frame), for the scene dump.
    std::string getPictureName() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;

protected:
    // A sprite taken out of a pool made new: the node's looks as made, no picture, and the
    // state init() gives; its children stay.
    void resetForReuse();

    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

// A node whose sprite children all show one picture; drawn like any node, it exists so that
// screens can group sprites of one sheet (the capacity is only a hint).
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file, int capacity = 29);
    ~SpriteBatchNode() override;
    bool initWithFile(const std::string& file, int capacity);
    const char* typeName() const override { return "SpriteBatchNode"; }
    Texture2D* getTexture() const { return texture_; }
    int getCapacity() const { return capacity_; }

private:
    Texture2D* texture_ = nullptr;  // retained
    int capacity_ = 29;
};

}  // namespace engine
