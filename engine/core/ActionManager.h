#pragma once
// Runs the actions of every node each step. A running action retains its target.
//
// Each node points at its own entry, so starting, finding, pausing and stopping a node's
// actions touch only that node's entry whatever the number of nodes; entries are compacted
// once per update and kept for reuse rather than freed.

#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

namespace detail {
struct ActionTarget;
}

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();

    void update(float dt);
    // True when no action runs and none waits to be released (the director then starts
    // afresh).
    bool isIdle() const;

private:
    using TargetActions = detail::ActionTarget;
    static TargetActions* find(const Node* target);
    // Before the node's actions are touched one by one: the steps the whole node skipped go
    // to each action's own count.
    static void settle(TargetActions& entry);
    // Stops the action; inside update() it is released by the sweep, outside by finish().
    void detach(TargetActions& entry, size_t index);
    // Outside update(): releases the detached actions, then the targets left without any.
    void finish();
    void sweep();    // at the end of update(): compacts, then releases
    void compact();  // drops spent entries and holes from the run order
    // Marks an entry with no actions left as spent and queues its target for release.
    void retire(TargetActions& entry);

    std::vector<std::unique_ptr<TargetActions>> storage_;  // every entry made, live or spare
    std::vector<TargetActions*> order_;                    // in the order the targets first ran
    std::vector<TargetActions*> spare_;
    std::vector<Action*> graveyard_;       // detached during update(), released by sweep()
    std::vector<Action*> pending_;         // detached outside update(), released by finish()
    std::vector<TargetActions*> emptied_;  // entries that lost an action outside update()
    std::vector<Action*> releasingActions_;
    std::vector<Node*> releasingTargets_;
    size_t spent_ = 0;  // dead entries still in order_
    bool updating_ = false;
    bool finishing_ = false;
};

}  // namespace engine
