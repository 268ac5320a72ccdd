#pragma once
// Music and effects. The game hands over file names ("title.mp3"); the engine finds them
// through the file lookup. Every call is recorded in the platform log under the name the game
// used. The backend plays (SDL_mixer) or stays silent (headless, tests).

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    virtual int playEffect(const std::string& fullPath, bool loop) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void preloadEffect(const std::string& fullPath) = 0;
};

// Plays nothing; used headless.
std::unique_ptr<AudioBackend> makeSilentAudioBackend();
// SDL_mixer. The device opens on the first sound; when none opens the backend stays silent.
std::unique_ptr<AudioBackend> makeMixerAudioBackend();

class Audio {
public:
    static Audio* getInstance();
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    const std::string& currentMusic() const { return music_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    int playEffect(const std::string& file, bool loop = false);
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& file);

private:
    Audio();
    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicPlaying_ = false, musicPaused_ = false;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
};

}  // namespace engine
