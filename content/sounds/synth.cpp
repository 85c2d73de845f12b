#include "content/sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSecondsPerSample = 1.0 / kRate;

// The sum of sin(k x) / k for k = 1, 1 + step, ... up to `highest`, by the recurrence
// sin(k x) = 2 cos(x) sin((k - 1) x) - sin((k - 2) x): one sine and one cosine a sample instead
// of one sine per harmonic.
double harmonics(double phase, int highest, int step) {
    const double x = kTwoPi * phase;
    const double c = 2.0 * std::cos(x);
    double previous = 0; // sin(0 x)
    double current = std::sin(x);
    double sum = 0;
    for (int k = 1; k <= highest; ++k) {
        if ((k - 1) % step == 0) {
            sum += current / k;
        }
        const double next = c * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

} // namespace

namespace {

// One cycle of each waveform, sampled finely; reading with linear interpolation is far cheaper
// than summing sines per sample and indistinguishable at these sample rates.
constexpr int kTableSize = 4096;

struct WaveTables {
    float values[4][kTableSize + 1];
    WaveTables() {
        for (int i = 0; i <= kTableSize; ++i) {
            const double p = static_cast<double>(i % kTableSize) / kTableSize;
            values[0][i] = static_cast<float>(std::sin(kTwoPi * p));
            values[1][i] = static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
            values[2][i] = static_cast<float>(harmonics(p, 7, 2) * 0.9);
            values[3][i] = static_cast<float>(harmonics(p, 6, 1) * 0.55);
        }
    }
};

const WaveTables& tables() {
    static const WaveTables made;
    return made;
}

} // namespace

float oscillator(Wave wave, double phase) {
    // Truncation is the floor for the non-negative phases used here, and much cheaper.
    const double cycles = phase >= 0 ? phase : phase - std::floor(phase);
    const double p = (cycles - static_cast<double>(static_cast<long long>(cycles))) * kTableSize;
    const auto index = static_cast<int>(p);
    const auto t = static_cast<float>(p - index);
    const float* table = tables().values[static_cast<int>(wave)];
    return table[index] + (table[index + 1] - table[index]) * t;
}

float Envelope::at(double t, double length) const {
    if (t < 0 || t >= length) {
        return 0;
    }
    double level = sustain;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    }
    const double untilEnd = length - t;
    if (untilEnd < release) {
        level *= untilEnd / release;
    }
    return static_cast<float>(level);
}

std::vector<float> tone(const Tone& note) {
    const auto count = static_cast<size_t>(note.seconds * kRate);
    std::vector<float> out(count);
    // The exponential glide as a constant factor per sample.
    const double glide =
        count > 0 ? std::pow(note.endHz / note.startHz, 1.0 / static_cast<double>(count)) : 1.0;
    double baseHz = note.startHz;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double hz = baseHz;
        baseHz *= glide;
        if (note.vibratoHz > 0) {
            hz *= 1.0 + note.vibratoDepth * oscillator(Wave::Sine, note.vibratoHz * t);
        }
        phase += hz * kSecondsPerSample;
        phase -= phase >= 1.0 ? 1.0 : 0.0;
        out[i] = oscillator(note.wave, phase) * note.envelope.at(t, note.seconds) * note.gain;
    }
    return out;
}

std::vector<float> bell(double hz, double seconds, float gain) {
    const auto count = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(count);
    struct Partial {
        double ratio;
        double level;
        double decayPerSecond;
    };
    constexpr Partial partials[] = {{1.0, 1.0, 3.0}, {2.0, 0.35, 5.0}, {2.76, 0.2, 8.0}, {5.4, 0.08, 14.0}};
    // Each partial is a phasor turned and shrunk by a constant factor per sample, which is exact
    // enough over a note and far cheaper than a sine and an exponential per sample.
    struct Voice {
        double re, im, turnRe, turnIm, shrink;
    };
    Voice voices[std::size(partials)];
    for (size_t k = 0; k < std::size(partials); ++k) {
        const double step = kTwoPi * hz * partials[k].ratio / kRate;
        voices[k] = {partials[k].level, 0, std::cos(step), std::sin(step),
                     std::exp(-partials[k].decayPerSecond / kRate)};
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double sum = 0;
        for (Voice& v : voices) {
            sum += v.im;
            const double re = (v.re * v.turnRe - v.im * v.turnIm) * v.shrink;
            v.im = (v.re * v.turnIm + v.im * v.turnRe) * v.shrink;
            v.re = re;
        }
        const double attack = std::min(1.0, t / 0.003);
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        out[i] = static_cast<float>(sum * attack * tail * 0.6) * gain;
    }
    return out;
}

std::vector<float> noise(Rng& rng, double seconds, double startHz, double endHz, const Envelope& envelope,
                         float gain) {
    const auto count = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(count);
    double filtered = 0;
    const double ratio = endHz / startHz;
    double alpha = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) { // the corner glides slowly; recomputing it now and then is enough
            const double corner = startHz * std::pow(ratio, t / seconds);
            alpha = 1.0 - std::exp(-kTwoPi * corner / kRate);
        }
        filtered += alpha * (rng.noise() - filtered);
        out[i] = static_cast<float>(filtered) * envelope.at(t, seconds) * gain;
    }
    return out;
}

double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void Track::add(double atSeconds, const std::vector<float>& part, float gain, bool wrap) {
    if (samples_.empty()) {
        return;
    }
    const auto start = static_cast<long long>(std::llround(atSeconds * kRate));
    const auto size = static_cast<long long>(samples_.size());
    for (size_t i = 0; i < part.size(); ++i) {
        long long at = start + static_cast<long long>(i);
        if (at >= size) {
            if (!wrap) {
                break;
            }
            at %= size;
        }
        if (at >= 0) {
            samples_[static_cast<size_t>(at)] += part[i] * gain;
        }
    }
}

void Track::normalize(float peak) {
    float loudest = 0;
    for (float sample : samples_) {
        loudest = std::max(loudest, std::fabs(sample));
    }
    if (loudest > 0) {
        const float scale = peak / loudest;
        for (float& sample : samples_) {
            sample *= scale;
        }
    }
}

void Track::fadeEdges(double seconds) {
    const size_t count = std::min(samples_.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < count; ++i) {
        const float level = static_cast<float>(i) / static_cast<float>(count);
        samples_[i] *= level;
        samples_[samples_.size() - 1 - i] *= level;
    }
}

} // namespace content::synth
