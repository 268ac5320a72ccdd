// The random and date seams.

#include <set>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "platform_fixture.h"

namespace {

// Draws n values in order. The source moves on, so a second call continues where the first one
// stopped.
std::vector<uint32_t> take(engine::RandomSource& source, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(source.next());
    return out;
}

TEST(Random, ASeedReproducesItsSequence) {
    auto a = engine::makeSeededRandom(42), b = engine::makeSeededRandom(42);
    // A neighbouring seed must give another sequence, which shows that the seed is really used.
    auto c = engine::makeSeededRandom(43);
    const auto first = take(*a, 100);
    EXPECT_EQ(first, take(*b, 100));
    EXPECT_NE(first, take(*c, 100));
    // Spread over the whole range: the game reduces with modulo, so low bits must vary too.
    std::set<uint32_t> low;
    for (uint32_t v : first)
        low.insert(v % 7);
    EXPECT_EQ(low.size(), 7u);
}

TEST(Random, ScriptedValuesComeInOrderThenStartOver) {
    auto s = engine::makeScriptedRandom({5, 9, 1});
    // Seven draws from three values wrap around twice and end on the first value again.
    EXPECT_EQ(take(*s, 7), (std::vector<uint32_t>{5, 9, 1, 5, 9, 1, 5}));
    // An empty script has nothing to start over with, so it gives 0.
    auto empty = engine::makeScriptedRandom({});
    EXPECT_EQ(empty->next(), 0u);
}

TEST(Random, TheInstalledSourceFeedsRandom32) {
    // The installed source serves the whole process, so it has to be removed again below or later
    // tests would draw from this script.
    engine::setRandomSource(engine::makeScriptedRandom({7, 8}));
    EXPECT_EQ(engine::random32(), 7u);
    EXPECT_EQ(engine::random32(), 8u);
    engine::setRandomSource(nullptr);  // back to the platform source
    // Platform values cannot be predicted; all that is asked is that eight draws are not all
    // equal.
    std::set<uint32_t> seen;
    for (int i = 0; i < 8; ++i)
        seen.insert(engine::random32());
    EXPECT_GT(seen.size(), 1u);
}

TEST(Clock, AFixedDateHoldsUntilCleared) {
    engine::setFixedDate(engine::LocalDate{2016, 3, 7});
    EXPECT_EQ(engine::localDate(), (engine::LocalDate{2016, 3, 7}));
    engine::setFixedDate(std::nullopt);
    // The real date can only be checked by its bounds. A year of at least 2024 also shows that the
    // fixed 2016 is gone.
    const engine::LocalDate today = engine::localDate();
    EXPECT_GE(today.year, 2024);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

}  // namespace
