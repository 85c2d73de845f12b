/*
 * Checks the easing curves in three ways: against known sample points, at and beyond both ends of
 * the time range, and by scanning them for overshoot. The checks go through easeValue, which takes
 * a curve and a progress and returns the eased fraction. A failed check prints the curve as its
 * enum number.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;
using engine::easeValue;

namespace {

// Kept by hand: a curve that is not listed here gets no check of its ends.
constexpr Ease kAllEases[] = {Ease::Linear,    Ease::InQuad,     Ease::OutQuad,     Ease::InOutQuad,
                              Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,  Ease::InSine,
                              Ease::OutSine,   Ease::InOutSine,  Ease::InExpo,      Ease::OutExpo,
                              Ease::InOutExpo, Ease::InBack,     Ease::OutBack,     Ease::InOutBack,
                              Ease::InElastic, Ease::OutElastic, Ease::InOutElastic};

} // namespace

// The samples follow from the formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625. An In curve is
// its Out curve turned round, In(t) = 1 - Out(1 - t), so InExpo at 0.9 is 1 - OutExpo(0.1) = 0.5.
TEST(Ease, CurvesMatchTheirSamples) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        // Out exponential, 1 - 2^(-10 t): half the way after a tenth of the time.
        {Ease::OutExpo, 0.1f, 0.5f},
        {Ease::OutExpo, 0.2f, 0.75f},
        {Ease::OutExpo, 0.3f, 0.875f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutExpo, 0.9f, 1 - std::pow(2.0f, -9.0f)},
        {Ease::InExpo, 0.9f, 0.5f},
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(easeValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

// The comparison is exact, without a tolerance. By its formula alone OutExpo would end at 1 -
// 2^-10, about 0.999, so the end value needs handling of its own.
TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOneAndClampsProgress) {
    for (Ease ease : kAllEases) {
        EXPECT_EQ(easeValue(ease, 0), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(easeValue(ease, 1), 1.0f) << static_cast<int>(ease);
        EXPECT_EQ(easeValue(ease, -0.5f), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(easeValue(ease, 1.5f), 1.0f) << static_cast<int>(ease);
    }
}

TEST(Ease, BackAndElasticOvershootWhileTheOthersStayInRange) {
    // Samples the inside of the curve in steps of 1/200, from 0.005 to 0.995. low and high begin
    // at 0 and 1, so a curve that stays in range returns exactly {0, 1}.
    auto extremes = [](Ease ease) {
        float low = 0, high = 1;
        for (int i = 1; i < 200; ++i) {
            const float v = easeValue(ease, static_cast<float>(i) / 200);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        return std::pair{low, high};
    };
    EXPECT_GT(extremes(Ease::OutBack).second, 1.05f);
    EXPECT_LT(extremes(Ease::InBack).first, -0.05f);
    EXPECT_GT(extremes(Ease::OutElastic).second, 1.1f);
    EXPECT_LT(extremes(Ease::InElastic).first, -0.1f);
    for (Ease ease : {Ease::Linear, Ease::OutExpo, Ease::InOutCubic, Ease::InOutSine, Ease::OutQuad}) {
        const auto [low, high] = extremes(ease);
        EXPECT_GE(low, 0.0f) << static_cast<int>(ease);
        EXPECT_LE(high, 1.0f) << static_cast<int>(ease);
    }
}
