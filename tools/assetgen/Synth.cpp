/*
 * Renders notes into one shared float buffer. Each call to add steps an oscillator and an envelope
 * sample by sample and sums the result in, so notes may overlap and come in any order. finish then
 * scales the whole buffer by its peak, so it belongs after the last note.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Note 69 is the A at 440 Hz and 12 notes make an octave, so 81 gives 880. Fractions are allowed.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void Mix::add(const Note& n, uint32_t noiseSeed) {
    size_t first = static_cast<size_t>(n.start * kSampleRate);
    size_t count = static_cast<size_t>((n.length + n.release) * kSampleRate);
    double phase = 0;
    // Setting the low bit keeps the register from being zero, a state the shifts below could never
    // leave.
    uint32_t lfsr = noiseSeed | 1u;
    float held = 0;
    int holdCounter = 0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        double t = i / double(kSampleRate);
        double k = std::min(1.0, t / n.length);
        // The slide covers equal musical intervals in equal times, so both frequencies must be
        // above zero. From 900 to 60 Hz the midpoint is about 232 Hz.
        double f = n.freq * std::pow(n.freqEnd / n.freq, k);
        if (n.vibrato > 0) {
            f *= std::pow(2.0, n.vibrato * std::sin(2 * M_PI * 5.5 * t) / 12.0);
        }
        // Summing the phase step by step keeps the wave continuous while the frequency changes.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        double v = 0;
        switch (n.wave) {
            case Wave::Pulse12:
                v = phase < 0.125 ? 1 : -1;
                break;
            case Wave::Pulse25:
                v = phase < 0.25 ? 1 : -1;
                break;
            case Wave::Pulse50:
                v = phase < 0.5 ? 1 : -1;
                break;
            case Wave::Triangle:
                v = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Wave::Saw:
                v = 2 * phase - 1;
                break;
            case Wave::Sine:
                v = std::sin(2 * M_PI * phase);
                break;
            case Wave::Noise: {
                // The pitch sets how often the noise register steps, as on old sound chips.
                int period = std::max(1, static_cast<int>(kSampleRate / std::max(f, 1.0)));
                if (--holdCounter <= 0) {
                    lfsr ^= lfsr << 13;
                    lfsr ^= lfsr >> 17;
                    lfsr ^= lfsr << 5;
                    held = (lfsr & 0xffff) / 32768.0f - 1.0f;
                    holdCounter = period;
                }
                v = held;
                break;
            }
        }
        double env;
        if (t < n.attack) {
            env = t / n.attack;
        } else if (t < n.length) {
            // The level sags from 1 towards 0.7 during the note, and the release starts from 0.7.
            env = 1.0 - 0.3 * (t - n.attack) / std::max(n.length, 1e-6);
        } else {
            env = 0.7 * std::max(0.0, 1.0 - (t - n.length) / n.release);
        }
        samples_[first + i] += static_cast<float>(v * env * n.gain);
    }
}

void Mix::finish(bool fadeEdges) {
    // The tiny starting peak avoids a division by zero for a silent mix.
    float peak = 1e-6f;
    for (float s : samples_) {
        peak = std::max(peak, std::abs(s));
    }
    float k = 0.89f / peak;
    size_t fade = fadeEdges ? static_cast<size_t>(0.004 * kSampleRate) : 0;
    for (size_t i = 0; i < samples_.size(); ++i) {
        float g = k;
        if (i < fade) {
            g *= i / float(fade);
        }
        if (samples_.size() - i <= fade) {
            g *= (samples_.size() - i) / float(fade);
        }
        samples_[i] *= g;
    }
}

}  // namespace assetgen
