/*
 * Builds reference-counted picture rectangles and keeps a shared table of them by name. Each frame
 * retains its texture and the table retains each frame, so a picture stays in use until its frames
 * go: drop unused frames before unused textures, or the texture cache still counts those pictures
 * as held.
 */
#include "engine/render/SpriteFrame.h"

#include <cstdio>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// A missing picture still yields a frame, showing the placeholder with `rect` unchanged.
SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    texture->retain();
    frame->rect_ = rect;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture_)
        texture_->release();
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static auto* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot destroy it.
    frame->retain();
    auto [it, inserted] = frames_.try_emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::findOrReport(const std::string& name) {
    SpriteFrame* frame = getSpriteFrameByName(name);
    // Only a missing name reaches the insert, which succeeds once; removing frames leaves
    // `reported_` alone, so the name stays silent afterwards.
    if (!frame && reported_.insert(name).second)
        std::fprintf(stderr, "sprite frame not found: \"%s\"\n", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end())
        return;
    SpriteFrame* frame = it->second;
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<SpriteFrame*> unused;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the table's own retain; a frame under two names counts at least 2 and
        // stays.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    for (SpriteFrame* f : unused)
        f->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    // Emptied before the releases, so the table never holds a destroyed frame.
    auto all = std::move(frames_);
    frames_.clear();
    for (auto& [name, frame] : all)
        frame->release();
}

size_t SpriteFrameCache::size() const {
    return frames_.size();
}

}  // namespace engine
