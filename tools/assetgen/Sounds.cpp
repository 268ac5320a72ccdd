// Music loops and effects, synthesised and encoded as 64 kbps mono MP3 with LAME.
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Catalog.h"
#include "Draw.h"
#include "Synth.h"

namespace assetgen {

namespace {

// Encodes the whole mix in one call: floats become 16-bit samples, LAME fills a single buffer, and
// the file is opened once encoding has succeeded. A false return makes the job that called it
// fail.
bool encodeMp3(const Mix& mix, const std::string& path) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    // With this tag on, LAME reserves a first frame that has to be filled in after encoding. A
    // constant bit rate does not need it, so the stream can be written straight out.
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    const auto& s = mix.samples();
    std::vector<short> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Full scale is 32000, a little under the 16-bit limit of 32767. A finished mix peaks at
        // 0.89, which becomes 28480, so the clamp matters just for a mix that was not scaled.
        pcm[i] = static_cast<short>(std::lround(std::max(-1.0f, std::min(1.0f, s[i])) * 32000));
    }
    // Room for LAME's worst case of 1.25 bytes per sample plus 7200, with 8192 more for the flush.
    // A 32 s song has 1411200 samples and gets 1779392 bytes.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 8192);
    // The encoder is set to one channel, so the same samples stand in for left and right. The
    // result is the number of bytes written, or negative on an error.
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                               out.data(), static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        return false;
    }
    // LAME holds back samples until a frame is full. The flush appends those last frames after the
    // first n bytes; without it the end of the sound would be missing.
    int tail = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    if (tail < 0) {
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    size_t total = static_cast<size_t>(n + tail);
    bool ok = std::fwrite(out.data(), 1, total, f) == total;
    // Closing comes first in the test so that the file is closed even after a short write. It can
    // also report a failure itself, because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Registers a job that synthesises, encodes and records one sound. Nothing is rendered here: make
// runs inside the job, so whatever it captures must still be valid after the caller has returned.
void sound(Catalog& c, const std::string& name, std::function<Mix()> make) {
    std::string rel = "assets/effect_sound/" + name + ".mp3";
    c.job({rel, [rel, make](const std::string& root, const Art&, std::vector<Entry>& out) {
               Mix mix = make();
               std::string path = prepareOutput(root, rel);
               if (!encodeMp3(mix, path)) {
                   return false;
               }
               // The entry is added after encodeMp3 has closed the file, so the size is that of
               // the complete file. A failed sound leaves no entry.
               out.push_back({rel, "sound", 0, 0, mix.seconds(), fileSize(path)});
               return true;
           }});
}

struct Song {
    uint64_t seed;
    double bpm;
    int root;  // MIDI note of the key
    bool minor;
    // The melody and chords repeat every four bars, so a count such as 10 stops two bars into the
    // third pass.
    int bars;
    Wave lead;
    int progression;  // index into kProgressions
    double swing;     // 0 straight
    bool drums;
};

// Each row gives one chord per bar as scale degrees counted from 0. Row 0 in C major is C, A
// minor, F, G.
const int kProgressions[6][4] = {{0, 5, 3, 4}, {0, 3, 4, 4}, {0, 4, 5, 3},
                                 {0, 6, 5, 4}, {0, 3, 0, 4}, {0, 5, 1, 4}};

// Writes a 64-step melody first, then renders the song bar by bar with bass, arpeggio, lead and
// optional drums on a grid of sixteenths. The seed decides the melody; the other voices follow
// from the chord table and the step number.
Mix compose(const Song& s) {
    const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = s.minor ? minorScale : major;
    double step = 60.0 / s.bpm / 4;  // sixteenth note
    // At 120 bpm a step is 0.125 s, so 16 bars give 32 s. Mix::add cuts whatever rings past this
    // length, which keeps the loop exact.
    Mix mix(s.bars * 16 * step);
    Rng rng(s.seed);
    // Turns a scale degree into a MIDI note, with seven degrees to the octave. In C major from 60,
    // degree 9 is 60 + 12 + 4 = 76.
    auto degree = [&](int d) { return s.root + 12 * (d / 7) + scale[((d % 7) + 7) % 7]; };
    // A four-bar melody repeated with its last bar varied, over a four-chord loop.
    std::vector<int> phrase(64, -1000);
    // In phrase, -1000 is a rest, -1 means the previous note is still held, and 0 or more starts a
    // note on that degree. The tune begins between degrees 7 and 11, around an octave above the
    // root.
    int cur = 7 + static_cast<int>(rng.next() % 5);
    for (int i = 0; i < 64;) {
        // Lengths are 1, 2 or 4 steps. A draw of 3 becomes 2, so two of the four draws give an
        // eighth note.
        int len = 1 + static_cast<int>(rng.next() % 4);
        if (len == 3)
            len = 2;
        // One draw in six leaves the cells at -1000, which makes a rest of the same length.
        if (rng.next() % 6 != 0) {
            int chord = kProgressions[s.progression][(i / 16) % 4];
            // Adds 0, 2 or 4 to the chord's degree an octave up, giving its root, third or fifth.
            // Chord 5 offers 12, 14 and 16.
            int target = chord + 7 + 2 * static_cast<int>(rng.next() % 3);  // chord tone
            // The tune moves one or two degrees towards the chord tone, and steps down when it is
            // already there. One time in three it lands on the chord tone directly, which ties the
            // melody to the harmony.
            cur += (target > cur) ? 1 + static_cast<int>(rng.next() % 2)
                                  : -1 - static_cast<int>(rng.next() % 2);
            if (rng.next() % 3 == 0)
                cur = target;
            cur = std::max(5, std::min(16, cur));
            for (int k = 0; k < len && i + k < 64; ++k)
                phrase[i + k] = (k == 0) ? cur : -1;
        }
        i += len;
    }
    for (int bar = 0; bar < s.bars; ++bar) {
        int chord = kProgressions[s.progression][bar % 4];
        double t0 = bar * 16 * step;
        for (int i = 0; i < 16; ++i) {
            // Swing delays every second sixteenth by a fraction of a step. Intro has steps of 0.15
            // s and swing 0.15, so its odd steps come 0.0225 s late.
            double t = t0 + i * step + ((i % 2) ? s.swing * step : 0);
            // Bass on eighths, octave jumps on the off-beats.
            if (i % 2 == 0) {
                double n = degree(chord) - 24 + ((i % 4 == 2) ? 12 : 0);
                mix.add({t, step * 1.6, midiHz(n), midiHz(n), 0.32, Wave::Triangle});
            }
            // Arpeggio of the chord.
            int arp[4] = {0, 2, 4, 7};
            double an = degree(chord + arp[i % 4]) + 12;
            mix.add({t, step * 0.7, midiHz(an), midiHz(an), 0.06, Wave::Pulse12});
            // Lead.
            int idx = (bar % 4) * 16 + i;
            int note = phrase[idx];
            // This is the varied ending, reached in bars 7 and 15 counted from 0. The second half
            // of the bar repeats the first half two degrees higher, while rests and holds keep
            // their markers.
            if (bar % 8 >= 4 && bar % 4 == 3 && i >= 8) {
                note =
                    phrase[idx - 8] == -1000 ? -1000 : phrase[idx - 8] + 2 * (phrase[idx - 8] >= 0);
            }
            if (note > -1000 && note >= 0) {
                int len = 1;
                while (idx + len < 64 && len < 4 && phrase[idx + len] == -1)
                    ++len;
                double f = midiHz(degree(note));
                // The note sounds for 90% of its steps so that neighbours stay distinct. Vibrato
                // is kept for notes longer than one sixteenth.
                mix.add({t, step * len * 0.9, f, f, 0.16, s.lead, 0.006, 0.05, len > 1 ? 0.15 : 0});
            }
            if (s.drums) {
                // The kick falls on steps 0 and 8 and slides from 150 to 45 Hz, noise hits answer
                // on 4 and 12, and short ticks fill the odd steps. The step number varies the
                // noise seed.
                if (i % 8 == 0)
                    mix.add({t, 0.09, 150, 45, 0.5, Wave::Sine, 0.001, 0.03});
                if (i % 8 == 4)
                    mix.add({t, 0.07, 4000, 2500, 0.22, Wave::Noise, 0.001, 0.06}, 7 + i);
                if (i % 2 == 1)
                    mix.add({t, 0.02, 11000, 11000, 0.07, Wave::Noise, 0.001, 0.02}, 3 + i);
            }
        }
    }
    // The edges are not faded, because a fade would be heard as a dip each time the loop comes
    // round.
    mix.finish(false);
    return mix;
}

// The length has to cover the last note and its release, or the tail is cut. In btnClick the
// second note ends at 0.04 + 0.05 + 0.03 = 0.12 s, exactly the length given.
Mix effect(double seconds, const std::vector<Note>& notes) {
    Mix m(seconds);
    uint32_t seed = 1;
    for (const Note& n : notes) {
        // Seeds run 8, 15, 22 and so on, so two noise notes in one effect do not repeat the same
        // pattern.
        m.add(n, seed += 7);
    }
    m.finish(true);
    return m;
}

}  // namespace

void addSounds(Catalog& c) {
    // Music loops, 15-40 s each; the bar count makes every loop end on a bar line.
    const struct {
        const char* name;
        Song song;
    } songs[] = {
        {"main", {1, 120, 60, false, 16, Wave::Pulse50, 0, 0, true}},             // 32 s
        {"Intro", {2, 100, 62, false, 10, Wave::Pulse25, 2, 0.15, false}},        // 24 s
        {"bgm1", {3, 132, 57, true, 14, Wave::Pulse25, 1, 0, true}},              // 25 s
        {"boss", {4, 150, 52, true, 16, Wave::Saw, 3, 0, true}},                  // 26 s
        {"allegro_bgm", {5, 168, 64, false, 20, Wave::Pulse12, 5, 0, true}},      // 29 s
        {"bgm2", {6, 140, 55, true, 16, Wave::Pulse50, 4, 0, true}},              // 27 s
        {"bgm2_1", {7, 144, 59, false, 16, Wave::Pulse25, 2, 0.1, true}},         // 27 s
        {"missioncompleted", {8, 112, 60, false, 8, Wave::Pulse50, 1, 0, true}},  // 17 s
        {"youlost", {9, 80, 57, true, 6, Wave::Triangle, 3, 0, false}},           // 18 s
    };
    for (const auto& s : songs) {
        // The song is copied into the lambda because the table is gone by the time the job runs.
        Song song = s.song;
        sound(c, s.name, [song]() { return compose(song); });
    }
    using W = Wave;
    sound(c, "btnClick", [] {
        return effect(0.12, {{0, 0.04, 1200, 1600, 0.6, W::Pulse25},
                             {0.04, 0.05, 1800, 1800, 0.4, W::Pulse25}});
    });
    sound(c, "click", [] {
        return effect(0.06, {{0, 0.02, 2600, 2000, 0.6, W::Pulse12, 0.001, 0.02}});
    });
    sound(c, "fire", [] {
        return effect(0.7, {{0, 0.45, 900, 60, 0.8, W::Noise, 0.001, 0.2},
                            {0, 0.25, 160, 40, 0.8, W::Sine, 0.001, 0.1}});
    });
    sound(c, "coinSound", [] {
        return effect(0.3, {{0, 0.06, midiHz(83), midiHz(83), 0.5, W::Pulse50},
                            {0.06, 0.18, midiHz(88), midiHz(88), 0.5, W::Pulse50}});
    });
    sound(c, "getCoin", [] {
        std::vector<Note> n;
        for (int i = 0; i < 4; ++i)
            n.push_back({i * 0.05, 0.05, midiHz(76 + i * 4), midiHz(76 + i * 4), 0.5, W::Pulse25});
        return effect(0.35, n);
    });
    sound(c, "shout", [] {
        return effect(0.8, {{0, 0.55, 220, 330, 0.6, W::Saw, 0.02, 0.15, 0.6},
                            {0, 0.55, 440, 660, 0.3, W::Pulse25, 0.02, 0.15, 0.6},
                            {0, 0.2, 3000, 2000, 0.15, W::Noise, 0.005, 0.1}});
    });
    sound(c, "speedUp", [] {
        return effect(0.6, {{0, 0.5, 200, 1600, 0.6, W::Pulse25, 0.005, 0.08, 0.3}});
    });
    sound(c, "magic_ice", [] {
        std::vector<Note> n{{0, 0.7, 6000, 9000, 0.2, W::Noise, 0.05, 0.2}};
        for (int i = 0; i < 6; ++i)
            n.push_back({i * 0.09, 0.12, midiHz(96 - i * 3), midiHz(96 - i * 3), 0.35, W::Triangle,
                         0.002, 0.2});
        return effect(0.95, n);
    });
    sound(c, "magic_light", [] {
        return effect(0.9, {{0, 0.08, 8000, 300, 0.7, W::Noise, 0.001, 0.1},
                            {0.05, 0.6, 1200, 100, 0.5, W::Saw, 0.001, 0.2},
                            {0.1, 0.4, 2400, 2400, 0.2, W::Pulse12, 0.01, 0.2, 1.0}});
    });
    sound(c, "dropmine", [] {
        return effect(0.35, {{0, 0.15, 120, 40, 0.8, W::Sine, 0.001, 0.1},
                             {0, 0.08, 1500, 400, 0.35, W::Noise, 0.001, 0.05}});
    });
    for (int t = 1; t <= 3; ++t) {
        // Bases are 750, 1000 and 1250 Hz, and each shot falls to a quarter of its base, or two
        // octaves.
        double base = 500 + 250 * t;
        sound(c, "shot_" + std::to_string(t), [t, base] {
            return effect(
                0.45, {{0, 0.3, base, base / 4, 0.5, t == 2 ? W::Pulse50 : W::Pulse25, 0.001, 0.08},
                       {0, 0.25, 2000.0 * t, 600, 0.3, W::Noise, 0.001, 0.08}});
        });
        sound(c, "chang_" + std::to_string(t), [t] {
            double f = 600 + 300 * t;
            return effect(
                0.3, {{0, 0.04, 5000, 3000, 0.5, W::Noise, 0.001, 0.03},
                      {0, 0.18, f, f * 0.97, 0.45, t == 3 ? W::Triangle : W::Pulse12, 0.001, 0.08},
                      {0, 0.18, f * 1.5, f * 1.45, 0.25, W::Pulse25, 0.001, 0.08}});
        });
    }
    for (int t = 1; t <= 10; ++t) {
        sound(c, "select" + std::to_string(t), [t] {
            // A short rising call, in its own key for each soldier type.
            int root = 64 + (t * 5) % 12;
            // Five shares no factor with 12, so the ten types get ten different roots, from 65 to
            // 75. The second note is 5 semitones up for odd t and 4 for even. For t = 4 and 8 the
            // last note slides from 12 semitones down to 7.
            W w = t % 3 == 0 ? W::Triangle : (t % 3 == 1 ? W::Pulse50 : W::Pulse25);
            return effect(
                0.4, {{0, 0.07, midiHz(root), midiHz(root), 0.5, w},
                      {0.08, 0.07, midiHz(root + 4 + t % 2), midiHz(root + 4 + t % 2), 0.5, w},
                      {0.16, 0.14, midiHz(root + 7 + (t % 4 == 0 ? 5 : 0)), midiHz(root + 7), 0.5,
                       w, 0.004, 0.06}});
        });
    }
    sound(c, "upgradeFail", [] {
        return effect(0.8, {{0, 0.2, midiHz(60), midiHz(58), 0.5, W::Saw},
                            {0.22, 0.2, midiHz(57), midiHz(55), 0.5, W::Saw},
                            {0.44, 0.3, midiHz(53), midiHz(48), 0.5, W::Saw, 0.004, 0.05, 0.3}});
    });
}

}  // namespace assetgen
