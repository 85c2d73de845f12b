/*
 * Checks that a clip refuses malformed descriptions, measures its length in frames rather than
 * samples, blends neighbouring frames when read at a time, and can put off making its samples. A
 * clip comes either from finished samples or from a declared frame count plus a function that
 * supplies them later. Errors are counted by a log capture that has to exist before the call being
 * tested.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioClip, RejectsMalformedDescriptionsWithAnError) {
    struct Case {
        const char* label;
        size_t samples;
        int rate;
        int channels;
    };
    // Each row breaks one rule alone: 12 samples divide evenly among three channels, so that row
    // fails for its channel count, not for a partial frame.
    const Case cases[] = {
        {"zero rate", 10, 0, 1},
        {"negative rate", 10, -44100, 1},
        {"no channels", 10, 22050, 0},
        {"three channels", 12, 22050, 3},
        {"half a stereo frame", 11, 22050, 2},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(engine::AudioClip::create("Bad", std::vector<float>(c.samples), c.rate, c.channels),
                  nullptr)
            << c.label;
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << c.label;
    }
}

TEST(AudioClip, LengthAndMonoValueOfAStereoClip) {
    // Left 0.2 and right 0.6 in the first frame, left 1 and right 0 in the second.
    const auto clip = engine::AudioClip::create("Stereo", {0.2f, 0.6f, 1.0f, 0.0f}, 4, 2);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 2u);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.5);
    // The channels are averaged: (0.2 + 0.6) / 2 = 0.4, and 0.5 for the second frame. At 4 frames
    // per second, 0.125 s is frame 0.5.
    EXPECT_FLOAT_EQ(clip->monoAt(0.0), 0.4f);
    EXPECT_FLOAT_EQ(clip->monoAt(0.125), 0.45f); // halfway between the two frames
    EXPECT_FLOAT_EQ(clip->monoAt(0.25), 0.5f);
    EXPECT_FLOAT_EQ(clip->monoAt(0.5), 0.0f); // past the end
    EXPECT_FLOAT_EQ(clip->monoAt(-0.1), 0.0f);
}

} // namespace

namespace {

TEST(AudioClip, MadeOnFirstUseKnowsItsLengthAndMakesItsSamplesOnceWhenFirstRead) {
    int makes = 0;
    const auto clip = engine::AudioClip::madeOnFirstUse("Later", 4, 8, 1, [&] {
        ++makes;
        return std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f};
    });
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 4u);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.5);
    EXPECT_FALSE(clip->samplesMade());
    EXPECT_EQ(makes, 0);

    // 0.25 s at 8 frames per second is frame 2, which holds 0.5. This read runs the maker;
    // samples() below must reuse its result.
    EXPECT_FLOAT_EQ(clip->monoAt(0.25), 0.5f);
    EXPECT_TRUE(clip->samplesMade());
    EXPECT_EQ(clip->samples().size(), 4u);
    EXPECT_EQ(makes, 1);
}

TEST(AudioClip, MadeOnFirstUseWithTheWrongSampleCountIsAnErrorAndKeepsItsLength) {
    struct Case {
        const char* label;
        std::vector<float> made;
        std::vector<float> kept;
    };
    const Case cases[] = {
        {"too few", {0.5f}, {0.5f, 0.0f, 0.0f}},
        {"too many", {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f}},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // The declared 3 frames decide: a short result is filled up with zeros and a long one is
        // cut.
        const auto clip = engine::AudioClip::madeOnFirstUse("Odd", 3, 8, 1, [&] { return c.made; });
        ASSERT_NE(clip, nullptr) << c.label;
        EXPECT_EQ(clip->samples(), c.kept) << c.label;
        EXPECT_EQ(clip->frameCount(), 3u) << c.label;
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << c.label;
    }
}

} // namespace
