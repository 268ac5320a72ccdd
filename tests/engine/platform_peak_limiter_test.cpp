// The limiter on the final mix: no sample reaches the ceiling, quiet sound passes untouched,
// and after a loud burst the gain comes back to 1.

#include "engine/platform/PeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using engine::PeakLimiter;

// `frames` stereo frames of a sine at `amplitude`, clamped to 16 bits as a mixer's sum is.
std::vector<int16_t> tone(int frames, double amplitude) {
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i) {
        const double v = std::clamp(amplitude * std::sin(i * 0.05), -32768.0, 32767.0);
        out.push_back(int16_t(std::lround(v)));
        out.push_back(int16_t(std::lround(-v)));
    }
    return out;
}

int peakOf(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    return peak;
}

TEST(AudioLimiter, QuietSoundPassesUntouched) {
    PeakLimiter limiter(44100, 2);
    std::vector<int16_t> quiet = tone(4410, 20000);
    const std::vector<int16_t> original = quiet;
    limiter.process(quiet.data(), quiet.size());
    EXPECT_EQ(quiet, original);
    EXPECT_DOUBLE_EQ(limiter.gain(), 1.0);
}

TEST(AudioLimiter, NoSampleOfAClippedBurstReachesTheCeiling) {
    PeakLimiter limiter(44100, 2);
    std::vector<int16_t> loud = tone(4410, 60000);  // half its samples at full scale
    limiter.process(loud.data(), loud.size());
    EXPECT_LE(peakOf(loud), PeakLimiter::kCeiling);
    EXPECT_GT(peakOf(loud), PeakLimiter::kCeiling - 100);  // lowered only as far as needed
}

TEST(AudioLimiter, TheGainComesBackAfterTheBurstInBufferSizedPieces) {
    PeakLimiter limiter(44100, 2);
    std::vector<int16_t> loud = tone(1024, 32767);
    limiter.process(loud.data(), loud.size());
    EXPECT_LT(limiter.gain(), 1.0);
    // Two seconds of quiet, a mixer buffer at a time: the gain recovers and the quiet stays
    // within a sample of what it was.
    for (int buffer = 0; buffer < 86; ++buffer) {
        std::vector<int16_t> quiet = tone(1024, 1000);
        limiter.process(quiet.data(), quiet.size());
    }
    EXPECT_GT(limiter.gain(), 0.9999);
    std::vector<int16_t> quiet = tone(1024, 1000);
    const std::vector<int16_t> original = quiet;
    limiter.process(quiet.data(), quiet.size());
    for (size_t i = 0; i < quiet.size(); ++i)
        ASSERT_LE(std::abs(quiet[i] - original[i]), 1) << i;
}

}  // namespace
