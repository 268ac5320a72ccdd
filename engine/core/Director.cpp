// The director: scene stack, fixed logic steps and the drawing of a frame.
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/ActionManager.h"
#include "engine/core/NodePool.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their managers.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

// ---- scene stack ----

void Director::runWithScene(Scene* scene) {
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene || std::find(stack_.begin(), stack_.end(), scene) != stack_.end())
        return;
    scene->retain();
    stack_.push_back(scene);
    pendingChange_ = true;
}

void Director::popScene() {
    if (stack_.empty())
        return;
    popped_.push_back(stack_.back());  // keeps the stack's reference until it has exited
    stack_.pop_back();
    pendingChange_ = true;
    if (stack_.empty())
        end();
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    scene->retain();  // before the pop, in case the scene replaces itself
    popScene();
    ended_ = false;
    pushScene(scene);
    scene->release();
}

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back();
}

const std::vector<Scene*>& Director::getSceneStack() const {
    return stack_;
}

size_t Director::getSceneCount() const {
    return stack_.size();
}

void Director::applyPendingSceneChange() {
    // Enter and exit handlers may change the stack again; settle it a few rounds at most.
    for (int round = 0; round < 8 && pendingChange_; ++round) {
        pendingChange_ = false;
        Scene* top = getRunningScene();
        if (running_ != top) {
            if (running_) {
                running_->onExitTransitionDidStart();
                running_->onExit();
            }
            running_ = top;
            if (top) {
                top->onEnter();
                top->onEnterTransitionDidFinish();
            }
        }
        std::vector<Scene*> popped;
        popped.swap(popped_);
        for (Scene* scene : popped) {
            // Pushed again meanwhile: it stays, and the stack's reference moves back to it.
            if (std::find(stack_.begin(), stack_.end(), scene) == stack_.end())
                scene->cleanup();
            scene->release();
        }
    }
}

// ---- time ----

void Director::stepFrame() {
    // HTTP answers arrive between frames, like touches (the same as the script's `await`
    // handing them over), so a screen never sees an answer in the middle of a frame.
    HttpClient::getInstance()->deliverAnswers();
    stepping_ = true;
    applyPendingSceneChange();
    if (!paused_) {
        const auto dt = static_cast<float>(animationInterval_);
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    ++frameCount_;
    stepping_ = false;
    Node::compactRemovedChildren();
    AutoreleasePool::drain();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

// ---- drawing ----

namespace {

struct TopmostNode {
    Node* node;
    AffineTransform parentToWorld;
    uint8_t parentOpacity;
};

// Finds the visible nodes with a global z-order, in drawing order.
void collectTopmost(Node* node, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                    std::vector<TopmostNode>& out) {
    if (!node->isVisible())
        return;
    if (node->getGlobalZOrder() != 0.f)
        out.push_back({node, parentToWorld, parentOpacity});
    const AffineTransform world = parentToWorld.concat(node->getNodeToParentTransform());
    const auto shown = static_cast<uint8_t>(unsigned(node->getOpacity()) * parentOpacity / 255u);
    const uint8_t forChildren = node->isCascadeOpacityEnabled() ? shown : uint8_t(255);
    for (Node* child : node->getChildren())
        collectTopmost(child, world, forChildren, out);
}

}  // namespace

void Director::drawFrame(Renderer& renderer) {
    // The caller clears the frame (the window and the offscreen driver both do).
    drawStack(renderer);
    if (hasOverlayNodes())
        drawScene(overlay_, renderer);
}

void Director::drawStack(Renderer& renderer) {
    Scene* scene = getRunningScene();
    if (!scene)
        return;
    // The scenes that show through, bottom first, then the running scene on top.
    size_t top = 0;
    while (top < stack_.size() && stack_[top] != scene)
        ++top;
    if (top == stack_.size()) {
        drawScene(scene, renderer);
        return;
    }
    size_t bottom = top;
    while (bottom > 0 && stack_[bottom]->showsSceneBelow())
        --bottom;
    for (size_t i = bottom; i <= top; ++i)
        drawScene(stack_[i], renderer);
}

Scene* Director::getOverlay() {
    if (!overlay_) {
        overlay_ = Scene::create();
        overlay_->retain();
        overlay_->onEnter();
    }
    return overlay_;
}

bool Director::isOverlay(const Node* node) const {
    return node && overlay_ && node == overlay_;
}

bool Director::hasOverlayNodes() const {
    return overlay_ && !overlay_->getChildren().empty();
}

void Director::drawScene(Scene* scene, Renderer& renderer) {
    scene->visit(renderer, AffineTransform::identity(), 255);
    std::vector<TopmostNode> topmost;
    collectTopmost(scene, AffineTransform::identity(), 255, topmost);
    std::stable_sort(topmost.begin(), topmost.end(),
                     [](const TopmostNode& l, const TopmostNode& r) {
                         return l.node->getGlobalZOrder() < r.node->getGlobalZOrder();
                     });
    for (TopmostNode& t : topmost) {
        t.node->drawingGlobal_ = true;
        t.node->visit(renderer, t.parentToWorld, t.parentOpacity);
        t.node->drawingGlobal_ = false;
    }
}

// ---- caches and reset ----

void Director::purgeCachedData() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
    Label::purgeMeasuredTexts();
    ++purgeCount_;
}

void Director::reset() {
    Director* d = getInstance();
    // Exit the running scene first so its handlers see a live tree, then let go of all.
    if (d->running_)
        d->running_->onExit();
    d->running_ = nullptr;
    if (Scene* overlay = d->overlay_) {
        d->overlay_ = nullptr;
        overlay->onExit();
        overlay->removeAllChildren();
        overlay->cleanup();
        overlay->release();
    }
    std::vector<Scene*> scenes;
    scenes.swap(d->stack_);
    scenes.insert(scenes.end(), d->popped_.begin(), d->popped_.end());
    d->popped_.clear();
    for (Scene* scene : scenes)
        scene->cleanup();
    d->scheduler_->unscheduleAll();
    d->actionManager_->removeAllActions();
    for (Scene* scene : scenes)
        scene->release();
    d->eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::drain();
    ResetCache::clearAll();
    AutoreleasePool::drain();
    // Fresh managers: the entries a big scene left for reuse go (no node points at them).
    if (d->scheduler_->isIdle() && d->actionManager_->isIdle()) {
        d->scheduler_ = std::make_unique<Scheduler>();
        d->actionManager_ = std::make_unique<ActionManager>();
    }
    // Frames hold textures: frames go first.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::drain();
    d->pendingExit_ = nullptr;
    d->pendingChange_ = false;
    d->designSize_ = {960.f, 640.f};
    d->animationInterval_ = 1.0 / 60.0;
    d->clearColor_ = {0, 0, 0, 255};
    d->frameCount_ = 0;
    d->paused_ = false;
    d->animating_ = true;
    d->ended_ = false;
}

}  // namespace engine
