/*
 * Builds sprites that show one rectangle of a shared texture and draws them through
 * Renderer::drawTexture. Each sprite create path runs an init function that calls init() before
 * setting any picture, so the centred anchor is in place first. A sprite holds one retain on its
 * texture, and its content size is set from the rectangle whenever that changes, so picture and
 * node box move together. A sprite without a texture is valid and draws nothing. The batch node at
 * the end keeps just a retained texture and a capacity.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Owns the new sprite until init succeeds: a false result deletes it and gives nullptr, otherwise
// the caller gets it autoreleased and must retain it to keep it.
template <class F>
Sprite* build(F&& init) {
    auto* s = new Sprite();
    if (!init(*s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Rect wholeRect(Texture2D* texture) {
    if (!texture)
        return Rect();
    return Rect(0.f, 0.f, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

}  // namespace

Sprite* Sprite::create() {
    return build([](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return build([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return build([&](Sprite& s) {
        if (file.empty())
            return s.init();
        // If addImage gives null, the rectangle still sets the content size: a 40x30 rect leaves
        // an invisible 40x30 node. initWithFile leaves the size alone in that case.
        return s.initWithTexture(TextureCache::getInstance()->addImage(file), rect);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build([&](Sprite& s) {
        if (!texture)
            return s.init();
        return s.initWithTexture(texture, wholeRect(texture));
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return build([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame)
        return createWithSpriteFrame(frame);
    // Not a known frame: show the picture of that name, or the placeholder, rather than
    // handing the caller a null node.
    return create(name);
}

Sprite::~Sprite() {
    if (texture_)
        texture_->release();
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Sprite::resetForReuse() {
    resetNodeState();
    if (texture_)
        texture_->release();
    // Cleared after the release, so a later setTexture or the destructor cannot release the same
    // texture twice.
    texture_ = nullptr;
    rect_ = Rect();
    flippedX_ = flippedY_ = false;
    blend_ = BlendMode::Alpha;
    init();
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty())
        return init();
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return init();
    return initWithTexture(texture, wholeRect(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!init())
        return false;
    // The texture goes first because setTexture widens an empty rectangle to the whole picture;
    // the caller's rectangle then has the last word, even when it is empty.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init())
        return false;
    if (frame)
        setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    setTexture(texture);
    setTextureRect(wholeRect(texture));
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the current texture again changes nothing, not even an empty rectangle. A different
    // texture keeps a non-empty rectangle, so callers must replace it if the new picture is laid
    // out differently.
    if (texture == texture_)
        return;
    if (texture)
        texture->retain();
    if (texture_)
        texture_->release();
    texture_ = texture;
    // An empty sprite given a picture shows all of it.
    if (texture && (rect_.size.width <= 0.f || rect_.size.height <= 0.f))
        setTextureRect(wholeRect(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    // A null result leaves the current picture in place.
    setSpriteFrame(SpriteFrameCache::getInstance()->findOrReport(frameName));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Made from the current texture and rectangle, since the sprite does not keep the frame it was
    // given.
    return texture_ ? SpriteFrame::createWithTexture(texture_, rect_) : nullptr;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares contents, not frame pointers, so two frame objects naming the same part of one
    // texture both match.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

std::string Sprite::getPictureName() const {
    return texture_ ? texture_->getFileName() : "";
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!texture_)
        return;
    AffineTransform m = nodeToWorld;
    // Flipping mirrors the picture inside the content box, leaving the box where it is.
    if (flippedX_ || flippedY_) {
        AffineTransform flip;
        if (flippedX_) {
            flip.a = -1.f;
            // Mirroring alone would move the box to negative x; the shift brings it back. With
            // width 100, x = 30 becomes -30 + 100 = 70.
            flip.tx = contentSize_.width;
        }
        if (flippedY_) {
            flip.d = -1.f;
            flip.ty = contentSize_.height;
        }
        // The flip acts in node space, before the node's own transform. On an unrotated node with
        // positive scale it makes m.a or m.d negative, which the renderer turns into an SDL flip.
        m = nodeToWorld.concat(flip);
    }
    renderer.drawTexture(texture_, rect_, contentSize_, m, opacity, color_, blend_);
}

// ---- SpriteBatchNode ----

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    auto* node = new SpriteBatchNode();
    if (!node->initWithFile(file, capacity)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_)
        texture_->release();
}

bool SpriteBatchNode::initWithFile(const std::string& file, int capacity) {
    if (!Node::init())
        return false;
    capacity_ = capacity > 0 ? capacity : 29;
    // A null texture is no failure here: the node is still created, without a picture.
    texture_ = TextureCache::getInstance()->addImage(file);
    if (texture_)
        texture_->retain();
    return true;
}

}  // namespace engine
