// A node's actions, schedules and listeners, forwarded to the director's managers. Anything
// started on a node that is not running waits, paused, until the node enters.
#include "engine/actions/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/event/EventDispatcher.h"

namespace engine {

namespace {
// Passes a node's requests to the shared scheduler, action manager and event dispatcher, with the
// node itself as the target that ties each entry to its owner. New actions and schedules carry
// !running_ as their paused flag; onEnter() sets running_ and then calls resume(), and onExit()
// clears it and calls pause(). The shorter schedule forms all end in the one with every argument.
Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}
}  // namespace

// Covers this node alone; onExit() reaches the children by its own walk. running_ stays as it is,
// so an action started after a manual pause() on a running node is still handed over as not
// paused.
void Node::pause() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// Hands back the same pointer, null included, so a caller can keep it for stopAction().
Action* Node::runAction(Action* action) {
    if (action)
        actions()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that belongs to another node is left running.
    if (action && action->getOriginalTarget() == this)
        actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    scheduler()->scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(SchedulerFunc callback, std::string_view key) {
    schedule(std::move(callback), 0.f, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, std::string_view key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                    std::string_view key) {
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

// Repeat 0 means no extra runs after the first, so a delay of 2 gives a single call once 2 has
// elapsed, and the interval never matters.
void Node::scheduleOnce(SchedulerFunc callback, float delay, std::string_view key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(std::string_view key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

}  // namespace engine
