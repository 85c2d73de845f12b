#pragma once
// Every sound the game plays, synthesized in code: one clip per sound name and three music loops
// for "Theme". The same seed gives the same samples.
//
//   std::shared_ptr<const content::SoundBank> bank = content::soundBank(seed);
//   for (const content::SoundEntry& entry : bank->sounds) { ... entry.name, entry.clip ... }
//   bank->themes[k]   // the music tracks
//
// soundBank gives one bank per seed for the whole program, and its clips are made on first use:
// each knows its length at once, and its samples are made the first time something reads them
// (an output that sounds the clip). So a run without a sound device synthesizes nothing, and a
// clip the run never sounds costs nothing. Once made, a clip's samples are kept in the cache
// folder (engine::cacheFolder()) under a key that names the synthesizer's version and the seed;
// a later start reads them from there, and an entry it cannot trust is made again.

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

// The program's bank for the seed, made on the first call; its clips are made on first use.
std::shared_ptr<const SoundBank> soundBank(std::uint32_t seed);

// A new bank whose every clip is synthesized now, without the cache: the reference the others
// must match.
SoundBank synthesizeSounds(std::uint32_t seed);

// A new bank whose clips are made on first use, through the cache folder (what soundBank keeps).
SoundBank soundsOnFirstUse(std::uint32_t seed);

// The cache entry's name and key of one clip (for tests and tools that look at the cache).
std::string soundCacheName(std::string_view clipName, std::uint32_t seed);
std::string soundCacheKey(std::string_view clipName, std::uint32_t seed);

} // namespace content
