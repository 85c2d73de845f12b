#pragma once
// The short sound effects, one recipe per sound name. Each takes its own random source, so a
// seed gives the same effect every time.

#include "content/sounds/synth.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace content::synth {

struct EffectRecipe {
    std::string_view name;
    bool loop;      // a held sound the game stops itself ("SkateBoard", "Mud")
    float volume;   // suggested source volume
    double seconds; // the length of the track it is drawn on
    float peak;     // the loudest sample, once drawn
    // Mixes the sound's parts into a silent track of `seconds`.
    void (*draw)(Rng& rng, Track& track);
};

// In the order of the game's sound table, without "Theme".
const std::vector<EffectRecipe>& effectRecipes();

// The effect's samples: drawn, then with its edges faded (a loop: its end faded into its start,
// which shortens it a little) and scaled to its peak.
std::vector<float> makeEffect(const EffectRecipe& recipe, Rng& rng);
// How many samples makeEffect gives, known without making them.
size_t effectFrames(const EffectRecipe& recipe);

} // namespace content::synth
