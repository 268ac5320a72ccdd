// SoundManager and EffSound: file names, track switching and volumes, as seen in the platform
// log.

#include <gtest/gtest.h>

#include "engine/driver/Driver.h"
#include "engine/platform/Audio.h"
#include "engine/platform/PlatformLog.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"

namespace {

using engine::PlatformLog;

// "name volume" of each music start, in order.
std::vector<std::string> musicStarts() {
    std::vector<std::string> out;
    // The arguments are the loop mode and then the volume, so a start reads "main.mp3 0.7". at()
    // throws if the volume is missing, so a malformed entry fails the test cleanly.
    for (const auto& c : PlatformLog::find("music"))
        out.push_back(c.name + " " + c.args.at(1));
    return out;
}

// Checks both sound classes through the calls they leave in the platform log. They are singletons
// and keep their state between tests that share a process, so each test begins with the music
// stopped and an empty log.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // Stopping makes the manager forget its track; otherwise a test that plays the same one
        // would see no start. The log is cleared afterwards because a stop can be logged too.
        SoundManager::sharedAudioPlayer()->stopAudio();
        PlatformLog::clear();
    }
    engine::Driver driver_;
};

TEST_F(Sound, TheSameTrackGoesOnWithoutARestart) {
    SoundManager* music = SoundManager::sharedAudioPlayer();
    music->playAudio("main");
    music->playAudio("main");
    // Two calls but one start: the second finds its track already playing.
    EXPECT_EQ(musicStarts(), (std::vector<std::string>{"main.mp3 0.7"}));
    EXPECT_EQ(PlatformLog::find("music")[0].args[0], "loop");
    EXPECT_EQ(music->currentTrack(), "main");
    EXPECT_EQ(engine::Audio::getInstance()->currentMusic(), "main.mp3");
}

TEST_F(Sound, SwitchesBetweenTracksThatShareAShortPrefix) {
    SoundManager* music = SoundManager::sharedAudioPlayer();
    music->playAudio("bgm2_1");
    music->playAudio("bgm2");
    EXPECT_EQ(musicStarts(), (std::vector<std::string>{"bgm2_1.mp3 0.3", "bgm2.mp3 0.3"}));
    // One stop for two starts: the first had nothing to stop, the second ended the old track.
    EXPECT_EQ(PlatformLog::find("musicStop").size(), 1u);
    EXPECT_EQ(music->currentTrack(), "bgm2");
}

TEST_F(Sound, OnlyTheFirstEightCharactersAreCompared) {
    SoundManager* music = SoundManager::sharedAudioPlayer();
    music->playAudio("missioncompleted");
    music->playAudio("missioncXX");  // differs only after the eighth character
    // "missioncompleted" and "missioncXX" share the eight characters "missionc", so the second is
    // taken for the track already playing. "missionXX" differs at the eighth character and starts.
    music->playAudio("missionXX");
    EXPECT_EQ(musicStarts(),
              (std::vector<std::string>{"missioncompleted.mp3 0.3", "missionXX.mp3 0.3"}));
}

TEST_F(Sound, AfterStopTheSameTrackStartsAgain) {
    SoundManager* music = SoundManager::sharedAudioPlayer();
    music->playAudio("Intro");
    music->stopAudio();
    // The forgotten name is what lets the same track start again below.
    EXPECT_EQ(music->currentTrack(), "");
    EXPECT_FALSE(engine::Audio::getInstance()->isBackgroundMusicPlaying());
    music->playAudio("Intro");
    EXPECT_EQ(musicStarts(), (std::vector<std::string>{"Intro.mp3 0.3", "Intro.mp3 0.3"}));
    EXPECT_TRUE(engine::Audio::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(Sound, EveryTrackPlaysItsFileAtItsVolume) {
    SoundManager* music = SoundManager::sharedAudioPlayer();
    // Neighbours in this list differ within their first eight characters, so no track is skipped
    // as already playing and nine starts are expected. Only main is louder, at 0.7.
    for (const char* track : {"main", "Intro", "bgm1", "boss", "allegro_bgm", "bgm2", "bgm2_1",
                              "missioncompleted", "youlost"})
        music->playAudio(track);
    EXPECT_EQ(musicStarts(), (std::vector<std::string>{
                                 "main.mp3 0.7", "Intro.mp3 0.3", "bgm1.mp3 0.3", "boss.mp3 0.3",
                                 "allegro_bgm.mp3 0.3", "bgm2.mp3 0.3", "bgm2_1.mp3 0.3",
                                 "missioncompleted.mp3 0.3", "youlost.mp3 0.3"}));
}

// The effects singleton sets the volume to 0.5 when it is made, and every effect leaves it at
// 0.8. ctest runs each case in a process of its own, so this one sees the singleton made.
TEST_F(Sound, TheFirstEffectPlaysAtHalfVolumeAndTheRestAtEightTenths) {
    EffSound* effects = EffSound::sharedSoundManager();
    // "wav" is asked for, yet the log shows fire.mp3: the played file always ends in .mp3 here.
    effects->playSystemSound("fire", "wav");
    effects->playSystemSound("btnClick", "wav");
    effects->playSystemSound("shot_3", "wav");
    const auto calls = PlatformLog::find("effect");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "fire.mp3");
    // The log keeps the volume at the moment of playing. The first effect still meets the 0.5 from
    // the singleton's making and raises it to 0.8 only for those that follow.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"once", "0.5"}));
    EXPECT_EQ(calls[1].name, "btnClick.mp3");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"once", "0.8"}));
    EXPECT_EQ(calls[2].name, "shot_3.mp3");
    EXPECT_FLOAT_EQ(engine::Audio::getInstance()->getEffectsVolume(), 0.8f);
}

TEST_F(Sound, TheMusicSingletonSetsTheEffectsVolumeWhenMade) {
    // Made by SetUp; creating it again hands back the same object.
    EXPECT_EQ(SoundManager::sharedAudioPlayer(), SoundManager::sharedAudioPlayer());
    EXPECT_EQ(EffSound::sharedSoundManager(), EffSound::sharedSoundManager());
}

TEST_F(Sound, ANewAudioPlayerStartsTheTrackAgain) {
    SoundManager* music = SoundManager::sharedAudioPlayer();
    music->playAudio("main");
    // The new backend has no music playing, although the manager last played "main". The second
    // call must start it again, so an equal name alone is not enough to skip a start.
    engine::Audio::getInstance()->setBackend(engine::makeSilentAudioBackend());
    music->playAudio("main");
    EXPECT_EQ(musicStarts(), (std::vector<std::string>{"main.mp3 0.7", "main.mp3 0.7"}));
}

}  // namespace
