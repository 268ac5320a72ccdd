#include "menu/SoundManager.h"

#include <cstring>

#include "engine/platform/Audio.h"

namespace {

// The current track name is a fixed buffer of 100 bytes in the original layout.
constexpr size_t kMaxTrackName = 100;

}  // namespace

SoundManager::SoundManager() {
    engine::Audio::getInstance()->setEffectsVolume(0.5f);
    current_.clear();
}

SoundManager* SoundManager::sharedAudioPlayer() {
    // Lives for the whole run: the one reference is never released.
    static SoundManager* instance = new SoundManager();
    return instance;
}

void SoundManager::playAudio(const std::string& name) {
    engine::Audio* audio = engine::Audio::getInstance();
    // The player lost its track without us (a new audio backend: a test driver, a restarted
    // device): the name we hold no longer plays.
    if (audio->currentMusic().empty())
        current_.clear();
    // 1. Same first 8 characters: the track already playing goes on without a restart.
    if (std::strncmp(name.c_str(), current_.c_str(), 8) == 0)
        return;
    // 2.
    if (audio->isBackgroundMusicPlaying()) {
        audio->stopBackgroundMusic();
        current_.clear();
    }
    current_ = name.substr(0, kMaxTrackName);
    // 3.
    audio->setBackgroundMusicVolume(name == "main" ? 0.7f : 0.3f);
    // 4.
    audio->playBackgroundMusic(name + ".mp3", true);
}

void SoundManager::stopAudio() {
    engine::Audio::getInstance()->stopBackgroundMusic();
    current_.clear();
}
