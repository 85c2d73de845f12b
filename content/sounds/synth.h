#pragma once
// Building blocks of the synthesized sounds: a seeded random source, oscillators, envelopes, a
// one-pole filter and a mono track that parts are mixed into.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace content::synth {

inline constexpr int kRate = 22050;

// The standard distributions differ between library versions; these conversions do not, so a
// seed makes the same sounds everywhere.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : generator_(seed) {}
    double unit() { return static_cast<double>(generator_()) / 4294967296.0; } // [0, 1)
    double range(double low, double high) { return low + (high - low) * unit(); }
    int below(int count) { return static_cast<int>(unit() * count); }
    float noise() { return static_cast<float>(unit() * 2.0 - 1.0); }

  private:
    std::mt19937 generator_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One cycle of a waveform at a phase in cycles. Square and saw are band-limited to their first
// harmonics so that they sound soft rather than buzzy.
float oscillator(Wave wave, double phase);

// Attack, decay to the sustain level, hold, release to silence at the note's end.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.05;
    float at(double t, double length) const;
};

struct Tone {
    Wave wave = Wave::Sine;
    double startHz = 440;
    double endHz = 440; // the pitch glides exponentially from start to end
    double seconds = 0.2;
    Envelope envelope;
    double vibratoHz = 0;
    double vibratoDepth = 0; // fraction of the pitch
    float gain = 1;
};
std::vector<float> tone(const Tone& note);

// A plucked or struck bell-like note: a sine with inharmonic partials that die away faster.
std::vector<float> bell(double hz, double seconds, float gain);

// Noise through a low-pass whose corner glides from startHz to endHz.
std::vector<float> noise(Rng& rng, double seconds, double startHz, double endHz, const Envelope& envelope,
                         float gain);

double midiToHz(int note);

class Track {
  public:
    explicit Track(double seconds) : samples_(frames(seconds), 0.0f) {}
    // The samples of a track of `seconds`.
    static size_t frames(double seconds) { return static_cast<size_t>(seconds * kRate); }
    // Mixes a part in at a time; with wrap, what runs past the end continues at the start, so
    // that a loop joins without a gap.
    void add(double atSeconds, const std::vector<float>& part, float gain = 1, bool wrap = false);
    // Scales to the given peak.
    void normalize(float peak);
    // Short fades at both ends so that a one-shot sound starts and ends without a click.
    void fadeEdges(double seconds);
    std::vector<float>& samples() { return samples_; }
    std::vector<float> take() { return std::move(samples_); }

  private:
    std::vector<float> samples_;
};

} // namespace content::synth
