#pragma once
// A peak limiter for the final mix of signed 16-bit interleaved samples. Effects and music add
// up: in a busy battle their sum reaches full scale, which is heard as clicks. The limiter keeps
// every sample at most kCeiling: a louder frame lowers the gain at once (no sample passes the
// ceiling), and the gain comes back to 1 over about kReleaseSeconds, so quiet passages are left
// untouched and the loud ones are not pumped frame by frame.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace engine {

class PeakLimiter {
public:
    static constexpr int kCeiling = 29204;  // -1 dB below full scale
    static constexpr double kReleaseSeconds = 0.25;

    PeakLimiter(int sampleRate, int channels)
        : channels_(std::max(1, channels)),
          release_(std::exp(-1.0 / (kReleaseSeconds * std::max(1, sampleRate)))) {}

    void process(int16_t* samples, size_t count) {
        for (size_t frame = 0; frame + channels_ <= count; frame += channels_) {
            int peak = 0;
            for (int c = 0; c < channels_; ++c)
                peak = std::max(peak, std::abs(int(samples[frame + c])));
            // The gain drifts back towards 1, but never so far that this frame would pass the
            // ceiling.
            gain_ = 1.0 - (1.0 - gain_) * release_;
            if (peak * gain_ > kCeiling)
                gain_ = double(kCeiling) / peak;
            if (gain_ >= 1.0)
                continue;
            for (int c = 0; c < channels_; ++c)
                samples[frame + c] = int16_t(std::lround(samples[frame + c] * gain_));
        }
    }
    double gain() const { return gain_; }

private:
    int channels_;
    double release_;
    double gain_ = 1.0;
};

}  // namespace engine
