#pragma once
// The one source of random numbers: uniformly distributed unsigned 32-bit values. Play uses the
// platform's unseeded source; tests and `--seed` install a seeded or scripted one.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;
};

std::unique_ptr<RandomSource> makePlatformRandom();             // arc4random
std::unique_ptr<RandomSource> makeSeededRandom(uint64_t seed);  // fixed sequence per seed
// Hands out the given values in order, then starts over.
std::unique_ptr<RandomSource> makeScriptedRandom(std::vector<uint32_t> values);

void setRandomSource(std::unique_ptr<RandomSource> source);
uint32_t random32();

}  // namespace engine
