#include "engine/core/ActionManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

struct ActionManager::TargetActions {
    Node* target = nullptr;        // retained
    std::vector<Action*> actions;  // retained; null marks one removed during update
    bool paused = false;
    bool dirty = false;  // an action was detached: the next sweep compacts this entry
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    if (action->getOriginalTarget() && action->getTarget()) {
        std::fprintf(stderr, "engine: an action already running was run again\n");
        return;
    }
    TargetActions* entry = find(target);
    if (!entry) {
        auto fresh = std::make_unique<TargetActions>();
        fresh->target = target;
        fresh->paused = paused;
        target->retain();
        entry = fresh.get();
        index_.emplace(target, entry);
        targets_.push_back(std::move(fresh));
    }
    action->retain();
    entry->actions.push_back(action);
    action->setOriginalTarget(target);
    action->startWithTarget(target);
}

void ActionManager::detach(TargetActions& entry, size_t index) {
    Action* action = entry.actions[index];
    entry.actions[index] = nullptr;
    entry.dirty = true;
    // Stopping tells composites to run no further children this step.
    if (action->getTarget())
        action->stop();
    graveyard_.push_back(action);
    if (!updating_)
        sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    TargetActions* entry = find(action->getOriginalTarget());
    if (!entry)
        return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end())
        detach(*entry, size_t(it - entry->actions.begin()));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetActions* entry = find(target))
        detachAll({entry});
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetActions* entry = find(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            detach(*entry, i);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (TargetActions* entry = find(target))
        for (Action* a : entry->actions)
            if (a && a->getTag() == tag)
                return a;
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* entry = find(target);
    if (!entry)
        return 0;
    return int(std::count_if(entry->actions.begin(), entry->actions.end(),
                             [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetActions* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* entry = find(target))
        entry->paused = false;
}

void ActionManager::removeAllActions() {
    std::vector<TargetActions*> all;
    for (auto& entry : targets_)
        all.push_back(entry.get());
    detachAll(all);
}

void ActionManager::detachAll(const std::vector<TargetActions*>& entries) {
    const bool wasUpdating = updating_;
    updating_ = true;  // one sweep at the end
    for (TargetActions* entry : entries)
        for (size_t i = 0; i < entry->actions.size(); ++i)
            if (entry->actions[i])
                detach(*entry, i);
    updating_ = wasUpdating;
    if (!updating_)
        sweep();
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Actions started during this update take their first step next frame.
    const size_t targetCount = targets_.size();
    for (size_t t = 0; t < targetCount; ++t) {
        TargetActions* entry = targets_[t].get();  // entries stay put until the sweep
        if (entry->paused)
            continue;
        const size_t actionCount = entry->actions.size();
        for (size_t i = 0; i < actionCount && !entry->paused; ++i) {
            Action* action = entry->actions[i];
            if (!action)
                continue;
            action->step(dt);
            if (entry->actions[i] == action && action->isDone())
                detach(*entry, i);
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    // Every detached action is in the graveyard: an empty one means nothing to compact.
    if (graveyard_.empty())
        return;
    std::vector<Node*> releasedTargets;
    // Stable in-place compaction: only entries that lost an action are touched.
    size_t kept = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        std::unique_ptr<TargetActions>& entry = targets_[i];
        if (entry->dirty) {
            entry->dirty = false;
            entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr),
                                 entry->actions.end());
            if (entry->actions.empty()) {
                releasedTargets.push_back(entry->target);
                index_.erase(entry->target);
                entry.reset();
                continue;
            }
        }
        if (kept != i)
            targets_[kept] = std::move(entry);
        ++kept;
    }
    targets_.resize(kept);
    std::vector<Action*> actions;
    actions.swap(graveyard_);
    // Releases last: destructors may start or stop actions again.
    for (Action* action : actions)
        action->release();
    for (Node* target : releasedTargets)
        target->release();
}

}  // namespace engine
