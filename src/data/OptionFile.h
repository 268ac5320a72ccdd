#pragma once
// OPTION.plist: music, effect sounds, vibration ("on"/"off") and the aiming control.

#include "data/SaveFiles.h"
#include "data/SaveRecord.h"

class OptionFile : public SaveRecord {
public:
    enum Field : size_t { kMusic, kSound, kVibration, kControl };

    static OptionFile load() { return OptionFile(); }

    // A flag is on only when it is exactly "on".
    bool music() const { return field(kMusic) == "on"; }
    void setMusic(bool on) { setField(kMusic, on ? "on" : "off"); }
    bool sound() const { return field(kSound) == "on"; }
    void setSound(bool on) { setField(kSound, on ? "on" : "off"); }
    bool vibration() const { return field(kVibration) == "on"; }
    // "touch" or "degrees".
    const std::string& control() const { return field(kControl); }
    void setControl(const std::string& mode) { setField(kControl, mode); }

private:
    OptionFile() : SaveRecord(kOptionFile, newplayer::options()) {}
};
