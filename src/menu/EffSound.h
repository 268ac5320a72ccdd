#pragma once
// The effects singleton: short one-shot sounds. Screens look at their own sound flag before
// calling it.

#include <string>

#include "engine/core/Ref.h"

class EffSound : public engine::Ref {
public:
    // Created on first use (the effects volume becomes 0.5) and never destroyed.
    static EffSound* sharedSoundManager();

    // Plays "<name>.mp3" once; `ext` is not used (every caller passes "wav"). Afterwards the
    // effects volume is 0.8, so every effect after the first plays at 0.8.
    void playSystemSound(const std::string& name, const std::string& ext);

private:
    EffSound();
};
