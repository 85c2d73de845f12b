#include "content/sounds/music.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace content::synth {

namespace {

struct ThemeStyle {
    int root; // MIDI note of the key
    bool minor;
    double bpm;
    int bars;                  // a multiple of the four-bar progression
    std::array<int, 4> chords; // scale degrees (0-based), one chord a bar
    Wave lead;
    bool bellLead;
    Wave bass;
    bool snare;
};

constexpr ThemeStyle kStyles[kThemeCount] = {
    {60, false, 120, 16, {0, 4, 5, 3}, Wave::Sine, true, Wave::Triangle, true},  // C major, 32 s
    {57, true, 100, 12, {0, 5, 2, 6}, Wave::Triangle, false, Wave::Sine, false}, // A minor, 28.8 s
    {65, false, 132, 20, {0, 3, 1, 4}, Wave::Square, false, Wave::Saw, true},    // F major, about 36.4 s
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// The MIDI note of a scale degree (any integer, octaves wrap) in the style's key.
int degreeNote(const ThemeStyle& style, int degree) {
    const int* scale = style.minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return style.root + 12 * octave + scale[degree - octave * 7];
}

struct Note {
    int step;   // eighth-note step within the phrase
    int length; // in eighths
    int degree; // scale degree above the key's root, one octave up
};

// A two-bar phrase: a rhythm from a small set, pitches that land on chord tones on the beats and
// move by step in between.
std::vector<Note> makePhrase(const ThemeStyle& style, int firstChord, Rng& rng) {
    static const std::vector<std::vector<int>> rhythms = {
        {2, 2, 1, 1, 2, 4, 2, 2},
        {1, 1, 2, 1, 1, 2, 3, 1, 4},
        {3, 1, 2, 2, 3, 1, 4},
        {2, 1, 1, 2, 2, 2, 2, 4},
    };
    const std::vector<int>& rhythm =
        rhythms[static_cast<size_t>(rng.below(static_cast<int>(rhythms.size())))];
    std::vector<Note> phrase;
    int step = 0;
    int degree = style.chords[static_cast<size_t>(firstChord)] + 2 * rng.below(3);
    for (int length : rhythm) {
        const int chord = style.chords[static_cast<size_t>((firstChord + step / 8) % 4)];
        if (step % 2 == 0) {
            // On the beat: the nearest tone of the bar's chord.
            int best = degree;
            int bestDistance = 100;
            for (int tone = chord - 7; tone <= chord + 14; ++tone) {
                const int inChord = ((tone - chord) % 7 + 7) % 7;
                if (inChord != 0 && inChord != 2 && inChord != 4) {
                    continue;
                }
                // A little randomness in the distance lets the line leap now and then.
                const int distance = std::abs(tone - degree) + (rng.below(4) == 0 ? 1 : 0);
                if (distance < bestDistance) {
                    best = tone;
                    bestDistance = distance;
                }
            }
            degree = best;
        } else {
            degree += rng.below(2) == 0 ? -1 : 1;
        }
        degree = std::clamp(degree, -2, 11);
        phrase.push_back({step, length, degree});
        step += length;
    }
    return phrase;
}

// Notes repeat with the progression; each distinct one is synthesized once.
class NoteCache {
  public:
    const std::vector<float>& tone(const Tone& note) {
        const Key key{static_cast<int>(note.wave),
                      note.startHz,
                      note.endHz,
                      note.seconds,
                      note.gain,
                      {note.envelope.attack, note.envelope.decay, note.envelope.sustain,
                       note.envelope.release, note.vibratoHz, note.vibratoDepth, 0}};
        auto found = notes_.find(key);
        if (found == notes_.end()) {
            found = notes_.emplace(key, synth::tone(note)).first;
        }
        return found->second;
    }
    const std::vector<float>& bell(double hz, double seconds, float gain) {
        const Key key{0, hz, hz, seconds, gain, {0, 0, 0, 0, 0, 0, 1}};
        auto found = notes_.find(key);
        if (found == notes_.end()) {
            found = notes_.emplace(key, synth::bell(hz, seconds, gain)).first;
        }
        return found->second;
    }

  private:
    // Wave, pitches, length, gain, then envelope, vibrato and whether it is a bell.
    using Key = std::tuple<int, double, double, double, float, std::array<double, 7>>;
    std::map<Key, std::vector<float>> notes_;
};

const ThemeStyle& styleOf(int index) {
    return kStyles[std::clamp(index, 0, kThemeCount - 1)];
}

double themeSeconds(const ThemeStyle& style) {
    const double bar = 60.0 / style.bpm * 4;
    return bar * style.bars;
}

} // namespace

size_t themeFrames(int index) {
    return Track::frames(themeSeconds(styleOf(index)));
}

std::vector<float> theme(int index, Rng& rng) {
    const ThemeStyle& style = styleOf(index);
    const double beat = 60.0 / style.bpm;
    const double eighth = beat / 2;
    const double bar = beat * 4;
    Track track(themeSeconds(style));
    NoteCache notes;

    // Pads and bass follow the progression, one chord a bar.
    for (int b = 0; b < style.bars; ++b) {
        const int chord = style.chords[static_cast<size_t>(b % 4)];
        for (int voice = 0; voice < 3; ++voice) {
            const double hz = midiToHz(degreeNote(style, chord + 2 * voice));
            track.add(
                b * bar,
                notes.tone({Wave::Triangle, hz, hz, bar * 1.05, {0.25, 0.3, 0.6, 0.3}, 4.0, 0.003, 0.09f}),
                1.0f, true);
        }
        const double bassHz = midiToHz(degreeNote(style, chord) - 24);
        for (int q = 0; q < 4; ++q) {
            const double hz = q == 3 ? bassHz * 2 : bassHz;
            track.add(b * bar + q * beat,
                      notes.tone({style.bass, hz, hz, beat * 0.9, {0.005, 0.1, 0.6, 0.08}, 0, 0, 0.32f}),
                      1.0f, true);
        }
    }

    // The melody: two phrases A and B per eight bars, played A A' B A'' where a prime changes
    // the closing notes, so that it is recognisable without repeating itself exactly.
    const std::vector<Note> a = makePhrase(style, 0, rng);
    const std::vector<Note> bPhrase = makePhrase(style, 2, rng);
    for (int phraseStart = 0; phraseStart + 2 <= style.bars; phraseStart += 2) {
        const int slot = (phraseStart / 2) % 4;
        std::vector<Note> phrase = slot == 2 ? bPhrase : a;
        if (slot == 1 || slot == 3) {
            phrase.back().degree += slot == 1 ? 1 + rng.below(2) : -rng.below(3);
        }
        for (const Note& note : phrase) {
            const double at = phraseStart * bar + note.step * eighth;
            const double hz = midiToHz(degreeNote(style, note.degree) + 12);
            const double seconds = note.length * eighth * 0.95;
            if (style.bellLead) {
                track.add(at, notes.bell(hz, seconds + 0.25, 0.55f), 1.0f, true);
            } else {
                track.add(
                    at, notes.tone({style.lead, hz, hz, seconds, {0.01, 0.12, 0.55, 0.06}, 5.5, 0.006, 0.3f}),
                    1.0f, true);
            }
        }
    }

    // Drums: kick on one and three, snare or shaker on two and four, soft hats on the eighths.
    const std::vector<float> kick = tone({Wave::Sine, 120, 45, 0.18, {0.001, 0.08, 0.3, 0.08}, 0, 0, 0.55f});
    for (int e = 0; e < style.bars * 8; ++e) {
        const double at = e * eighth;
        if (e % 4 == 0) {
            track.add(at, kick, 1.0f, true);
        }
        if (e % 4 == 2) {
            track.add(at,
                      noise(rng, style.snare ? 0.14 : 0.07, style.snare ? 4500 : 8000, 1500,
                            {0.001, 0.05, 0.2, 0.06}, style.snare ? 0.35f : 0.2f),
                      1.0f, true);
        }
        track.add(at, noise(rng, 0.03, 10000, 7000, {0.001, 0.01, 0.3, 0.015}, e % 2 == 0 ? 0.06f : 0.1f),
                  1.0f, true);
    }

    track.normalize(0.8f);
    return track.take();
}

} // namespace content::synth
