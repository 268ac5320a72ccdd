#pragma once
// Per-node timed callbacks. Steps run in the order they were scheduled; a callback may
// unschedule itself (or others) from inside its own step. Intervals count the fixed step's dt,
// so a schedule of 0.1 s runs on every sixth frame.
//
// Each node keeps the list of its own entries, so scheduling, unscheduling and pausing a node
// touch only that node's entries whatever the number of nodes; the run order is compacted once
// per update, and spent entries are kept for reuse rather than freed.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void schedule(SchedulerFunc callback, Node* target, float interval, unsigned repeat,
                  float delay, bool paused, std::string_view key);
    void scheduleUpdate(Node* target, bool paused);
    void unschedule(std::string_view key, Node* target);
    void unscheduleUpdate(Node* target);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(std::string_view key, const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);
    // True when nothing is scheduled and no step runs (the director then starts afresh).
    bool isIdle() const;

private:
    using Entry = detail::ScheduleEntry;
    Entry* makeEntry(Node* target);
    void run(Entry& e, float dt);
    // Takes the entry out of its node's list; outside update() its callback and target go at
    // once (in `released_` order by finishRemovals), inside they wait for the end of update().
    void remove(Entry& e);
    void finishRemovals();
    // Compacts the run order: at the end of update(), or when spent entries pile up.
    void sweep();
    size_t spentCount() const { return spent_; }

    std::vector<std::unique_ptr<Entry>> storage_;  // every entry ever made, live or spare
    std::vector<Entry*> order_;                    // live and spent entries, in run order
    std::vector<Entry*> spare_;                    // spent entries out of the run order
    std::vector<Entry*> dying_;                    // removed outside update(), to release
    std::vector<Node*> releasing_;                 // scratch of finishRemovals
    std::vector<Entry*> sweeping_;                 // scratch of sweep
    std::vector<Node*> sweepReleasing_;            // scratch of sweep
    size_t spent_ = 0;                             // spent entries still in order_
    bool updating_ = false;
    bool finishing_ = false;
    bool sweepingNow_ = false;
};

}  // namespace engine
