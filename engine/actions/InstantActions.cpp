/*
 * Actions whose whole effect happens in update(), whatever progress is passed in. The callback
 * actions store their function through init(), while the others need no init and come from
 * createPlain(). Those that change the node do nothing without a target.
 */
#include "engine/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

namespace {

template <class T>
T* createPlain() {
    T* action = new T();
    action->autorelease();
    return action;
}

}  // namespace

CallFunc* CallFunc::create(std::function<void()> callback) {
    return makeAutoreleased<CallFunc>(std::move(callback));
}

bool CallFunc::init(std::function<void()> callback) {
    callback_ = std::move(callback);
    return true;
}

// Calling an empty std::function would throw, so an action without a callback does nothing.
void CallFunc::update(float) {
    if (callback_)
        callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return makeAutoreleased<CallFuncN>(std::move(callback));
}

bool CallFuncN::init(std::function<void(Node*)> callback) {
    callback_ = std::move(callback);
    return true;
}

void CallFuncN::update(float) {
    if (callback_)
        callback_(target_);
}

Show* Show::create() {
    return createPlain<Show>();
}

void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    return createPlain<Hide>();
}

void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

// createPlain() takes no arguments, so the position is filled in afterwards.
Place* Place::create(Vec2 position) {
    Place* action = createPlain<Place>();
    action->position_ = position;
    return action;
}

void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create() {
    return createPlain<RemoveSelf>();
}

void RemoveSelf::update(float) {
    if (target_)
        target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
