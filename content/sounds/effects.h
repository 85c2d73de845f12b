#pragma once
// The short sound effects, one recipe per sound name. Each takes its own random source, so a
// seed gives the same effect every time.

#include "content/sounds/synth.h"

#include <string_view>
#include <vector>

namespace content::synth {

struct EffectRecipe {
    std::string_view name;
    bool loop;    // a held sound the game stops itself ("SkateBoard", "Mud")
    float volume; // suggested source volume
    std::vector<float> (*make)(Rng& rng);
};

// In the order of the game's sound table, without "Theme".
const std::vector<EffectRecipe>& effectRecipes();

} // namespace content::synth
