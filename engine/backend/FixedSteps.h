#pragma once
// Logic time of a frame loop, shared by the desktop window and the browser: the director
// steps in fixed steps of its animation interval (1/60 s), so a battle runs the same whatever
// the display's rate; a stall is caught up by at most kMaxCatchUpSteps steps per call and the
// rest is dropped, so a slow frame never turns into a spiral.

namespace engine {

// Steps the first scene in when none is running yet, so that the first frame can show it.
void stepFirstSceneIn();

class FixedSteps {
public:
    static constexpr int kMaxCatchUpSteps = 5;

    // Adds `elapsed` seconds of real time and takes the steps that are due; answers how many.
    int advance(double elapsed);
    // Forgets the time not yet stepped: time in the background is no backlog.
    void drop() { pending_ = 0; }
    // Seconds until the next step is due, after advance().
    double untilNextStep() const { return step_ - pending_; }

private:
    double pending_ = 0;  // logic time not yet stepped, in seconds
    double step_ = 0;     // the interval of the last advance()
};

}  // namespace engine
