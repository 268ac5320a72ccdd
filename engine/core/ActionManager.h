#pragma once
// Runs the actions of every node each step. A running action retains its target.

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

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

private:
    struct TargetActions;
    TargetActions* find(const Node* target) const;
    void detach(TargetActions& entry, size_t index);  // stops; releases at the next sweep
    void detachAll(const std::vector<TargetActions*>& entries);
    void sweep();  // only outside update()

    std::vector<std::unique_ptr<TargetActions>> targets_;  // in the order they first ran
    // Finds a node's entry without walking every target: nodes are added and removed in
    // bulk (a battle clears fifty markers at once) and each removal looks its entry up.
    std::unordered_map<const Node*, TargetActions*> index_;
    std::vector<Action*> graveyard_;  // removed actions, released by sweep()
    bool updating_ = false;
};

}  // namespace engine
