#include "engine/platform/Random.h"

#include <cstdlib>
#include <ctime>

#if !VARDELUNE_HAVE_ARC4RANDOM
#include <unistd.h>  // getentropy
#endif

namespace engine {

namespace {

#if VARDELUNE_HAVE_ARC4RANDOM

class PlatformRandom final : public RandomSource {
public:
    uint32_t next() override { return ::arc4random(); }
};

#else

// Where the C library has no arc4random (the browser's), the system's entropy in batches: in
// the browser getentropy() is the page's crypto.getRandomValues().
class PlatformRandom final : public RandomSource {
public:
    uint32_t next() override {
        if (used_ == kBatch)
            refill();
        return batch_[used_++];
    }

private:
    static constexpr size_t kBatch = 64;  // 256 bytes, the most one getentropy() call gives

    void refill() {
        used_ = 0;
        if (::getentropy(batch_, sizeof batch_) == 0)
            return;
        // No entropy at all: unpredictable enough for a game, and never a crash.
        uint64_t z = uint64_t(std::time(nullptr)) ^ (uint64_t(uintptr_t(this)) << 17) ^ fallback_;
        for (uint32_t& v : batch_) {
            z += 0x9E3779B97F4A7C15ull;
            uint64_t m = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            m = (m ^ (m >> 27)) * 0x94D049BB133111EBull;
            v = static_cast<uint32_t>((m ^ (m >> 31)) >> 32);
        }
        fallback_ = z;
    }

    uint32_t batch_[kBatch] = {};
    size_t used_ = kBatch;
    uint64_t fallback_ = 0;
};

#endif

// splitmix64: tiny, fast and well mixed; a seed always reproduces the same sequence.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint32_t next() override {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<uint32_t>(z >> 32);
    }

private:
    uint64_t state_;
};

class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<uint32_t> values) : values_(std::move(values)) {}
    uint32_t next() override {
        if (values_.empty())
            return 0;
        const uint32_t v = values_[index_];
        index_ = (index_ + 1) % values_.size();
        return v;
    }

private:
    std::vector<uint32_t> values_;
    size_t index_ = 0;
};

std::unique_ptr<RandomSource>& current() {
    static std::unique_ptr<RandomSource> source = makePlatformRandom();
    return source;
}

}  // namespace

std::unique_ptr<RandomSource> makePlatformRandom() {
    return std::make_unique<PlatformRandom>();
}

std::unique_ptr<RandomSource> makeSeededRandom(uint64_t seed) {
    return std::make_unique<SeededRandom>(seed);
}

std::unique_ptr<RandomSource> makeScriptedRandom(std::vector<uint32_t> values) {
    return std::make_unique<ScriptedRandom>(std::move(values));
}

void setRandomSource(std::unique_ptr<RandomSource> source) {
    current() = source ? std::move(source) : makePlatformRandom();
}

uint32_t random32() {
    return current()->next();
}

}  // namespace engine
