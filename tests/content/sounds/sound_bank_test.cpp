/*
 * Checks the bank of sounds that content::synthesizeSounds builds: its names, loop flags, lengths,
 * levels, how distinct the clips are and how they follow from the seed. The tests read one shared
 * bank made with seed 7, and the last one synthesizes two more to compare with it. Clips are
 * reached through two lists, the named sounds and the themes, and the first theme stands in both.
 */
#include "content/sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Made once: the bank is the fixture of every test here.
const content::SoundBank& bank() {
    // Synthesized at the first call and then shared, const so that no test can change what the
    // next one sees.
    static const content::SoundBank made = content::synthesizeSounds(7);
    return made;
}

std::vector<const engine::AudioClip*> allClips() {
    std::vector<const engine::AudioClip*> clips;
    for (const auto& entry : bank().sounds) {
        // This entry holds the same clip as themes[0]. Listed twice, it would be correlated with
        // itself, giving 1 and failing the comparison of pairs.
        if (entry.name != "Theme") {
            clips.push_back(entry.clip.get());
        }
    }
    for (const auto& theme : bank().themes) {
        clips.push_back(theme.get());
    }
    return clips;
}

// Largest absolute sample, 0 for an empty clip. A NaN loses the comparison inside std::max and is
// passed over, so finiteness needs its own check.
float peak(const engine::AudioClip& clip) {
    float loudest = 0;
    for (float s : clip.samples()) {
        loudest = std::max(loudest, std::fabs(s));
    }
    return loudest;
}

// Normalised correlation of two clips over their common length: 1 for the same sound.
double correlation(const engine::AudioClip& a, const engine::AudioClip& b) {
    // One sample is read per frame, which covers the common length for mono clips.
    const size_t n = std::min(a.frameCount(), b.frameCount());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a.samples()[i] * b.samples()[i];
        aa += a.samples()[i] * a.samples()[i];
        bb += b.samples()[i] * b.samples()[i];
    }
    // An inverted copy gives -1, so callers compare the absolute value. A silent clip gives 0 / 0,
    // a NaN, which fails a less-than check.
    return ab / std::sqrt(aa * bb);
}

TEST(SoundBank, EveryNameTheGamePlaysHasOneMonoClip) {
    const char* expected[] = {"Theme",      "LevelComplete",  "LevelFail",   "Confetti",   "Blast",
                              "SkateBoard", "Fall",           "AnimalHit",   "HurdleJump", "WaterSplash",
                              "Mud",        "Combo1",         "Combo2",      "Combo3",     "CoinSpawn",
                              "IncCoin",    "AnimalProgress", "AnimalUnlock"};
    // The equal size together with a count of one for each name also rules out entries that are
    // not listed here.
    EXPECT_EQ(bank().sounds.size(), std::size(expected));
    for (const char* name : expected) {
        const auto count = std::count_if(bank().sounds.begin(), bank().sounds.end(),
                                         [&](const content::SoundEntry& e) { return e.name == name; });
        EXPECT_EQ(count, 1) << name;
        const content::SoundEntry* entry = bank().find(name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_NE(entry->clip, nullptr) << name;
        EXPECT_EQ(entry->clip->channels(), 1) << name;
        EXPECT_GT(entry->volume, 0.0f) << name;
        EXPECT_LE(entry->volume, 1.0f) << name;
    }
    // Compares the pointers: the entry shares the theme's clip rather than holding an equal one.
    EXPECT_EQ(bank().find("Theme")->clip, bank().themes[0]);
    EXPECT_EQ(bank().find("theme"), nullptr); // names match exactly
}

TEST(SoundBank, OnlyMusicAndHeldSoundsLoop) {
    const std::set<std::string> looping = {"Theme", "SkateBoard", "Mud"};
    for (const auto& entry : bank().sounds) {
        // Tested both ways: a listed sound must loop and an unlisted one must not.
        EXPECT_EQ(entry.loop, looping.count(entry.name) == 1) << entry.name;
    }
}

TEST(SoundBank, EffectsAreShortAndThemesAreTwentyToFortySeconds) {
    for (const auto& entry : bank().sounds) {
        if (entry.name != "Theme") {
            EXPECT_GE(entry.clip->lengthSeconds(), 0.05) << entry.name;
            EXPECT_LE(entry.clip->lengthSeconds(), 2.5) << entry.name;
        }
    }
    for (const auto& theme : bank().themes) {
        ASSERT_NE(theme, nullptr);
        EXPECT_GE(theme->lengthSeconds(), 20.0) << theme->name();
        EXPECT_LE(theme->lengthSeconds(), 40.0) << theme->name();
    }
}

TEST(SoundBank, EverySoundIsAudibleUnclippedAndClickFree) {
    for (const auto& entry : bank().sounds) {
        const engine::AudioClip& clip = *entry.clip;
        const auto& s = clip.samples();
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); })) << entry.name;
        EXPECT_GE(peak(clip), 0.3f) << entry.name;
        EXPECT_LE(peak(clip), 1.0f) << entry.name;
        if (entry.loop) {
            // A loop joins its end to its start: no jump larger than an ordinary step.
            EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f) << entry.name;
        } else {
            // A one-shot starts from silence and returns to it, so a first or last sample far from
            // zero would be heard as a click.
            EXPECT_LT(std::fabs(s.front()), 0.01f) << entry.name;
            EXPECT_LT(std::fabs(s.back()), 0.01f) << entry.name;
        }
    }
}

TEST(SoundBank, NoTwoSoundsAreAlike) {
    const auto clips = allClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        for (size_t j = i + 1; j < clips.size(); ++j) {
            EXPECT_LT(std::fabs(correlation(*clips[i], *clips[j])), 0.8)
                << clips[i]->name() << " / " << clips[j]->name();
        }
    }
}

TEST(SoundBank, TheSeedDecidesTheSamples) {
    const content::SoundBank again = content::synthesizeSounds(7);
    const content::SoundBank other = content::synthesizeSounds(8);
    // The same seed must give exactly the same samples, with no tolerance.
    for (size_t i = 0; i < bank().sounds.size(); ++i) {
        EXPECT_EQ(again.sounds[i].clip->samples(), bank().sounds[i].clip->samples()) << bank().sounds[i].name;
    }
    for (size_t k = 0; k < bank().themes.size(); ++k) {
        EXPECT_NE(other.themes[k]->samples(), bank().themes[k]->samples()) << k;
    }
    size_t differentEffects = 0;
    // Starts at 1 because entry 0 is the theme, already compared above. The final count then
    // demands that every effect changes with the seed.
    for (size_t i = 1; i < bank().sounds.size(); ++i) {
        differentEffects += other.sounds[i].clip->samples() != bank().sounds[i].clip->samples() ? 1 : 0;
    }
    EXPECT_EQ(differentEffects, bank().sounds.size() - 1);
}

} // namespace
