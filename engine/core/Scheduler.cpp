#include "engine/core/Scheduler.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
// Time sums of float steps land a hair short of an interval; this tolerance keeps them on the
// intended frame (far below one step of 1/60 s).
constexpr double kTimeEpsilon = 1e-4;
// Spent entries left in the run order by removals outside update() are compacted away once
// they outnumber the live ones (a paused director runs no update to do it).
constexpr size_t kLazySweepFloor = 64;
}  // namespace

namespace detail {
struct ScheduleEntry {
    Node* target = nullptr;         // retained while the entry is live
    ScheduleEntry* next = nullptr;  // the node's next live entry
    std::string key;
    SchedulerFunc callback;
    bool isUpdate = false;
    double interval = 0.0;
    unsigned repeat = Node::REPEAT_FOREVER;
    double delay = 0.0;
    bool useDelay = false;
    double elapsed = 0.0;
    unsigned timesRun = 0;
    bool paused = false;
    bool removed = false;
};
}  // namespace detail

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& e : storage_)
        if (!e->removed && e->target)
            e->target->release();
}

Scheduler::Entry* Scheduler::makeEntry(Node* target) {
    Entry* e = nullptr;
    if (!spare_.empty()) {
        e = spare_.back();
        spare_.pop_back();
    } else {
        storage_.push_back(std::make_unique<Entry>());
        e = storage_.back().get();
    }
    e->target = target;
    e->key.clear();
    e->isUpdate = false;
    e->interval = 0.0;
    e->repeat = Node::REPEAT_FOREVER;
    e->delay = 0.0;
    e->useDelay = false;
    e->elapsed = 0.0;
    e->timesRun = 0;
    e->paused = false;
    e->removed = false;
    // Last in the node's list: the node's entries stay in the order they were scheduled.
    e->next = nullptr;
    Entry** link = &target->schedules_;
    while (*link)
        link = &(*link)->next;
    *link = e;
    order_.push_back(e);
    return e;
}

void Scheduler::schedule(SchedulerFunc callback, Node* target, float interval, unsigned repeat,
                         float delay, bool paused, std::string_view key) {
    if (!target || !callback)
        return;
    target->retain();  // first: dropping the old schedule below must not free the target
    // Scheduling a key again replaces the old schedule.
    unschedule(key, target);
    // Not while removals are being finished: their entries must not go back to the spares
    // before their callbacks and targets are let go.
    if (!updating_ && !finishing_ && !sweepingNow_ && dying_.empty() &&
        spentCount() > kLazySweepFloor && spentCount() * 2 > order_.size())
        sweep();
    Entry* e = makeEntry(target);
    e->key.assign(key);
    e->callback = std::move(callback);
    e->interval = std::max(0.f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.f, delay);
    e->useDelay = delay > 0.f;
    e->paused = paused;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target)
        return;
    for (Entry* e = target->schedules_; e; e = e->next)
        if (e->isUpdate)
            return;
    target->retain();
    Entry* e = makeEntry(target);
    e->isUpdate = true;
    e->callback = [target](float dt) { target->update(dt); };
    e->paused = paused;
}

void Scheduler::remove(Entry& e) {
    e.removed = true;
    ++spent_;
    for (Entry** link = &e.target->schedules_; *link; link = &(*link)->next)
        if (*link == &e) {
            *link = e.next;
            break;
        }
    e.next = nullptr;
    if (!updating_)
        dying_.push_back(&e);
}

void Scheduler::finishRemovals() {
    if (finishing_)
        return;  // the outer call takes what nested removals add
    finishing_ = true;
    while (!dying_.empty()) {
        const size_t n = dying_.size();
        // Callbacks and targets go last: releasing a target may run destructors that schedule
        // or unschedule again.
        for (size_t i = 0; i < n; ++i)
            dying_[i]->callback = nullptr;
        releasing_.clear();
        for (size_t i = 0; i < n; ++i) {
            releasing_.push_back(dying_[i]->target);
            dying_[i]->target = nullptr;
        }
        dying_.erase(dying_.begin(), dying_.begin() + ptrdiff_t(n));
        for (size_t i = 0; i < releasing_.size(); ++i)
            releasing_[i]->release();
    }
    releasing_.clear();
    finishing_ = false;
}

void Scheduler::unschedule(std::string_view key, Node* target) {
    if (!target)
        return;
    for (Entry* e = target->schedules_; e;) {
        Entry* next = e->next;
        if (!e->isUpdate && e->key == key)
            remove(*e);
        e = next;
    }
    finishRemovals();
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target)
        return;
    for (Entry* e = target->schedules_; e;) {
        Entry* next = e->next;
        if (e->isUpdate)
            remove(*e);
        e = next;
    }
    finishRemovals();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target)
        return;
    while (Entry* e = target->schedules_)
        remove(*e);
    finishRemovals();
}

void Scheduler::unscheduleAll() {
    for (size_t i = 0; i < order_.size(); ++i)
        if (!order_[i]->removed)
            remove(*order_[i]);
    finishRemovals();
}

bool Scheduler::isScheduled(std::string_view key, const Node* target) const {
    if (!target)
        return false;
    for (const Entry* e = target->schedules_; e; e = e->next)
        if (!e->isUpdate && e->key == key)
            return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    for (Entry* e = target ? target->schedules_ : nullptr; e; e = e->next)
        e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (Entry* e = target ? target->schedules_ : nullptr; e; e = e->next)
        e->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    for (const Entry* e = target ? target->schedules_ : nullptr; e; e = e->next)
        if (e->paused)
            return true;
    return false;
}

bool Scheduler::isIdle() const {
    if (updating_ || finishing_ || !dying_.empty())
        return false;
    for (const Entry* e : order_)
        if (!e->removed)
            return false;
    return true;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Schedules added by a step wait for the next frame.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = order_[i];  // entries stay put until the sweep below
        if (e->removed || e->paused)
            continue;
        if (e->interval <= 0.0 && !e->useDelay) {
            run(*e, dt);
            continue;
        }
        e->elapsed += dt;
        const double wait = e->useDelay ? e->delay : e->interval;
        if (e->elapsed + kTimeEpsilon < wait)
            continue;
        const double ran = e->elapsed;
        e->elapsed -= wait;
        // At most one run a frame: an interval shorter than the step does not pile up.
        if (e->elapsed + kTimeEpsilon >= e->interval && e->interval > 0.0)
            e->elapsed = 0.0;
        e->useDelay = false;
        run(*e, static_cast<float>(ran));
    }
    updating_ = false;
    sweep();
}

void Scheduler::run(Entry& e, float dt) {
    e.callback(dt);
    if (e.removed || e.isUpdate || e.repeat == Node::REPEAT_FOREVER)
        return;
    if (++e.timesRun > e.repeat)
        remove(e);
}

void Scheduler::sweep() {
    if (spent_ == 0 || sweepingNow_)
        return;
    sweepingNow_ = true;
    // Stable in-place compaction; the spent entries go back to the spare list.
    sweeping_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        Entry* e = order_[i];
        if (e->removed)
            sweeping_.push_back(e);
        else
            order_[kept++] = e;
    }
    order_.resize(kept);
    spent_ = 0;
    // Entries removed during update() still hold their callback and target. Callbacks and
    // targets go last: releasing a target may run destructors that schedule or unschedule.
    for (Entry* e : sweeping_)
        e->callback = nullptr;
    sweepReleasing_.clear();
    for (Entry* e : sweeping_) {
        if (e->target)
            sweepReleasing_.push_back(e->target);
        e->target = nullptr;
        spare_.push_back(e);
    }
    sweeping_.clear();
    for (size_t i = 0; i < sweepReleasing_.size(); ++i)
        sweepReleasing_[i]->release();
    sweepReleasing_.clear();
    sweepingNow_ = false;
}

}  // namespace engine
