// A compact chiptune synthesiser: pulse, triangle and noise voices with envelopes, mixed into
// a mono float buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

enum class Wave { Pulse12, Pulse25, Pulse50, Triangle, Saw, Noise, Sine };

struct Note {
    double start;    // seconds
    double length;   // seconds, before the release
    double freq;     // Hz at the start
    double freqEnd;  // Hz at the end (a slide); equal to freq for a steady note
    double gain;
    Wave wave;
    double attack = 0.004;
    double release = 0.03;
    double vibrato = 0;  // depth in semitones
};

class Mix {
public:
    explicit Mix(double seconds) : samples_(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}
    void add(const Note& n, uint32_t noiseSeed = 1);
    // Scales to a peak of 0.89 and fades the first and last few milliseconds.
    void finish(bool fadeEdges);
    const std::vector<float>& samples() const { return samples_; }
    double seconds() const { return samples_.size() / double(kSampleRate); }

private:
    std::vector<float> samples_;
};

double midiHz(double note);

}  // namespace assetgen
