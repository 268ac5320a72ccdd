#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Time sums of float steps land a hair short of an interval; this tolerance keeps them on the
// intended frame (far below one step of 1/60 s).
constexpr double kTimeEpsilon = 1e-4;
}  // namespace

struct Scheduler::Entry {
    Node* target = nullptr;  // retained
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

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (!e->removed)
            e->target->release();
}

namespace {

template <class Entries, class Pred>
auto* findLive(Entries& entries, Pred pred) {
    for (auto& e : entries)
        if (!e->removed && pred(*e))
            return e.get();
    return static_cast<decltype(entries.front().get())>(nullptr);
}

}  // namespace

void Scheduler::schedule(SchedulerFunc callback, Node* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || !callback)
        return;
    target->retain();  // first: dropping the old schedule below must not free the target
    // Scheduling a key again replaces the old schedule.
    unschedule(key, target);
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = std::max(0.f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.f, delay);
    e->useDelay = delay > 0.f;
    e->paused = paused;
    entries_.push_back(std::move(e));
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target || findLive(entries_, [&](Entry& e) { return e.isUpdate && e.target == target; }))
        return;
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->isUpdate = true;
    e->callback = [target](float dt) { target->update(dt); };
    e->paused = paused;
    target->retain();
    entries_.push_back(std::move(e));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    bool any = false;
    for (auto& e : entries_)
        if (!e->removed && !e->isUpdate && e->target == target && e->key == key)
            e->removed = any = true;
    if (any && !updating_)
        sweep();
}

void Scheduler::unscheduleUpdate(Node* target) {
    bool any = false;
    for (auto& e : entries_)
        if (!e->removed && e->isUpdate && e->target == target)
            e->removed = any = true;
    if (any && !updating_)
        sweep();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    bool any = false;
    for (auto& e : entries_)
        if (!e->removed && e->target == target)
            e->removed = any = true;
    if (any && !updating_)
        sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_)
        e->removed = true;
    if (!updating_)
        sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return findLive(entries_, [&](const Entry& e) {
               return !e.isUpdate && e.target == target && e.key == key;
           }) != nullptr;
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target)
            e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target)
            e->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return findLive(entries_, [&](const Entry& e) { return e.target == target && e.paused; }) !=
           nullptr;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Schedules added by a step wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();  // entries stay put until the sweep below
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
        e.removed = true;
}

void Scheduler::sweep() {
    // Stable in-place compaction without a scratch buffer: a removal sweeps every entry, and
    // removals come in bulk when many nodes leave at once.
    auto first = std::find_if(entries_.begin(), entries_.end(),
                              [](const std::unique_ptr<Entry>& e) { return e->removed; });
    if (first == entries_.end())
        return;
    std::vector<std::unique_ptr<Entry>> dead;
    auto kept = first;
    for (auto it = first; it != entries_.end(); ++it) {
        if ((*it)->removed)
            dead.push_back(std::move(*it));
        else
            *kept++ = std::move(*it);
    }
    entries_.erase(kept, entries_.end());
    // Callbacks and targets go last: releasing a target may run destructors that schedule or
    // unschedule again.
    std::vector<Node*> released;
    released.reserve(dead.size());
    for (auto& e : dead)
        released.push_back(e->target);
    dead.clear();
    for (Node* target : released)
        target->release();
}

}  // namespace engine
