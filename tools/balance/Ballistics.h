#pragma once
// The flight of a fired hero, worked out the way the battle moves it, so the bot can choose a
// shot before it fires: where the seated hero sits for a cannon angle, the launch velocity for
// a power, the gauge's power after holding the finger a number of frames, and one frame of
// flight.

namespace balance {

// The finger height that turns the cannon to rotation -k (k = 0 flat, 90 straight up):
// the cannon takes -(height / 6), so the middle of the band of heights is safest.
float fingerHeightFor(int k);

// A hero in flight: position and velocity (the position moves by twice the velocity a frame).
struct Flight {
    float x = 0, y = 0, vx = 0, vy = 0;
    // One frame: move, then gravity. Answers false once the hero has landed (below 100).
    bool step();
};

// The seated hero's place and the launch for cannon rotation -k and the given power.
Flight launch(int k, int power);

// The gauge's power (as the shot reads it) after `hold` frames of charging with the given
// cannon; it swings back down past 100.
int powerAfterHold(int hold, int cannonType);
// The longest hold before the gauge turns back down.
int longestRisingHold(int cannonType);

// Frames a landed hero walks back from x with the given walk speed (speed magic: 3 times).
int walkFrames(float x, int walkSpeed, bool spedUp);

}  // namespace balance
