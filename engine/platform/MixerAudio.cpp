// The SDL_mixer audio backend. The device opens on the first sound, so a run that never plays
// anything (or has no sound card) never touches the audio subsystem; when the device cannot be
// opened the backend stays silent for the rest of the run.

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdio>
#include <map>
#include <memory>

#include "engine/platform/Audio.h"
#include "engine/platform/PeakLimiter.h"

namespace engine {

namespace {

// ALSA's library prints its own errors to stderr (a dozen lines when a machine has no sound
// card) before SDL can tell us the device is missing. Its error handler is set to one that
// says nothing; our own line says what matters. SDL loads the same library, so this reaches
// the copy SDL uses.
#ifdef __EMSCRIPTEN__
void silenceAlsa() {}  // the browser's sound has no ALSA (and a page loads no libraries)
#else
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;  // no ALSA on this machine: nothing to silence
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quietAlsaErrors);
    // The library stays loaded for SDL; the handle is not closed.
}
#endif

// Each source plays below full scale so that several at once rarely add up past it (SDL_mixer
// clamps the sum, which no later stage can undo); the limiter on the final mix catches the rest.
constexpr float kEffectsHeadroom = 0.7f;
constexpr float kMusicHeadroom = 0.7f;

void limitMix(void* limiter, Uint8* stream, int bytes) {
    static_cast<PeakLimiter*>(limiter)->process(reinterpret_cast<int16_t*>(stream),
                                                size_t(bytes) / sizeof(int16_t));
}

class MixerAudioBackend final : public AudioBackend {
public:
    ~MixerAudioBackend() override {
        if (state_ != State::Open)
            return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        for (auto& [path, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        if (music_)
            Mix_FreeMusic(music_);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& fullPath, bool loop) override {
        if (!open())
            return;
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        music_ = Mix_LoadMUS(fullPath.c_str());
        if (!music_) {
            warnOnce(fullPath);
            return;
        }
        Mix_VolumeMusic(toMixer(musicVolume_ * kMusicHeadroom));
        Mix_PlayMusic(music_, loop ? -1 : 1);
    }
    void stopMusic() override {
        if (state_ == State::Open)
            Mix_HaltMusic();
    }
    void pauseMusic() override {
        if (state_ == State::Open)
            Mix_PauseMusic();
    }
    void resumeMusic() override {
        if (state_ == State::Open)
            Mix_ResumeMusic();
    }
    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        if (state_ == State::Open)
            Mix_VolumeMusic(toMixer(volume * kMusicHeadroom));
    }
    int playEffect(const std::string& fullPath, bool loop) override {
        Mix_Chunk* chunk = load(fullPath);
        if (!chunk)
            return 0;
        Mix_VolumeChunk(chunk, toMixer(effectsVolume_ * kEffectsHeadroom));
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        return channel < 0 ? 0 : channel + 1;  // 0 means "nothing plays"
    }
    void stopEffect(int id) override {
        if (state_ == State::Open && id > 0)
            Mix_HaltChannel(id - 1);
    }
    void stopAllEffects() override {
        if (state_ == State::Open)
            Mix_HaltChannel(-1);
    }
    void pauseAllEffects() override {
        if (state_ == State::Open)
            Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        if (state_ == State::Open)
            Mix_Resume(-1);
    }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    void preloadEffect(const std::string& fullPath) override { load(fullPath); }

private:
    enum class State { Closed, Open, Failed };

    static int toMixer(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

    bool open() {
        if (state_ == State::Closed) {
            state_ = State::Failed;
            silenceAlsa();
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                std::fprintf(stderr, "vardelune: no audio (%s); playing silently\n",
                             SDL_GetError());
                return false;
            }
            Mix_Init(MIX_INIT_MP3);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                std::fprintf(stderr, "vardelune: no audio device (%s); playing silently\n",
                             Mix_GetError());
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return false;
            }
            Mix_AllocateChannels(32);
            int rate = 0, channels = 0;
            Uint16 format = 0;
            if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS) {
                limiter_ = std::make_unique<PeakLimiter>(rate, channels);
                Mix_SetPostMix(limitMix, limiter_.get());
            }
            state_ = State::Open;
        }
        return state_ == State::Open;
    }

    Mix_Chunk* load(const std::string& path) {
        if (!open())
            return nullptr;
        if (auto it = chunks_.find(path); it != chunks_.end())
            return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk)
            warnOnce(path);
        chunks_[path] = chunk;  // a failed load is remembered too, so it is tried once
        return chunk;
    }

    void warnOnce(const std::string& path) {
        if (warned_.emplace(path, true).second)
            std::fprintf(stderr, "vardelune: cannot play %s (%s)\n", path.c_str(), Mix_GetError());
    }

    State state_ = State::Closed;
    std::unique_ptr<PeakLimiter> limiter_;  // on the final mix while the device is open
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, bool> warned_;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudioBackend() {
    return std::make_unique<MixerAudioBackend>();
}

}  // namespace engine
