// The sounds the game plays are made on first use and kept in the cache folder: both paths must
// give exactly the samples that synthesizing them now gives.

#include "content/sounds/sound_bank.h"
#include "engine/core/log.h"
#include "engine/store/cache_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Part of each cache name and key below, so kSeed + 1 stands for a different set of entries.
constexpr std::uint32_t kSeed = 7;

// Every clip of a bank, the themes first, with its name.
std::vector<std::shared_ptr<const engine::AudioClip>> clipsOf(const content::SoundBank& bank) {
    // Holds shared pointers to the clips, so building the list makes no samples and leaves lazy
    // clips untouched.
    std::vector<std::shared_ptr<const engine::AudioClip>> clips(bank.themes.begin(), bank.themes.end());
    for (size_t i = 1; i < bank.sounds.size(); ++i) { // entry 0 is the first theme again
        clips.push_back(bank.sounds[i].clip);
    }
    return clips;
}

// The reference for both paths: synthesized directly at the first call, then shared by the tests.
const content::SoundBank& fresh() {
    static const content::SoundBank made = content::synthesizeSounds(kSeed);
    return made;
}

// Gives null for an unknown name. Callers dereference the result at once, so they must pass a name
// that the bank has.
std::shared_ptr<const engine::AudioClip> freshClip(const std::string& name) {
    for (const auto& clip : clipsOf(fresh())) {
        if (clip->name() == name) {
            return clip;
        }
    }
    return nullptr;
}

// A view of the floats as they lie in memory, without a copy: it must not outlive the vector. Ten
// samples give 40 bytes.
std::span<const std::uint8_t> bytesOf(const std::vector<float>& samples) {
    return {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * sizeof(float)};
}

class SoundCache : public ::testing::Test {
  protected:
    // Every test gets a cache of its own in a temporary folder, so no entry from an earlier test
    // can answer for it. The destructor body runs before the folder member goes, so the program
    // lets go of the cache first.
    SoundCache() { engine::setCacheFolder(std::make_shared<engine::CacheFolder>(folder / "cache")); }
    ~SoundCache() override { engine::setCacheFolder(nullptr); }

    const engine::CacheFolder& cache() const { return engine::cacheFolder(); }
    fs::path entry(const std::string& clip) const {
        return cache().entryPath(content::soundCacheName(clip, kSeed));
    }

    testsupport::TempFolder folder;
};

TEST(SoundBank, ClipsMadeOnFirstUseHaveTheirLengthAtOnceAndTheSamplesOfFreshSynthesis) {
    const content::SoundBank lazy = content::soundsOnFirstUse(kSeed);
    const auto lazyClips = clipsOf(lazy);
    const auto freshClips = clipsOf(fresh());
    ASSERT_EQ(lazyClips.size(), freshClips.size());
    for (size_t i = 0; i < lazyClips.size(); ++i) {
        const std::string& name = freshClips[i]->name();
        EXPECT_EQ(lazyClips[i]->name(), name);
        // Must come before samples() is called, since that call makes them. The length in the next
        // check is likewise asked for while there are no samples yet.
        EXPECT_FALSE(lazyClips[i]->samplesMade()) << name;
        EXPECT_EQ(lazyClips[i]->frameCount(), freshClips[i]->frameCount()) << name;
        engine::LogCapture log; // a wrong declared length would be logged as an error
        EXPECT_EQ(lazyClips[i]->samples(), freshClips[i]->samples()) << name;
        EXPECT_EQ(log.count(LogLevel::Error), 0) << name;
    }
    // clipsOf leaves out entry 0, so its link to the first theme is checked here.
    EXPECT_EQ(lazy.find("Theme")->clip, lazy.themes[0]);
}

TEST(SoundBank, TheProgramHasOneBankPerSeed) {
    EXPECT_EQ(content::soundBank(kSeed), content::soundBank(kSeed));
    EXPECT_NE(content::soundBank(kSeed), content::soundBank(kSeed + 1));
}

TEST_F(SoundCache, OnlyTheClipsThatAreSoundedAreMadeAndKept) {
    const content::SoundBank first = content::soundsOnFirstUse(kSeed);
    // Asking for the samples is what makes a clip and writes its entry; the results themselves are
    // not needed.
    first.find("Blast")->clip->samples();
    first.themes[1]->samples();
    // The whole folder listing is compared, so an entry for any clip that was not asked for fails
    // the test.
    EXPECT_EQ(folder.entries(folder / "cache"),
              (std::vector<std::string>{content::soundCacheName("Blast", kSeed) + ".bin",
                                        content::soundCacheName("Theme2", kSeed) + ".bin"}));

    // The next start reads what is kept, and it is what synthesis gives.
    engine::LogCapture log;
    const content::SoundBank next = content::soundsOnFirstUse(kSeed);
    EXPECT_EQ(next.themes[1]->samples(), freshClip("Theme2")->samples());
    EXPECT_EQ(next.find("Blast")->clip->samples(), freshClip("Blast")->samples());
    // An empty log shows that both entries were accepted, as a rejected one would have left a
    // warning.
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(SoundCache, AKeptClipIsReadRatherThanMadeAgain) {
    // A kept entry under the right key is taken as it is: here one of other samples.
    std::vector<float> marked = freshClip("Fall")->samples();
    // A one-shot starts within 0.01 of zero, so 0.5 as the first sample tells the kept entry from
    // a synthesized clip, here and for the other seed below.
    marked[0] = 0.5f;
    ASSERT_TRUE(cache().write(content::soundCacheName("Fall", kSeed), content::soundCacheKey("Fall", kSeed),
                              bytesOf(marked)));
    EXPECT_EQ(content::soundsOnFirstUse(kSeed).find("Fall")->clip->samples(), marked);
    // Another seed is another entry.
    EXPECT_NE(content::soundsOnFirstUse(kSeed + 1).find("Fall")->clip->samples()[0], 0.5f);
}

TEST_F(SoundCache, AnEntryItCannotTrustIsMadeAgainWithOneWarningAndKeptWhole) {
    // One way to spoil the entry, and the words that the warning must contain to show it was
    // refused for that reason.
    struct Case {
        const char* label;
        std::function<void(const fs::path& file)> spoil;
        const char* reason;
    };
    const std::string name = content::soundCacheName("Mud", kSeed);
    const std::string key = content::soundCacheKey("Mud", kSeed);
    const auto edit = [](const fs::path& file, const std::function<void(std::string&)>& change) {
        std::string bytes = testsupport::readFile(file);
        change(bytes);
        testsupport::writeFile(file, bytes);
    };
    // The first case flips a single bit and keeps the length, so the checksum has to find it; the
    // second drops the last 100 bytes. The last two go through the cache's own write, so they are
    // proper entries with a wrong key or a wrong amount of data.
    const Case cases[] = {
        {"damaged", [&](const fs::path& file) { edit(file, [](std::string& b) { b[b.size() / 2] ^= 1; }); },
         "checksum"},
        {"truncated",
         [&](const fs::path& file) { edit(file, [](std::string& b) { b.resize(b.size() - 100); }); },
         "cut short"},
        {"a foreign file", [](const fs::path& file) { testsupport::writeFile(file, "some other file"); },
         "not a cache entry"},
        {"made by another synthesizer",
         [&](const fs::path&) {
             // The name is right, so this entry is found, but its key differs from the one asked
             // for.
             engine::cacheFolder().write(name, "sound Mud seed 7 rate 22050 synthesizer 0000",
                                         bytesOf(freshClip("Mud")->samples()));
         },
         "another version"},
        {"the wrong number of samples",
         [&](const fs::path&) {
             // Name and key both match, so the size alone gives it away: 10 floats of 4 bytes are
             // the 40 bytes in the warning.
             engine::cacheFolder().write(name, key, bytesOf(std::vector<float>(10, 0.25f)));
         },
         "holds 40 bytes"},
    };
    for (const Case& c : cases) {
        // A new bank is made for every read, so that the clip starts without samples and has to go
        // to the cache.
        content::soundsOnFirstUse(kSeed).find("Mud")->clip->samples(); // kept whole first
        c.spoil(entry("Mud"));
        {
            engine::LogCapture log;
            EXPECT_EQ(content::soundsOnFirstUse(kSeed).find("Mud")->clip->samples(),
                      freshClip("Mud")->samples())
                << c.label;
            // Exactly one: the problem is reported, and making the clip again adds no second
            // warning.
            EXPECT_EQ(log.count(LogLevel::Warning), 1) << c.label;
            EXPECT_TRUE(log.contains(c.reason)) << c.label;
        }
        // Made again, the entry is kept whole again.
        engine::LogCapture log;
        // The capture above has ended, so this log covers just this read. If the entry had not
        // been written again, the warning would come back here.
        EXPECT_EQ(content::soundsOnFirstUse(kSeed).find("Mud")->clip->samples(), freshClip("Mud")->samples())
            << c.label;
        EXPECT_EQ(log.lines().size(), 0u) << c.label;
    }
}

} // namespace
