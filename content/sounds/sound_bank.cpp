#include "content/sounds/sound_bank.h"

#include "content/sounds/effects.h"
#include "content/sounds/music.h"

namespace content {

namespace {

std::shared_ptr<const engine::AudioClip> makeClip(std::string name, std::vector<float> samples) {
    return engine::AudioClip::create(std::move(name), std::move(samples), synth::kRate, 1);
}

// Each sound draws from its own stream, so that changing one recipe leaves the others as they were.
std::uint32_t streamSeed(std::uint32_t seed, std::uint32_t stream) {
    std::uint32_t x = seed ^ (0x9e3779b9u * (stream + 1));
    x ^= x >> 16;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    return x;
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

SoundBank synthesizeSounds(std::uint32_t seed) {
    SoundBank bank;
    for (int k = 0; k < synth::kThemeCount; ++k) {
        synth::Rng rng(streamSeed(seed, static_cast<std::uint32_t>(100 + k)));
        bank.themes[static_cast<size_t>(k)] = makeClip("Theme" + std::to_string(k + 1), synth::theme(k, rng));
    }
    bank.sounds.push_back({"Theme", bank.themes[0], 0.6f, true});
    std::uint32_t stream = 0;
    for (const synth::EffectRecipe& recipe : synth::effectRecipes()) {
        synth::Rng rng(streamSeed(seed, stream++));
        bank.sounds.push_back({std::string(recipe.name), makeClip(std::string(recipe.name), recipe.make(rng)),
                               recipe.volume, recipe.loop});
    }
    return bank;
}

} // namespace content
