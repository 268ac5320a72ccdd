#pragma once
// What the game tells the player about the save folder. When a save fails: one message box per
// screen, however many saves fail there, so that progress is never shown as kept when it was
// not. When a save is there but cannot be read, or USER.plist had to be set aside: one message
// box per folder and run, in plain words, naming the folder and what to do.

#include <string>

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

// "Your saved game could not be read (USER.plist: permission denied). Nothing was changed ...
// Folder: DIR": the first time for `folder` in this run; later calls do nothing.
void tellUnreadableSave(const std::string& folder, const std::string& file, int error);
// The player file could not be parsed and now waits as USER.plist.corrupt; the first time for
// `folder` in this run.
void tellUserFileSetAside(const std::string& folder);
// The text told about an unreadable save of `folder`; empty when none was.
std::string unreadableSaveNotice(const std::string& folder);
