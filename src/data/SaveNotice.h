#pragma once
// What a screen tells the player when a save fails: one message box per screen, however many
// saves fail there, so that progress is never shown as kept when it was not.

inline constexpr char kProgressNotSaved[] =
    "Your progress could not be saved. Please check the free storage and try again.";

class SaveFailureNotice {
public:
    // Shows the message box the first time only.
    void tell();
    bool told() const { return told_; }

private:
    bool told_ = false;
};
