/*
 * Turns the theme and effect recipes into named clips and gathers them in a bank. clipRecipes
 * gives each clip a name, a length and its own seed; makeBank hands each recipe to a function that
 * decides when the samples are made: at once in synthesizeSounds, or on first reading, through
 * fromCache, in soundsOnFirstUse. Samples not found in the cache come from ClipRecipe::synthesize
 * in both cases. soundBank keeps one such first-use bank per seed until the program ends.
 */
#include "content/sounds/sound_bank.h"

#include "content/sounds/effects.h"
#include "content/sounds/music.h"
#include "content/sounds/synth_version.h"
#include "engine/store/cache_folder.h"

#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <span>

namespace content {

namespace {

// The cache keeps the samples as the bytes of this machine's floats.
static_assert(std::endian::native == std::endian::little, "the sound cache is written little-endian");

// Each sound draws from its own stream, so that changing one recipe leaves the others as they were.
std::uint32_t streamSeed(std::uint32_t seed, std::uint32_t stream) {
    // The + 1 keeps stream 0 from leaving the seed unmixed. Both multipliers are odd and each
    // xor-shift can be undone, so two streams of one seed never get the same result.
    std::uint32_t x = seed ^ (0x9e3779b9u * (stream + 1));
    x ^= x >> 16;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    return x;
}

// How to make one clip: its name, length and the synthesis from its seed.
struct ClipRecipe {
    std::string name;
    // Must equal the size of what make returns, since it is announced, and used as the cached
    // size, before any samples exist.
    size_t frames;
    std::uint32_t seed;
    std::function<std::vector<float>(synth::Rng&)> make;

    // A fresh generator on each call, so repeated calls give the same samples.
    std::vector<float> synthesize() const {
        synth::Rng rng(seed);
        return make(rng);
    }
};

std::vector<float> fromCache(const ClipRecipe& recipe, std::uint32_t bankSeed) {
    const engine::CacheFolder& cache = engine::cacheFolder();
    const std::string name = soundCacheName(recipe.name, bankSeed);
    const std::string key = soundCacheKey(recipe.name, bankSeed);
    if (std::optional<std::vector<std::uint8_t>> bytes =
            cache.read(name, key, recipe.frames * sizeof(float))) {
        std::vector<float> samples(recipe.frames);
        // The copy takes its length from the bytes read, so it relies on read returning no more
        // than the size asked for.
        std::memcpy(samples.data(), bytes->data(), bytes->size());
        return samples;
    }
    std::vector<float> samples = recipe.synthesize();
    cache.write(
        name, key,
        std::span(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * sizeof(float)));
    return samples;
}

// Every clip of the bank in the order of the table: the three themes, then the effects.
std::vector<ClipRecipe> clipRecipes(std::uint32_t seed) {
    std::vector<ClipRecipe> recipes;
    recipes.reserve(synth::kThemeCount + synth::effectRecipes().size());
    for (int k = 0; k < synth::kThemeCount; ++k) {
        recipes.push_back({"Theme" + std::to_string(k + 1), synth::themeFrames(k),
                           streamSeed(seed, static_cast<std::uint32_t>(100 + k)),
                           [k](synth::Rng& rng) { return synth::theme(k, rng); }});
    }
    // Effects count from 0 and themes from 100, so adding an effect leaves the themes alone while
    // there are at most 100 effects. One inserted in mid-table shifts the streams, and so the
    // samples, of those after it.
    std::uint32_t stream = 0;
    for (const synth::EffectRecipe& effect : synth::effectRecipes()) {
        // Capturing by reference holds because the recipe table is a static that outlives this
        // call.
        recipes.push_back({std::string(effect.name), synth::effectFrames(effect), streamSeed(seed, stream++),
                           [&effect](synth::Rng& rng) { return synth::makeEffect(effect, rng); }});
    }
    return recipes;
}

using ClipMaker = std::function<std::shared_ptr<const engine::AudioClip>(const ClipRecipe&)>;

SoundBank makeBank(std::uint32_t seed, const ClipMaker& makeClip) {
    const std::vector<ClipRecipe> recipes = clipRecipes(seed);
    SoundBank bank;
    for (int k = 0; k < synth::kThemeCount; ++k) {
        bank.themes[static_cast<size_t>(k)] = makeClip(recipes[static_cast<size_t>(k)]);
    }
    bank.sounds.push_back({"Theme", bank.themes[0], 0.6f, true});
    // Effects follow the themes in recipes, so this index moves in step with the effect table.
    size_t at = synth::kThemeCount;
    for (const synth::EffectRecipe& effect : synth::effectRecipes()) {
        bank.sounds.push_back(
            {std::string(effect.name), makeClip(recipes[at++]), effect.volume, effect.loop});
    }
    return bank;
}

} // namespace

const SoundEntry* SoundBank::find(std::string_view name) const {
    for (const SoundEntry& entry : sounds) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const std::vector<std::string_view>& soundNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all = {"Theme"};
        for (const synth::EffectRecipe& recipe : synth::effectRecipes()) {
            all.push_back(recipe.name);
        }
        return all;
    }();
    return names;
}

std::string soundCacheName(std::string_view clipName, std::uint32_t seed) {
    return "sound-" + std::string(clipName) + "-" + std::to_string(seed);
}

// The key has no trace of a recipe's content or stream, so a change to either needs a new
// kSoundSynthVersion.
std::string soundCacheKey(std::string_view clipName, std::uint32_t seed) {
    return "sound " + std::string(clipName) + " seed " + std::to_string(seed) + " rate " +
           std::to_string(synth::kRate) + " synthesizer " + kSoundSynthVersion;
}

SoundBank synthesizeSounds(std::uint32_t seed) {
    return makeBank(seed, [](const ClipRecipe& recipe) {
        return engine::AudioClip::create(recipe.name, recipe.synthesize(), synth::kRate, 1);
    });
}

SoundBank soundsOnFirstUse(std::uint32_t seed) {
    return makeBank(seed, [seed](const ClipRecipe& recipe) {
        // The recipe is copied because makeBank's list is gone by the first use. The captured seed
        // is the bank's, which names the cache entry; recipe.seed is the mixed one.
        return engine::AudioClip::madeOnFirstUse(recipe.name, recipe.frames, synth::kRate, 1,
                                                 [recipe, seed] { return fromCache(recipe, seed); });
    });
}

std::shared_ptr<const SoundBank> soundBank(std::uint32_t seed) {
    static std::map<std::uint32_t, std::shared_ptr<const SoundBank>> banks;
    // An unknown seed inserts a null pointer here, which is filled below.
    std::shared_ptr<const SoundBank>& bank = banks[seed];
    if (!bank) {
        bank = std::make_shared<const SoundBank>(soundsOnFirstUse(seed));
    }
    return bank;
}

} // namespace content
