// A whole battle played by a fixed script twice with the same seed is the same, frame for
// frame; another seed gives another battle.

#include <cstring>

#include "battle/ComboCoinSprite.h"
#include "gamelayer_fixture.h"

namespace {

// Plays one battle by a fixed script and folds its state into one number per frame, so two runs
// can be compared by their digest lists. play() starts and tears down a game for each run, and
// digest() reads the battle after each frame through the mix() overloads, whose order of calls is
// part of the result.
class ReplayTest : public BattleTest {
protected:
    static void mix(uint64_t& h, uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    // Mixes the exact bit pattern, so even the smallest drift in a position shows. The cast picks
    // the integer overload; a bare uint32_t would be ambiguous between it and this one.
    static void mix(uint64_t& h, float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(h, uint64_t(bits));
    }
    static void mix(uint64_t& h, const std::string& s) {
        for (char c : s)
            mix(h, uint64_t(uint8_t(c)));
    }
    // Enemies, heroes and coins are mixed in list order, so the same objects in another order give
    // another digest.
    uint64_t digest() {
        uint64_t h = 1469598103934665603ull;
        mix(h, uint64_t(P::waveClock(b())));
        mix(h, uint64_t(P::lives(b())));
        mix(h, uint64_t(P::remainingEnemies(b())));
        mix(h, uint64_t(P::battleState(b())));
        mix(h, uint64_t(P::coinItems(b())));
        mix(h, uint64_t(P::comboTotal(b())));
        mix(h, uint64_t(P::hitMarkers(b()).size()));
        for (const auto& e : P::enemies(b())) {
            mix(h, e->getPositionX());
            mix(h, e->getPositionY());
            mix(h, e->getState());
            mix(h, uint64_t(e->getHitPoints()));
        }
        for (const auto& hero : P::heroes(b())) {
            mix(h, hero->getPositionX());
            mix(h, hero->getPositionY());
            mix(h, hero->getRotation());
            mix(h, hero->getState());
        }
        for (const auto& c : P::comboCoins(b())) {
            mix(h, c->getPositionX());
            mix(h, uint64_t(c->getItemNum()));
        }
        return h;
    }
    // Opens level 1-3, takes three soldiers and fires at changing heights and strengths.
    std::vector<uint64_t> play(uint64_t seed, int frames) {
        seed_ = seed;
        SetUp();
        open("1_3");
        std::vector<uint64_t> digests;
        toInn();
        for (int i = 0; i < 3; ++i)
            drag(i);
        driver_->tap(850, 110);
        for (int f = 0, shot = 0; f < frames; ++f) {
            const int phase = f % 100;
            // Stays within 120 to 539: shot 5 gives 485 % 420 = 65, so 185.
            const float height = float(120 + (shot * 97) % 420);
            if (phase == 0)
                driver_->down(480, height);
            if (phase == 20 + shot % 50) {
                driver_->up(480, height);
                ++shot;
            }
            driver_->frames(1);
            digests.push_back(digest());
        }
        // A whole battle: the script plays it to its end.
        EXPECT_NE(P::battleState(b()), GameLayer::kPlaying);
        EXPECT_NE(panel(), nullptr);
        TearDown();
        return digests;
    }
};

TEST_F(ReplayTest, SameSeedSameBattleFrameForFrame) {
    // The run must be long enough for the battle to end, since play() expects a finished state and
    // a panel.
    const std::vector<uint64_t> first = play(42, 3600);
    const std::vector<uint64_t> second = play(42, 3600);
    ASSERT_EQ(first.size(), second.size());
    // Stops at the first frame that differs; the size check above keeps the index in range for
    // both lists.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
    const std::vector<uint64_t> other = play(43, 3600);
    // One differing frame is enough here.
    EXPECT_NE(first, other);
}

}  // namespace
