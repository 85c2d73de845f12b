#pragma once
// The three music loops: procedural melodies over a chord progression, with bass, pads and
// drums, each 20 to 40 seconds long and joined end to start without a gap.

#include "content/sounds/synth.h"

#include <cstddef>
#include <vector>

namespace content::synth {

inline constexpr int kThemeCount = 3;

// Theme `index` (0, 1 or 2) in its own key, tempo and instruments; the seed picks the melody.
std::vector<float> theme(int index, Rng& rng);
// How many samples theme(index, ...) gives, known without making them.
size_t themeFrames(int index);

} // namespace content::synth
