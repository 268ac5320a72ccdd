// The master volume over another backend: the game's volumes reach the device multiplied by
// it, at once for music and for the effects played next; everything else passes through.

#include "engine/platform/MasterVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// What reached the device. It lives outside the backend because the master takes ownership of the
// backend, while the test still has to read the results. The volumes start at -1, which no valid
// volume equals, so a volume that was never sent shows up.
struct Seen {
    std::vector<std::string> calls;
    float music = -1, effects = -1;
};

class RecordingBackend final : public engine::AudioBackend {
public:
    // Keeps a reference, so each test declares its Seen before the master and the backend goes
    // first.
    explicit RecordingBackend(Seen& seen) : seen_(seen) {}
    void playMusic(const std::string& f, bool) override { seen_.calls.push_back("music " + f); }
    void stopMusic() override { seen_.calls.push_back("stopMusic"); }
    void pauseMusic() override { seen_.calls.push_back("pauseMusic"); }
    void resumeMusic() override { seen_.calls.push_back("resumeMusic"); }
    // The volumes keep just the last value and leave no entry in calls. That way the volumes sent
    // at construction do not disturb the list that PassesEverythingElseThrough compares.
    void setMusicVolume(float v) override { seen_.music = v; }
    int playEffect(const std::string& f, bool) override {
        seen_.calls.push_back("effect " + f);
        // A fixed id shows that the wrapper hands back the id of the backend it wraps.
        return 7;
    }
    void stopEffect(int id) override { seen_.calls.push_back("stopEffect " + std::to_string(id)); }
    void stopAllEffects() override { seen_.calls.push_back("stopAllEffects"); }
    void pauseAllEffects() override { seen_.calls.push_back("pauseAllEffects"); }
    void resumeAllEffects() override { seen_.calls.push_back("resumeAllEffects"); }
    void setEffectsVolume(float v) override { seen_.effects = v; }
    void preloadEffect(const std::string& f) override { seen_.calls.push_back("preload " + f); }

private:
    Seen& seen_;
};

TEST(MasterVolume, ScalesTheGamesVolumesAndFollowsAChangeAtOnce) {
    Seen seen;
    engine::MasterVolumeBackend master(std::make_unique<RecordingBackend>(seen), 0.5f);
    EXPECT_FLOAT_EQ(seen.music, 0.5f);  // the game's volumes start at full
    EXPECT_FLOAT_EQ(seen.effects, 0.5f);
    master.setMusicVolume(0.8f);
    master.setEffectsVolume(0.6f);
    EXPECT_FLOAT_EQ(seen.music, 0.4f);
    EXPECT_FLOAT_EQ(seen.effects, 0.3f);
    // The game sets nothing here, yet both volumes must be sent again: 0.8 * 1 and 0.6 * 1. This
    // needs the game's own values to be stored apart from the products 0.4 and 0.3, which could
    // not be scaled back up after a master of 0.
    master.setMaster(1.f);
    EXPECT_FLOAT_EQ(seen.music, 0.8f);
    EXPECT_FLOAT_EQ(seen.effects, 0.6f);
    master.setMaster(0.f);
    EXPECT_FLOAT_EQ(seen.music, 0.f);
    EXPECT_FLOAT_EQ(seen.effects, 0.f);
    master.setMaster(0.25f);
    // 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(seen.music, 0.2f);  // the game's 0.8 was kept through silence
}

TEST(MasterVolume, KeepsItsValueBetweenSilenceAndFull) {
    Seen seen;
    engine::MasterVolumeBackend master(std::make_unique<RecordingBackend>(seen));
    // NaN is the awkward one, because every ordered comparison with it is false and a plain pair
    // of limit checks can let it by. For the same reason the two range checks below fail if
    // master() returns NaN, and the third makes sure that none reached the device.
    for (float asked : {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()}) {
        master.setMaster(asked);
        EXPECT_GE(master.master(), 0.f) << asked;
        EXPECT_LE(master.master(), 1.f) << asked;
        EXPECT_FALSE(std::isnan(seen.music)) << asked;
    }
    // Values outside the range land exactly on the nearer end.
    master.setMaster(-1.f);
    EXPECT_EQ(master.master(), 0.f);
    master.setMaster(2.f);
    EXPECT_EQ(master.master(), 1.f);
}

TEST(MasterVolume, PassesEverythingElseThrough) {
    Seen seen;
    engine::MasterVolumeBackend master(std::make_unique<RecordingBackend>(seen));
    master.playMusic("a.mp3", true);
    master.pauseMusic();
    master.resumeMusic();
    master.stopMusic();
    // The id must come back unchanged, since the game passes it to stopEffect() later.
    EXPECT_EQ(master.playEffect("b.mp3", false), 7);
    master.stopEffect(7);
    master.pauseAllEffects();
    master.resumeAllEffects();
    master.stopAllEffects();
    master.preloadEffect("c.mp3");
    // One comparison of the whole list checks the order as well, and that no call was doubled or
    // added.
    EXPECT_EQ(seen.calls,
              (std::vector<std::string>{"music a.mp3", "pauseMusic", "resumeMusic", "stopMusic",
                                        "effect b.mp3", "stopEffect 7", "pauseAllEffects",
                                        "resumeAllEffects", "stopAllEffects", "preload c.mp3"}));
}

}  // namespace
