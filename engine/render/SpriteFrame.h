#pragma once
// A rectangle of a picture, the unit that sprites show and animations step through.

#include <map>
#include <set>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // `rect` is in the picture's pixels with the origin at its top-left corner.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same, logging a missing name once on stderr.
    SpriteFrame* findOrReport(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames nothing else holds (screens call it when they leave).
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const;

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::set<std::string> reported_;
};

}  // namespace engine
