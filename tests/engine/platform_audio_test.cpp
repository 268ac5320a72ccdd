// Audio: what the game asks for is logged under its own name, the backend gets the found file,
// and the SDL_mixer backend never fails the game when there is no sound device.

#include "engine/platform/Audio.h"

#include <SDL_mixer.h>
#include <stdlib.h>

#include <filesystem>

#include "platform_fixture.h"

namespace {

using engine::Audio;
using engine::PlatformLog;

// Holds the backend calls in arrival order as plain strings, so a test can compare the whole
// sequence at once.
struct Recorded {
    std::vector<std::string> calls;
};

// Stands in for the sound library and turns calls into text. Volume changes, stopping effects and
// preloading leave no entry, so the expected lists in the tests must leave them out too.
class RecordingBackend final : public engine::AudioBackend {
public:
    explicit RecordingBackend(Recorded& r) : r_(r) {}
    void playMusic(const std::string& p, bool loop) override {
        r_.calls.push_back("playMusic " + p + (loop ? " loop" : " once"));
    }
    void stopMusic() override { r_.calls.push_back("stopMusic"); }
    void pauseMusic() override { r_.calls.push_back("pauseMusic"); }
    void resumeMusic() override { r_.calls.push_back("resumeMusic"); }
    void setMusicVolume(float) override {}
    // The loop flag is dropped here, so whether an effect loops can only be checked through the
    // platform log. The fixed 1 is a non-zero id, as for an effect that started.
    int playEffect(const std::string& p, bool) override {
        r_.calls.push_back("playEffect " + p);
        return 1;
    }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override { r_.calls.push_back("pauseAllEffects"); }
    void resumeAllEffects() override { r_.calls.push_back("resumeAllEffects"); }
    void setEffectsVolume(float) override {}
    void preloadEffect(const std::string&) override {}

private:
    // Refers to the fixture's record, so this backend must be replaced before the fixture is
    // destroyed.
    Recorded& r_;
};

class AudioTest : public platform_test::PlatformCase {
protected:
    void SetUp() override {
        PlatformCase::SetUp();
        scratch_.write("assets/effect_sound/fire.mp3");
        scratch_.write("assets/main.mp3");
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(scratch_.path());
        // fire.mp3 lies only in the second directory and main.mp3 only in the first, so finding
        // both by bare name needs both entries.
        files->setSearchPaths({"assets", "assets/effect_sound"});
        Audio::getInstance()->setBackend(std::make_unique<RecordingBackend>(rec_));
    }
    void TearDown() override {
        // The Audio singleton outlives the test, while the recording backend points into rec_.
        // Swapping it out here keeps a later call from writing to a destroyed record.
        Audio::getInstance()->setBackend(engine::makeSilentAudioBackend());
        PlatformCase::TearDown();
    }
    Recorded rec_;
};

TEST_F(AudioTest, LogsTheGamesNamesAndPlaysTheFoundFiles) {
    Audio* audio = Audio::getInstance();
    audio->setBackgroundMusicVolume(0.3f);
    audio->playBackgroundMusic("main.mp3");
    audio->setEffectsVolume(0.5f);
    audio->playEffect("fire.mp3");
    // A name that is not found still reaches the backend, unchanged and without a path.
    audio->playEffect("nowhere.mp3");
    audio->stopBackgroundMusic();

    // The whole list is compared, so an extra, missing or reordered backend call fails the test.
    EXPECT_EQ(rec_.calls,
              (std::vector<std::string>{"playMusic " + (scratch_ / "assets/main.mp3") + " loop",
                                        "playEffect " + (scratch_ / "assets/effect_sound/fire.mp3"),
                                        "playEffect nowhere.mp3", "stopMusic"}));
    const auto& calls = PlatformLog::calls();
    // One music start, two effects and one stop make four entries; the two volume changes log
    // nothing of their own.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "music");
    EXPECT_EQ(calls[0].name, "main.mp3");
    // The volume set before playing travels with the play entry: 0.3f is written as "0.3" after
    // the loop mode.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"loop", "0.3"}));
    EXPECT_EQ(calls[1].kind, "effect");
    EXPECT_EQ(calls[1].name, "fire.mp3");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"once", "0.5"}));
    EXPECT_EQ(calls[2].name, "nowhere.mp3");
    EXPECT_EQ(calls[3].kind, "musicStop");
    // The stop entry carries the name of the track that was playing, though the stop call takes no
    // name.
    EXPECT_EQ(calls[3].name, "main.mp3");
}

TEST_F(AudioTest, PauseAndResumeFollowThePlayingTrack) {
    Audio* audio = Audio::getInstance();
    audio->pauseBackgroundMusic();  // nothing plays: nothing to pause
    audio->playBackgroundMusic("main.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // The second pause changes nothing and is not passed on, which is why the list below holds a
    // single pauseMusic.
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A paused track is still the current one; only the stop below clears the name.
    EXPECT_EQ(audio->currentMusic(), "main.mp3");
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_EQ(audio->currentMusic(), "");
    EXPECT_EQ(rec_.calls,
              (std::vector<std::string>{"playMusic " + (scratch_ / "assets/main.mp3") + " loop",
                                        "pauseMusic", "resumeMusic", "stopMusic"}));
}

TEST_F(AudioTest, VolumesStayBetweenZeroAndOne) {
    Audio* audio = Audio::getInstance();
    // Values outside the range are clamped, not refused: 1.5 becomes 1 here and -1 becomes 0
    // below.
    audio->setBackgroundMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    audio->setEffectsVolume(-1.f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.f);
}

// Without a sound card (or with a driver that does not exist) the mixer backend opens nothing
// and every call is a quiet no-op.
TEST_F(AudioTest, MixerBackendStaysSilentWithoutADevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The driver variable is set before this line because SDL reads it when it starts its audio.
    auto backend = engine::makeMixerAudioBackend();
    backend->setMusicVolume(0.5f);
    backend->playMusic(scratch_ / "assets/main.mp3", true);
    // An effect id of 0 means that nothing was started; a playing effect has an id above 0.
    EXPECT_EQ(backend->playEffect(scratch_ / "assets/effect_sound/fire.mp3", false), 0);
    backend->pauseAllEffects();
    backend->stopMusic();
    // The backend is destroyed while the variable is still set, so it spends its whole life under
    // the same driver.
    backend.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

// The dummy driver opens a device that plays into nothing: a file that is not a sound fails to
// load, quietly.
TEST_F(AudioTest, MixerBackendSkipsFilesItCannotDecode) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = engine::makeMixerAudioBackend();
    backend->playMusic(scratch_ / "assets/main.mp3", true);
    // The fixture wrote only the letter "x" into these files, so they exist but cannot be decoded.
    // The repeated call checks that a second try at the same file also gives 0.
    EXPECT_EQ(backend->playEffect(scratch_ / "assets/effect_sound/fire.mp3", false), 0);
    EXPECT_EQ(backend->playEffect(scratch_ / "assets/effect_sound/fire.mp3", false), 0);
    backend->pauseMusic();
    backend->resumeMusic();
    backend.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

// A real mp3 of the game's assets plays as music and as an effect on the dummy device.
TEST_F(AudioTest, MixerBackendPlaysTheGamesMp3Files) {
    const char* env = std::getenv("VARDELUNE_ASSETS");
    // An environment variable that is set but empty counts as unset, and the path built into the
    // test is used.
    const std::string file =
        std::string(env && *env ? env : VARDELUNE_TEST_ASSETS) + "/assets/effect_sound/fire.mp3";
    // The skip leaves the test at this point, before the environment is changed, so there is
    // nothing to undo.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "assets not built: " << file;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = engine::makeMixerAudioBackend();
    backend->playMusic(file, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    backend->pauseMusic();
    // SDL_mixer is asked directly, because the backend's own calls return nothing that shows the
    // state of the music.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    backend->resumeMusic();
    EXPECT_GT(backend->playEffect(file, false), 0);
    backend->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    backend.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
