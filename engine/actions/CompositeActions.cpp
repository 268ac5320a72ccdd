// Sequence, spawn, repeat and repeat-forever. A composite feeds each child the part of its
// own elapsed time that falls in the child's slot, so time left over when a child ends goes to
// the next one on the same step, and instant children run on the step their predecessor ends.
#include <algorithm>

#include "engine/actions/IntervalActions.h"

namespace engine {

namespace {

// Null entries are dropped here, so the loops over actions_ need no null checks. Each kept pointer
// gains one reference, which releaseAll() gives back; an action listed twice is retained and
// released twice.
void retainAll(std::vector<FiniteTimeAction*>& out, const std::vector<FiniteTimeAction*>& in) {
    for (FiniteTimeAction* a : in)
        if (a) {
            a->retain();
            out.push_back(a);
        }
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions)
        a->release();
    actions.clear();
}

// A cycle of a repeat that takes no time would never let the step end.
constexpr unsigned kMaxCyclesPerStep = 1000;

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}

// offsets_[i] is the sum of the durations before child i: durations 1, 2 and 0.5 give offsets 0, 1
// and 3 and a total of 3.5. An empty list gives a total of 0 and a sequence that is done from the
// start.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    retainAll(actions_, actions);
    double total = 0.0;
    for (FiniteTimeAction* a : actions_) {
        offsets_.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    carry_ = 0.0;
    started_ = false;
}

void Sequence::step(float dt) {
    elapsed_ += dt;
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_];
        if (!started_) {
            child->startWithTarget(target_);
            started_ = true;
            carry_ = 0.0;
        }
        // carry_ is how much of its slot the current child has been fed so far.
        const double local = elapsed_ - offsets_[current_];
        // Only the part not fed before is passed on. If the second child above has had 0.5 and
        // elapsed_ moves from 1.5 to 1.75, local is 0.75 and feed is 0.25.
        const double feed = local - carry_;
        carry_ = local;
        child->step(static_cast<float>(feed));
        if (!target_ || !child->isDone())
            return;  // stopped from inside the child, or the child goes on next step
        child->stop();
        started_ = false;
        ++current_;
    }
}

// Turns progress into a time step: with duration 4, t = 0.5 and 1.5 already elapsed, it steps by
// 0.5. Where an easing curve runs backwards the step is negative; the current child gets it, and
// children already finished are not reopened, since current_ only grows until the next start.
void Sequence::update(float t) {
    step(static_cast<float>(double(t) * duration_ - elapsed_));
}

// Goes by children finished, not by time elapsed, so instant children at the end still run before
// the sequence counts as done.
bool Sequence::isDone() const {
    return current_ >= actions_.size();
}

// Only the child in progress needs stopping; step() has stopped the earlier ones, and later ones
// were not started.
void Sequence::stop() {
    if (started_ && current_ < actions_.size() && actions_[current_]->getTarget())
        actions_[current_]->stop();
    started_ = false;
    ActionInterval::stop();
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}

// The duration is that of the longest child: 1, 3 and 2 give 3, and an empty list gives 0.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    retainAll(actions_, actions);
    float longest = 0.f;
    for (FiniteTimeAction* a : actions_)
        longest = std::max(longest, a->getDuration());
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

// All children start before any of them is stepped, so each reads its start values from the node
// before its siblings change it. The flags are reset here, which lets the spawn run again inside a
// repeat.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_)
        a->startWithTarget(target);
}

// Every unfinished child gets the whole dt. A child is stopped as soon as it is done, and its flag
// keeps it from being stepped or stopped again while longer ones go on.
void Spawn::step(float dt) {
    elapsed_ += dt;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i])
            continue;
        actions_[i]->step(dt);
        // The child's step may have stopped the whole spawn, for example from a callback; stop()
        // has then dealt with the children.
        if (!target_)
            return;
        if (actions_[i]->isDone()) {
            actions_[i]->stop();
            finished_[i] = true;
        }
    }
}

void Spawn::update(float t) {
    step(static_cast<float>(double(t) * duration_ - elapsed_));
}

// An empty list counts as done, because all_of is true for an empty range.
bool Spawn::isDone() const {
    return std::all_of(finished_.begin(), finished_.end(), [](bool f) { return f; });
}

void Spawn::stop() {
    // finished_ is still empty if stop() comes before the first start, hence the size check.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i] && actions_[i]->getTarget())
            actions_[i]->stop();
    ActionInterval::stop();
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeAutoreleased<Repeat>(action, times);
}

// The duration covers all cycles: an action of 0.5 seconds repeated 4 times gives 2. With times 0
// the repeat is done without starting the action.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action)
        return false;
    action->retain();
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * float(times));
}

Repeat::~Repeat() {
    if (inner_)
        inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
    innerFed_ = 0.0;
}

// Time left over from one cycle goes into the next. With an inner action of 1 second and a first
// step of 2.25, the cycles are fed 2.25, 1.25 and 0.25, and the third goes on in the next step.
void Repeat::step(float dt) {
    elapsed_ += dt;
    // Cycles cut off by the limit are not lost, because done_ keeps the count: an instant action
    // repeated 2500 times takes three steps, of 1000, 1000 and 500 cycles.
    for (unsigned cycles = 0; target_ && done_ < times_ && cycles < kMaxCyclesPerStep; ++cycles) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
            innerFed_ = 0.0;
        }
        const double local = elapsed_ - double(done_) * inner_->getDuration();
        const double feed = local - innerFed_;
        innerFed_ = local;
        inner_->step(static_cast<float>(feed));
        if (!target_ || !inner_->isDone())
            return;
        inner_->stop();
        innerRunning_ = false;
        ++done_;
    }
}

void Repeat::update(float t) {
    step(static_cast<float>(double(t) * duration_ - elapsed_));
}

bool Repeat::isDone() const {
    return done_ >= times_;
}

void Repeat::stop() {
    if (innerRunning_ && inner_->getTarget())
        inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return makeAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action)
        return false;
    action->retain();
    inner_ = action;
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_)
        inner_->release();
}

// The inner action is started here and restarted at the end of each cycle, so step() can feed it
// without a check.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    cycleTime_ = cycleFed_ = 0.0;
}

// cycleTime_ keeps the remainder when a cycle ends. With an inner action of 1 second, a step of
// 2.5 feeds 2.5, then 1.5, then 0.5 to three successive cycles.
void RepeatForever::step(float dt) {
    cycleTime_ += dt;
    for (unsigned cycles = 0; target_ && cycles < kMaxCyclesPerStep; ++cycles) {
        const double feed = cycleTime_ - cycleFed_;
        cycleFed_ = cycleTime_;
        inner_->step(static_cast<float>(feed));
        if (!target_ || !inner_->isDone())
            return;
        // The stop must come before the restart: Blink, for one, puts the visibility back in
        // stop() and records it again in startWithTarget().
        inner_->stop();
        // Each cycle starts the inner action afresh (a move-by goes on from where it ended).
        cycleTime_ -= inner_->getDuration();
        inner_->startWithTarget(target_);
        cycleFed_ = 0.0;
        if (inner_->getDuration() <= 0.f)
            return;  // a cycle without duration runs once a step
    }
}

unsigned RepeatForever::quietSteps(float dt) const {
    if (!target_ || !inner_->getTarget())
        return 0;
    // The sums of step(), on copies: a step is quiet when it neither ends the cycle nor
    // changes what the inner action shows.
    const unsigned guess = inner_->quietGuess(inner_->getElapsedExactly(), dt);
    return inner_->checkQuiet(guess, [this, dt](unsigned steps) {
        double cycleTime = cycleTime_, cycleFed = cycleFed_;
        double elapsed = inner_->getElapsedExactly();
        for (unsigned i = 0; i < steps; ++i) {
            cycleTime += dt;
            const double feed = cycleTime - cycleFed;
            cycleFed = cycleTime;
            elapsed += static_cast<float>(feed);
        }
        return elapsed;
    });
}

void RepeatForever::catchUp(unsigned steps, float dt) {
    for (unsigned i = 0; i < steps; ++i) {
        cycleTime_ += dt;
        const double feed = cycleTime_ - cycleFed_;
        cycleFed_ = cycleTime_;
        inner_->advanceClock(static_cast<float>(feed));
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget())
        inner_->stop();
    Action::stop();
}

}  // namespace engine
