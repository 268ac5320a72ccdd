#pragma once
// The music singleton: one looping track at a time. Screens look at their own music flag before
// calling it.

#include <string>

#include "engine/core/Ref.h"

class SoundManager : public engine::Ref {
public:
    // Created on first use (the effects volume becomes 0.5) and never destroyed.
    static SoundManager* sharedAudioPlayer();

    // Plays "<name>.mp3" looping, unless a track whose first 8 characters match is current.
    void playAudio(const std::string& name);
    // Stops the music and forgets the current track.
    void stopAudio();
    const std::string& currentTrack() const { return current_; }

private:
    SoundManager();
    std::string current_;  // at most 100 bytes, empty when no track is current
};
