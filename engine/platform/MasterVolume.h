#pragma once
// A master volume over another audio backend: the music and effect volumes the game sets are
// multiplied by it on their way through, so the game's own volumes (and its options) stay as
// they are. The desktop program keeps it in its settings.

#include <memory>

#include "engine/platform/Audio.h"

namespace engine {

class MasterVolumeBackend final : public AudioBackend {
public:
    explicit MasterVolumeBackend(std::unique_ptr<AudioBackend> inner, float master = 1.f);

    // 0..1 (clamped); playing music follows at once, effects from the next one played.
    void setMaster(float master);
    float master() const { return master_; }

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    int playEffect(const std::string& fullPath, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& fullPath) override;

private:
    std::unique_ptr<AudioBackend> inner_;
    float master_ = 1.f;
    float music_ = 1.f, effects_ = 1.f;  // as the game set them
};

}  // namespace engine
