#pragma once
// Per-node timed callbacks. Steps run in the order they were scheduled; a callback may
// unschedule itself (or others) from inside its own step. Intervals count the fixed step's dt,
// so a schedule of 0.1 s runs on every sixth frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void schedule(SchedulerFunc callback, Node* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void scheduleUpdate(Node* target, bool paused);
    void unschedule(const std::string& key, Node* target);
    void unscheduleUpdate(Node* target);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry;
    void run(Entry& e, float dt);
    void sweep();  // drops removed entries; only outside update()
    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
};

}  // namespace engine
