#pragma once
// Every sound the game plays, synthesized in code at start-up: one clip per sound name and three
// music loops for "Theme". The same seed gives the same samples.
//
//   content::SoundBank bank = content::synthesizeSounds(seed);
//   for (const content::SoundEntry& entry : bank.sounds) { ... entry.name, entry.clip ... }
//   bank.themes[k]   // the music tracks

#include "engine/audio/audio_clip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace content {

struct SoundEntry {
    std::string name;
    std::shared_ptr<const engine::AudioClip> clip;
    float volume = 1;  // suggested source volume
    bool loop = false; // music and the held sounds loop
};

struct SoundBank {
    // In the order of soundNames(); the "Theme" entry holds the first music track.
    std::vector<SoundEntry> sounds;
    std::array<std::shared_ptr<const engine::AudioClip>, 3> themes;

    // The entry of a name, or nullptr.
    const SoundEntry* find(std::string_view name) const;
};

// The names of every sound the game plays, "Theme" first.
const std::vector<std::string_view>& soundNames();

SoundBank synthesizeSounds(std::uint32_t seed);

} // namespace content
