// The cone's opening test gives the answer of the angle between the two directions, also for
// directions a hair's breadth either side of the edge, for vectors of any length, and for cones
// of no opening or of more than the whole sphere.

#include "game/obstacles/cone_opening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using engine::Vec3;

// The unit direction `degrees` away from +z, turned `around` degrees about it.
Vec3 offAxis(double degrees, double around) {
    const double tilt = degrees * 3.14159265358979323846 / 180;
    const double spin = around * 3.14159265358979323846 / 180;
    return {static_cast<float>(std::sin(tilt) * std::cos(spin)),
            static_cast<float>(std::sin(tilt) * std::sin(spin)), static_cast<float>(std::cos(tilt))};
}

TEST(ConeOpeningTest, AgreesWithTheAngleEverywhere) {
    const float halfAngles[] = {75, 45, 0.5f, 89.99f, 179.5f, 0, 180, 200, -10};
    const double nearEdge[] = {-2, -1e-2, -1e-4, -1e-5, -1e-6, 0, 1e-6, 1e-5, 1e-4, 1e-2, 2};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3, 3);
    for (const float half : halfAngles) {
        SCOPED_TRACE(half);
        ConeOpening opening;
        std::vector<std::pair<Vec3, Vec3>> pairs;
        for (const double off : nearEdge) {
            for (const double around : {0.0, 37.0, 90.0, 211.0}) {
                const Vec3 direction = offAxis(static_cast<double>(half) + off, around);
                pairs.emplace_back(Vec3{0, 0, 1}, direction);
                pairs.emplace_back(Vec3{0, 0, 2.5f}, direction * 0.01f); // lengths count for nothing
            }
        }
        for (int i = 0; i < 2000; ++i) {
            pairs.emplace_back(Vec3{coordinate(random), coordinate(random), coordinate(random)},
                               Vec3{coordinate(random), coordinate(random), coordinate(random)});
        }
        pairs.emplace_back(Vec3{0, 0, 1}, Vec3{0, 0, -1});
        pairs.emplace_back(Vec3{0, 0, 1}, Vec3{0, 0, 0}); // no direction: an angle of 0
        int inside = 0;
        for (const auto& [axis, direction] : pairs) {
            const bool expected = Vec3::angle(axis, direction) < half;
            ASSERT_EQ(opening.contains(axis, direction, half), expected)
                << "axis " << axis.x << " " << axis.y << " " << axis.z << ", direction " << direction.x << " "
                << direction.y << " " << direction.z;
            inside += expected ? 1 : 0;
        }
        if (half > 0) {
            EXPECT_GT(inside, 0);
        }
    }
}

TEST(ConeOpeningTest, FollowsAChangedOpening) {
    ConeOpening opening;
    const Vec3 forward{0, 0, 1};
    const Vec3 sideways = offAxis(60, 0);
    EXPECT_TRUE(opening.contains(forward, sideways, 75));
    EXPECT_FALSE(opening.contains(forward, sideways, 45));
    EXPECT_TRUE(opening.contains(forward, sideways, 75));
}

} // namespace
