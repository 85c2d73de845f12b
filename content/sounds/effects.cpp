#include "content/sounds/effects.h"

#include <cmath>

namespace content::synth {

namespace {

// Seeded pitch variation of a few percent, so that another seed gives a related, not equal, sound.
double detune(Rng& rng) {
    return rng.range(0.97, 1.03);
}

// The part of a loop's end that is faded into its start.
constexpr size_t kLoopOverlap = static_cast<size_t>(0.05 * kRate);

std::vector<float> finish(Track& track, float peak) {
    track.fadeEdges(0.004);
    track.normalize(peak);
    return track.take();
}

// A loop whose ends are faded into each other so that it repeats without a click.
std::vector<float> finishLoop(Track& track, float peak) {
    std::vector<float>& s = track.samples();
    const size_t overlap = kLoopOverlap;
    const size_t keep = s.size() - overlap;
    for (size_t i = 0; i < overlap; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(overlap);
        s[i] = s[i] * t + s[keep + i] * (1.0f - t);
    }
    s.resize(keep);
    track.normalize(peak);
    return track.take();
}

void levelComplete(Rng& rng, Track& track) {
    // A rising major arpeggio that lands on a held chord.
    const double base = 60 + rng.below(3);
    const int steps[] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i) {
        track.add(i * 0.12, bell(midiToHz(static_cast<int>(base) + steps[i]), 0.5, 0.8f));
    }
    for (int note : {0, 4, 7, 12, 16}) {
        track.add(0.5, tone({Wave::Triangle,
                             midiToHz(static_cast<int>(base) + note),
                             midiToHz(static_cast<int>(base) + note),
                             1.35,
                             {0.02, 0.3, 0.5, 0.6},
                             5.0,
                             0.004,
                             0.35f}));
    }
}

void levelFail(Rng& rng, Track& track) {
    // Three falling notes, the last one sagging: a gentle "wah wah wah".
    const double base = midiToHz(62) * detune(rng);
    const double ratios[] = {1.0, 0.944, 0.891};
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        const double hz = base * ratios[i];
        track.add(i * 0.35, tone({Wave::Saw,
                                  hz,
                                  last ? hz * 0.85 : hz,
                                  last ? 0.85 : 0.33,
                                  {0.03, 0.1, 0.8, 0.12},
                                  last ? 4.5 : 0.0,
                                  0.02,
                                  0.6f}));
    }
}

void confetti(Rng& rng, Track& track) {
    // A pop, then a shower of small crackles.
    track.add(0, noise(rng, 0.12, 5000, 600, {0.001, 0.04, 0.3, 0.06}, 1.0f));
    track.add(0, tone({Wave::Sine, 180, 70, 0.12, {0.001, 0.05, 0.3, 0.05}, 0, 0, 0.8f}));
    for (int i = 0; i < 28; ++i) {
        const double at = 0.08 + rng.range(0.0, 0.7);
        track.add(at, noise(rng, 0.015, 9000, 4000, {0.0005, 0.005, 0.4, 0.008},
                            static_cast<float>(rng.range(0.2, 0.5))));
    }
}

void blast(Rng& rng, Track& track) {
    // A whoosh that sweeps down over a soft thump.
    track.add(0, noise(rng, 0.5, 7000 * detune(rng), 300, {0.02, 0.15, 0.5, 0.2}, 1.0f));
    track.add(0, tone({Wave::Sine, 140, 55, 0.3, {0.002, 0.12, 0.3, 0.1}, 0, 0, 0.9f}));
}

void skateBoard(Rng& rng, Track& track) {
    // Wheels rolling: low rumble with the clack of board joints, held as a loop.
    track.add(0, noise(rng, 1.65, 400, 400, {0.001, 0.001, 1.0, 0.001}, 1.0f));
    for (int i = 0; i < 4; ++i) {
        track.add(0.1 + i * 0.4, noise(rng, 0.03, 2500, 1200, {0.001, 0.01, 0.3, 0.015}, 0.6f));
    }
    std::vector<float>& s = track.samples();
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= 0.75f + 0.25f * static_cast<float>(
                                    std::sin(6.283185307179586 * 2.5 * static_cast<double>(i) / kRate));
    }
}

void fall(Rng& rng, Track& track) {
    // A slide whistle down, then a dull landing.
    track.add(0,
              tone({Wave::Triangle, 900 * detune(rng), 180, 0.55, {0.01, 0.1, 0.8, 0.08}, 7.0, 0.015, 0.7f}));
    track.add(0.52, tone({Wave::Sine, 110, 45, 0.25, {0.002, 0.1, 0.3, 0.1}, 0, 0, 1.0f}));
    track.add(0.52, noise(rng, 0.15, 900, 200, {0.001, 0.05, 0.3, 0.08}, 0.5f));
}

void animalHit(Rng& rng, Track& track) {
    // A bump and a short squeak.
    track.add(0, tone({Wave::Sine, 160, 60, 0.18, {0.001, 0.08, 0.3, 0.07}, 0, 0, 1.0f}));
    track.add(0.06,
              tone({Wave::Square, 700 * detune(rng), 1100, 0.18, {0.01, 0.05, 0.6, 0.06}, 12.0, 0.03, 0.4f}));
}

void hurdleJump(Rng& rng, Track& track) {
    // A springy rising boing.
    track.add(0, tone({Wave::Sine, 260 * detune(rng), 720, 0.33, {0.005, 0.1, 0.6, 0.12}, 16.0, 0.04, 1.0f}));
}

void waterSplash(Rng& rng, Track& track) {
    // A splash of bright noise with bubbles rising after it.
    track.add(0, noise(rng, 0.45, 6000, 800, {0.003, 0.12, 0.35, 0.2}, 1.0f));
    for (int i = 0; i < 6; ++i) {
        const double hz = rng.range(500, 1100);
        track.add(0.12 + i * 0.09 + rng.range(0.0, 0.03),
                  tone({Wave::Sine, hz, hz * 1.8, 0.06, {0.003, 0.02, 0.6, 0.03}, 0, 0, 0.35f}));
    }
}

void mud(Rng& rng, Track& track) {
    // Slow, squelchy low noise, held as a loop.
    track.add(0, noise(rng, 1.25, 250, 250, {0.001, 0.001, 1.0, 0.001}, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const double hz = rng.range(90, 140);
        track.add(0.1 + i * 0.4, tone({Wave::Sine, hz, hz * 0.6, 0.2, {0.02, 0.08, 0.5, 0.08}, 0, 0, 0.5f}));
    }
}

// Combo stars: a brighter arpeggio of more notes, a step higher, for a better rating.
void combo(Rng& rng, Track& track, int rating) {
    const int steps[] = {0, 4, 7, 12, 16};
    const int base = 70 + 3 * rating;
    const double d = detune(rng);
    const int notes = rating + 2;
    for (int i = 0; i < notes; ++i) {
        track.add(i * 0.1, bell(midiToHz(base + steps[i]) * d, 0.5, 1.0f));
    }
    if (rating == 3) {
        track.add(0.1 * notes, tone({Wave::Triangle,
                                     midiToHz(base + 24) * d,
                                     midiToHz(base + 31) * d,
                                     0.4,
                                     {0.01, 0.1, 0.5, 0.2},
                                     9.0,
                                     0.01,
                                     0.25f}));
    }
}
void combo1(Rng& rng, Track& track) {
    combo(rng, track, 1);
}
void combo2(Rng& rng, Track& track) {
    combo(rng, track, 2);
}
void combo3(Rng& rng, Track& track) {
    combo(rng, track, 3);
}

void coinSpawn(Rng& rng, Track& track) {
    // The classic two-step coin chime.
    const double d = detune(rng);
    track.add(0, tone({Wave::Square, 988 * d, 988 * d, 0.08, {0.001, 0.02, 0.7, 0.01}, 0, 0, 0.6f}));
    track.add(0.07, tone({Wave::Square, 1319 * d, 1319 * d, 0.3, {0.001, 0.08, 0.5, 0.2}, 0, 0, 0.6f}));
}

void incCoin(Rng& rng, Track& track) {
    // A short bright tick for each counted coin.
    const double hz = 1800 * detune(rng);
    track.add(0, bell(hz, 0.09, 1.0f));
}

void animalProgress(Rng& rng, Track& track) {
    // A soft rising shimmer as the unlock bar fills.
    const double hz = 520 * detune(rng);
    track.add(0, tone({Wave::Triangle, hz, hz * 2, 0.55, {0.08, 0.2, 0.6, 0.2}, 6.0, 0.01, 0.7f}));
    track.add(0.05, tone({Wave::Sine, hz * 1.5, hz * 3, 0.5, {0.1, 0.2, 0.5, 0.2}, 0, 0, 0.3f}));
}

void animalUnlock(Rng& rng, Track& track) {
    // A short fanfare with a sparkle on top.
    const int base = 67 + rng.below(2);
    const int notes[] = {0, 4, 7, 12, 16};
    for (int i = 0; i < 5; ++i) {
        track.add(i * 0.09, tone({Wave::Saw,
                                  midiToHz(base + notes[i]),
                                  midiToHz(base + notes[i]),
                                  0.9 - i * 0.08,
                                  {0.01, 0.2, 0.5, 0.3},
                                  5.0,
                                  0.004,
                                  0.4f}));
    }
    for (int i = 0; i < 8; ++i) {
        track.add(0.45 + i * 0.07, bell(midiToHz(base + 24 + (i % 3) * 4), 0.3, 0.35f));
    }
}

} // namespace

const std::vector<EffectRecipe>& effectRecipes() {
    // A combo of rating r plays r + 2 notes 0.1 s apart and rings on for 0.55 s after the last.
    static const std::vector<EffectRecipe> recipes = {
        {"LevelComplete", false, 1.0f, 1.9, 0.9f, levelComplete},
        {"LevelFail", false, 1.0f, 1.6, 0.8f, levelFail},
        {"Confetti", false, 0.8f, 0.9, 0.9f, confetti},
        {"Blast", false, 0.8f, 0.55, 0.9f, blast},
        {"SkateBoard", true, 0.6f, 1.65, 0.6f, skateBoard},
        {"Fall", false, 0.9f, 0.8, 0.9f, fall},
        {"AnimalHit", false, 0.9f, 0.45, 0.9f, animalHit},
        {"HurdleJump", false, 0.8f, 0.35, 0.9f, hurdleJump},
        {"WaterSplash", false, 0.8f, 0.8, 0.9f, waterSplash},
        {"Mud", true, 0.6f, 1.25, 0.6f, mud},
        {"Combo1", false, 0.9f, 0.1 * 3 + 0.55, 0.9f, combo1},
        {"Combo2", false, 0.9f, 0.1 * 4 + 0.55, 0.9f, combo2},
        {"Combo3", false, 0.9f, 0.1 * 5 + 0.55, 0.9f, combo3},
        {"CoinSpawn", false, 0.7f, 0.4, 0.9f, coinSpawn},
        {"IncCoin", false, 0.6f, 0.09, 0.7f, incCoin},
        {"AnimalProgress", false, 0.7f, 0.6, 0.9f, animalProgress},
        {"AnimalUnlock", false, 1.0f, 1.4, 0.9f, animalUnlock},
    };
    return recipes;
}

size_t effectFrames(const EffectRecipe& recipe) {
    const size_t drawn = Track::frames(recipe.seconds);
    return recipe.loop ? drawn - kLoopOverlap : drawn;
}

std::vector<float> makeEffect(const EffectRecipe& recipe, Rng& rng) {
    Track track(recipe.seconds);
    recipe.draw(rng, track);
    return recipe.loop ? finishLoop(track, recipe.peak) : finish(track, recipe.peak);
}

} // namespace content::synth
