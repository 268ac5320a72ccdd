#include "engine/core/ActionManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

namespace {
// Entries emptied outside update() wait in the run order until the next update; past this
// many (and more than the live ones) they are compacted at once.
constexpr size_t kLazyCompactFloor = 64;
}  // namespace

namespace detail {
struct ActionTarget {
    Node* target = nullptr;        // retained while live
    std::vector<Action*> actions;  // retained; null marks one removed
    size_t live = 0;               // non-null actions
    bool paused = false;
    bool dirty = false;    // holes in `actions`
    bool dead = false;     // let go of its target; waits in the run order for the compaction
    bool emptied = false;  // in emptied_
    // Steps in which none of the actions has anything to do (the least of their quiet
    // steps), and how many of them were skipped without touching the actions.
    unsigned quiet = 0;
    unsigned slept = 0;
    float quietDt = 0.f;
};
}  // namespace detail

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

// Hands the steps the entry skipped to its actions' own counts, so that they can be run
// (or skipped) one by one again.
void ActionManager::settle(TargetActions& entry) {
    if (entry.slept != 0)
        for (Action* a : entry.actions)
            if (a)
                a->skipQuiet(entry.slept);
    entry.slept = 0;
    entry.quiet = 0;
}

ActionManager::TargetActions* ActionManager::find(const Node* target) {
    return target ? target->actionTarget_ : nullptr;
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
        if (!updating_ && spent_ > kLazyCompactFloor && spent_ * 2 > order_.size())
            compact();
        if (!spare_.empty()) {
            entry = spare_.back();
            spare_.pop_back();
        } else {
            storage_.push_back(std::make_unique<TargetActions>());
            entry = storage_.back().get();
        }
        entry->target = target;
        entry->actions.clear();
        entry->live = 0;
        entry->paused = paused;
        entry->dirty = entry->dead = entry->emptied = false;
        entry->quiet = entry->slept = 0;
        target->retain();
        target->actionTarget_ = entry;
        order_.push_back(entry);
    }
    action->retain();
    action->quiet_ = action->slept_ = 0;
    settle(*entry);  // the new action steps from the next update on
    entry->actions.push_back(action);
    ++entry->live;
    action->setOriginalTarget(target);
    action->startWithTarget(target);
}

// Takes over the reference held by the slot and passes it to a waiting list, so the action
// outlives its own step() even if it removes itself there. Callers outside update() must follow
// with finish().
void ActionManager::detach(TargetActions& entry, size_t index) {
    Action* action = entry.actions[index];
    entry.actions[index] = nullptr;
    entry.dirty = true;
    --entry.live;
    // Stopping tells composites to run no further children this step.
    if (action->getTarget())
        action->stop();
    if (updating_) {
        graveyard_.push_back(action);
        return;
    }
    pending_.push_back(action);
    if (entry.live == 0 && !entry.emptied) {
        entry.emptied = true;
        emptied_.push_back(&entry);
    }
}

void ActionManager::finish() {
    if (updating_ || finishing_)
        return;  // the outer call (or the sweep) takes what was added
    finishing_ = true;
    // Each round may cause another: releasing a node can destroy it and detach more actions, which
    // land in pending_ because the nested finish() returns at once.
    while (!pending_.empty() || !emptied_.empty()) {
        // Releases last, actions before targets: destructors may start or stop actions again.
        releasingActions_.swap(pending_);
        for (size_t i = 0; i < releasingActions_.size(); ++i)
            releasingActions_[i]->release();
        releasingActions_.clear();
        releasingTargets_.clear();
        for (size_t i = 0; i < emptied_.size(); ++i) {
            TargetActions* entry = emptied_[i];
            entry->emptied = false;
            // A release above may have started an action on it again.
            if (entry->live != 0 || entry->dead)
                continue;
            retire(*entry);
        }
        emptied_.clear();
        for (size_t i = 0; i < releasingTargets_.size(); ++i)
            releasingTargets_[i]->release();
        releasingTargets_.clear();
    }
    finishing_ = false;
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    TargetActions* entry = find(action->getOriginalTarget());
    if (!entry)
        return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) {
        detach(*entry, size_t(it - entry->actions.begin()));
        finish();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = find(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i])
            detach(*entry, i);
    finish();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetActions* entry = find(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            detach(*entry, i);
            finish();
            // Only the first match goes. Leave at once, since finish() may have retired this
            // entry.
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
    return entry ? int(entry->live) : 0;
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
    // One release pass at the end: every action first, then every target.
    const bool wasFinishing = finishing_;
    // Holds back any finish() that a stopping action triggers while order_ is being walked. The
    // old value is put back so that a call from inside a release leaves the work to the outer
    // loop.
    finishing_ = true;
    for (size_t t = 0; t < order_.size(); ++t) {
        TargetActions* entry = order_[t];
        if (entry->dead)
            continue;
        for (size_t i = 0; i < entry->actions.size(); ++i)
            if (entry->actions[i])
                detach(*entry, i);
    }
    finishing_ = wasFinishing;
    finish();
}

bool ActionManager::isIdle() const {
    if (updating_ || finishing_ || !graveyard_.empty() || !pending_.empty() || !emptied_.empty())
        return false;
    // Spent entries don't count, as no node points at them any more.
    for (const TargetActions* entry : order_)
        if (!entry->dead)
            return false;
    return true;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Actions started during this update take their first step next frame.
    const size_t targetCount = order_.size();
    for (size_t t = 0; t < targetCount; ++t) {
        TargetActions* entry = order_[t];  // entries stay put until the sweep
        if (entry->dead || entry->paused)
            continue;
        if (entry->quiet != 0 && entry->quietDt == dt) {
            --entry->quiet;
            ++entry->slept;
            continue;
        }
        settle(*entry);
        const size_t actionCount = entry->actions.size();
        for (size_t i = 0; i < actionCount && !entry->paused; ++i) {
            Action* action = entry->actions[i];
            if (!action)
                continue;
            if (action->quiet_ != 0 && action->quietDt_ == dt) {
                // Nothing would change: the step goes on the clock when the action next runs.
                --action->quiet_;
                ++action->slept_;
                continue;
            }
            if (action->slept_ != 0) {
                action->catchUp(action->slept_, action->quietDt_);
                action->slept_ = 0;
            }
            action->quiet_ = 0;
            action->step(dt);
            if (entry->actions[i] != action)
                continue;
            if (action->isDone()) {
                detach(*entry, i);
            } else {
                action->quiet_ = action->quietSteps(dt);
                action->quietDt_ = dt;
            }
        }
        if (entry->dead || entry->paused || entry->live == 0)
            continue;
        unsigned quiet = ~0u;
        for (Action* a : entry->actions)
            if (a)
                quiet = std::min(quiet, a->quietDt_ == dt ? a->quiet_ : 0u);
        entry->quiet = quiet;
        entry->quietDt = dt;
    }
    updating_ = false;
    sweep();
}

// Keeps the order of entries and of actions: slots A, null, B become A, B. Indexes into either
// list are invalid afterwards.
void ActionManager::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        TargetActions* entry = order_[i];
        if (entry->dead) {
            spare_.push_back(entry);
            continue;
        }
        if (entry->dirty) {
            entry->dirty = false;
            entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr),
                                 entry->actions.end());
        }
        order_[kept++] = entry;
    }
    order_.resize(kept);
    spent_ = 0;
}

void ActionManager::sweep() {
    // Entries emptied during update() let go of their targets here, after the actions.
    releasingTargets_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        TargetActions* entry = order_[i];
        if (entry->dead || entry->live != 0 || !entry->dirty)
            continue;
        retire(*entry);
    }
    if (spent_ != 0 || !graveyard_.empty())
        compact();
    // Keeps a finish() called by a destructor from touching the lists being released; the call at
    // the end picks up its work.
    finishing_ = true;
    releasingActions_.swap(graveyard_);
    for (size_t i = 0; i < releasingActions_.size(); ++i)
        releasingActions_[i]->release();
    releasingActions_.clear();
    std::vector<Node*> targets;
    targets.swap(releasingTargets_);
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i]->release();
    targets.clear();
    // Hands the emptied buffer back so the next round reuses its capacity.
    targets.swap(releasingTargets_);
    finishing_ = false;
    finish();  // what the releases above detached
}

void ActionManager::retire(TargetActions& entry) {
    entry.dead = true;
    ++spent_;
    // Unlinked before the node is released, so an action started on it meanwhile gets a new entry
    // instead of this spent one.
    entry.target->actionTarget_ = nullptr;
    releasingTargets_.push_back(entry.target);
    entry.target = nullptr;
}

}  // namespace engine
