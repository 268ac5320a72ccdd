#pragma once
// What the application hooks need from the battle screen, without the application frame
// depending on the battle module.
//
// On returning to the foreground the application looks in the running scene for the child
// named "GameLayer", cross-casts it to ResumableBattle and, when that layer is the one held in
// g_pGameLayer, calls resumeGame(1) so the player comes back to a paused battle. The battle
// screen derives from this interface and answers isHeldAsCurrentBattle() with
// `g_pGameLayer == this`; the global itself stays with the battle.

class ResumableBattle {
public:
    // True when this screen is the one g_pGameLayer points to.
    virtual bool isHeldAsCurrentBattle() const = 0;
    virtual void resumeGame(int mode) = 0;
    // Opens the pause panel now when the battle is running where its pause button could be
    // pressed; otherwise does nothing.
    virtual void pauseAtOnce() = 0;

protected:
    ~ResumableBattle() = default;
};
