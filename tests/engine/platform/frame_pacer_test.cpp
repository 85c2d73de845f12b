/*
 * Checks how measured frame times become the deltas handed to the game: even frames pass through,
 * and a late one is spread over later frames, with the rest kept in owed().
 */
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::platform::FramePacer;

constexpr double kFrame = 1.0 / 60.0;

TEST(FramePacerTest, SteadyFramesPassUnchanged) {
    FramePacer pacer;
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(pacer.next(kFrame), kFrame, 1e-6) << i;
    }
}

// The sum starts at the late frame, so it covers 3 + 60 = 63 frame times; the ten before it only
// settle the pacer.
TEST(FramePacerTest, ALateFrameIsSpreadAndPaidBackInFull) {
    FramePacer pacer;
    for (int i = 0; i < 10; ++i) {
        pacer.next(kFrame);
    }
    // One frame three times as long as the rest.
    double handedOut = 0;
    const float late = pacer.next(3 * kFrame);
    handedOut += late;
    EXPECT_LT(late, 2 * kFrame);
    EXPECT_GT(late, kFrame);
    float largestStep = 0;
    for (int i = 0; i < 60; ++i) {
        const float delta = pacer.next(kFrame);
        EXPECT_LT(delta, late + 1e-6) << i;
        largestStep = std::max(largestStep, delta);
        handedOut += delta;
    }
    // Nothing lost: the deltas add up to the measured time.
    EXPECT_NEAR(handedOut, 63 * kFrame, 1e-4);
    EXPECT_NEAR(pacer.owed(), 0, 1e-4);
}

TEST(FramePacerTest, StallsAreCappedAndBadClockReadingsIgnored) {
    // The cases share one pacer on purpose of the checks: what the stall leaves owed is still
    // there for the bad readings, and a NaN that got into the state would show in the next case.
    FramePacer pacer({0.1f, 0.25f});
    struct Case {
        const char* name;
        double measured;
    };
    const Case cases[] = {
        {"stall", 5.0},
        {"negative", -1.0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"infinite", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        const float delta = pacer.next(c.measured);
        EXPECT_TRUE(std::isfinite(delta)) << c.name;
        EXPECT_GE(delta, 0.0f) << c.name;
        EXPECT_LE(delta, 0.1f) << c.name;
        EXPECT_LE(pacer.owed(), 0.1 + 1e-6) << c.name;
    }
}

} // namespace
