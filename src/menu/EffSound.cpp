#include "menu/EffSound.h"

#include "engine/platform/Audio.h"

EffSound::EffSound() {
    engine::Audio::getInstance()->setEffectsVolume(0.5f);
}

EffSound* EffSound::sharedSoundManager() {
    // Lives for the whole run: the one reference is never released.
    static EffSound* instance = new EffSound();
    return instance;
}

void EffSound::playSystemSound(const std::string& name, const std::string& ext) {
    (void)ext;
    engine::Audio* audio = engine::Audio::getInstance();
    audio->playEffect(name + ".mp3", false);
    audio->setEffectsVolume(0.8f);
}
