#include "engine/platform/Audio.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"

namespace engine {

namespace {

class SilentAudioBackend final : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    int playEffect(const std::string&, bool) override { return ++lastId_; }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    void preloadEffect(const std::string&) override {}

private:
    int lastId_ = 0;
};

// The log shows the volume a sound starts at, so tests can tell 0.5 from 0.8: "%g" through
// to_chars into the caller's buffer, the same text without printf's cost or a string.
struct VolumeText {
    explicit VolumeText(float v) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                     std::chars_format::general, 6);
        length = size_t(r.ptr - buf);
    }
    std::string_view view() const { return {buf, length}; }
    char buf[32];
    size_t length = 0;
};

// The file the backend opens: found through the lookup, else the name as given (the backend
// then fails quietly and nothing is heard).
const std::string& resolve(const std::string& file) {
    // The lookup's own cache entry: playing an effect builds no path.
    const std::string& full = FileUtils::getInstance()->resolvedPath(file);
    return full.empty() ? file : full;
}

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

Audio::Audio() : backend_(makeSilentAudioBackend()) {}

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : makeSilentAudioBackend();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    music_.clear();
    musicPlaying_ = musicPaused_ = false;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    PlatformLog::note("music", file, {loop ? "loop" : "once", VolumeText(musicVolume_).view()});
    backend_->playMusic(resolve(file), loop);
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void Audio::stopBackgroundMusic() {
    PlatformLog::record("musicStop", music_);
    backend_->stopMusic();
    music_.clear();
    musicPlaying_ = musicPaused_ = false;
}

void Audio::pauseBackgroundMusic() {
    if (!musicPlaying_ || musicPaused_)
        return;
    backend_->pauseMusic();
    musicPaused_ = true;
}

void Audio::resumeBackgroundMusic() {
    if (!musicPlaying_ || !musicPaused_)
        return;
    backend_->resumeMusic();
    musicPaused_ = false;
}

void Audio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    backend_->setMusicVolume(musicVolume_);
}

int Audio::playEffect(const std::string& file, bool loop) {
    // Formatting the log line costs more than the silent backend's call: only when recorded.
    if (PlatformLog::isRecording())
        PlatformLog::note("effect", file,
                          {loop ? "loop" : "once", VolumeText(effectsVolume_).view()});
    return backend_->playEffect(resolve(file), loop);
}

void Audio::stopEffect(int id) {
    backend_->stopEffect(id);
}
void Audio::stopAllEffects() {
    backend_->stopAllEffects();
}
void Audio::pauseAllEffects() {
    backend_->pauseAllEffects();
}
void Audio::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    backend_->setEffectsVolume(effectsVolume_);
}

void Audio::preloadEffect(const std::string& file) {
    backend_->preloadEffect(resolve(file));
}

}  // namespace engine
