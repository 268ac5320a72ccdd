/*
 * Forwards audio calls to an inner backend, scaling only the two volumes. The game's own values
 * are kept unscaled, so a new master never compounds with the old one: music at 0.5 under a master
 * of 0.5 goes out as 0.25, and a master of 1 brings back 0.5.
 */
#include "engine/platform/MasterVolume.h"

#include <algorithm>

namespace engine {

namespace {

float clamp01(float v) {
    return v > 0.f ? std::min(v, 1.f) : 0.f;  // NaN reads as 0
}

}  // namespace

// A null inner becomes the silent backend, so the other methods use inner_ unchecked. setMaster
// then sends it the starting volumes.
MasterVolumeBackend::MasterVolumeBackend(std::unique_ptr<AudioBackend> inner, float master)
    : inner_(inner ? std::move(inner) : makeSilentAudioBackend()) {
    setMaster(master);
}

void MasterVolumeBackend::setMaster(float master) {
    master_ = clamp01(master);
    inner_->setMusicVolume(music_ * master_);
    inner_->setEffectsVolume(effects_ * master_);
}

void MasterVolumeBackend::playMusic(const std::string& fullPath, bool loop) {
    inner_->playMusic(fullPath, loop);
}
void MasterVolumeBackend::stopMusic() {
    inner_->stopMusic();
}
void MasterVolumeBackend::pauseMusic() {
    inner_->pauseMusic();
}
void MasterVolumeBackend::resumeMusic() {
    inner_->resumeMusic();
}
void MasterVolumeBackend::setMusicVolume(float volume) {
    music_ = volume;
    inner_->setMusicVolume(volume * master_);
}
int MasterVolumeBackend::playEffect(const std::string& fullPath, bool loop) {
    return inner_->playEffect(fullPath, loop);
}
void MasterVolumeBackend::stopEffect(int id) {
    inner_->stopEffect(id);
}
void MasterVolumeBackend::stopAllEffects() {
    inner_->stopAllEffects();
}
void MasterVolumeBackend::pauseAllEffects() {
    inner_->pauseAllEffects();
}
void MasterVolumeBackend::resumeAllEffects() {
    inner_->resumeAllEffects();
}
// Only the master is clamped; the game's volume is stored and multiplied as given.
void MasterVolumeBackend::setEffectsVolume(float volume) {
    effects_ = volume;
    inner_->setEffectsVolume(volume * master_);
}
void MasterVolumeBackend::preloadEffect(const std::string& fullPath) {
    inner_->preloadEffect(fullPath);
}

}  // namespace engine
