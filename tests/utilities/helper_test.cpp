// The random shortcuts draw from the running engine's random source.

#include "engine/core/engine.h"
#include "utilities/helper.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using ORLAMO::Helper;

namespace {

// Each range is drawn 400 times and the set of values seen must equal the expected set, which
// proves both that max is left out and that every value below it turns up. The range {3, 3} has no
// room between its ends and still gives 3.
TEST(Helper, RandomIntStaysInItsHalfOpenRange) {
    engine::Engine engine;
    const struct {
        int min, max;
        std::set<int> possible;
    } cases[] = {{0, 1, {0}}, {-2, 2, {-2, -1, 0, 1}}, {5, 8, {5, 6, 7}}, {3, 3, {3}}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(Helper::RandomInt(c.min, c.max));
        }
        EXPECT_EQ(seen, c.possible) << c.min << ".." << c.max;
    }
}

TEST(Helper, RandomFloatStaysInItsClosedRangeAndFollowsTheSeed) {
    engine::Engine engine;
    engine.random().seed(7);
    std::vector<float> first;
    for (int i = 0; i < 200; ++i) {
        const float value = Helper::RandomFloat(-1.5f, 2.5f);
        EXPECT_GE(value, -1.5f);
        EXPECT_LE(value, 2.5f);
        first.push_back(value);
    }
    EXPECT_EQ(Helper::RandomFloat(4, 4), 4.0f);
    // Seeding with 7 again restarts the sequence, so the extra draw from 4 to 4 cannot shift the
    // replay.
    engine.random().seed(7);
    for (float expected : first) {
        EXPECT_EQ(Helper::RandomFloat(-1.5f, 2.5f), expected) << "the engine's seeded source decides";
    }
}

// No Engine is constructed here, unlike in the tests above.
TEST(Helper, WithoutAnEngineItFailsClearly) {
    EXPECT_THROW(Helper::RandomInt(0, 3), std::logic_error);
    EXPECT_THROW(Helper::RandomFloat(0, 1), std::logic_error);
}

} // namespace
