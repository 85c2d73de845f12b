/*
 * Checks the pixel rectangle that a world box covers once projected into a viewport. A flat
 * projection makes the expected pixels easy to work out by hand, and a perspective one covers
 * boxes that reach behind the eye. Boxes wholly outside the viewport are reported as not visible.
 */
#include "engine/render/gl/screen_bounds.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using engine::gl::screenBounds;
using engine::platform::PixelRect;

// x and y from -1 to 1 fill the viewport; z is ignored.
const glm::mat4 kFlat = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -100.0f, 100.0f);

TEST(ScreenBoundsTest, TheRectangleCoversTheProjectedBoxWithAPixelToSpareAndStaysInTheViewport) {
    struct Case {
        const char* name;
        Vec3 boxMin, boxMax;
        PixelRect viewport;
        bool visible;
        PixelRect expected;
    };
    // In the first case x from -0.5 to 0.5 lands on pixels 25 to 75, and a spare pixel on each
    // side makes it 24 to 76, so 52 wide. In the third, y from 43.75 to 56.25 rounds outwards to
    // 43 to 57, then widens to 42 to 58, so 16 high.
    const Case cases[] = {
        {"centre quarter", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, {0, 0, 100, 200}, true, {24, 49, 52, 102}},
        {"a viewport beside a bar",
         {-0.5f, -0.5f, 0},
         {0.5f, 0.5f, 1},
         {50, 10, 100, 200},
         true,
         {74, 59, 52, 102}},
        {"partly off the right",
         {0.5f, -0.125f, 0},
         {3, 0.125f, 1},
         {0, 0, 100, 100},
         true,
         {74, 42, 26, 16}},
        {"off the left", {-5, -0.5f, 0}, {-1.1f, 0.5f, 1}, {0, 0, 100, 100}, false, {}},
        {"off the top", {-0.5f, 1.05f, 0}, {0.5f, 2, 1}, {0, 0, 100, 100}, false, {}},
        {"larger than the screen", {-9, -9, 0}, {9, 9, 1}, {0, 0, 100, 100}, true, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const auto on = screenBounds(kFlat, c.boxMin, c.boxMax, c.viewport);
        EXPECT_EQ(on.visible, c.visible) << c.name;
        // The rectangle is compared only for visible boxes; for hidden ones just the flag counts.
        if (on.visible && c.visible) {
            EXPECT_EQ(on.rect.x, c.expected.x) << c.name;
            EXPECT_EQ(on.rect.y, c.expected.y) << c.name;
            EXPECT_EQ(on.rect.width, c.expected.width) << c.name;
            EXPECT_EQ(on.rect.height, c.expected.height) << c.name;
        }
    }
}

TEST(ScreenBoundsTest, ABoxReachingBehindTheEyeKeepsTheWholeViewport) {
    // A GL camera at the origin looking down -z.
    const glm::mat4 perspective = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    const PixelRect viewport{0, 0, 64, 64};
    const auto ahead = screenBounds(perspective, {-0.1f, -0.1f, -10.1f}, {0.1f, 0.1f, -9.9f}, viewport);
    ASSERT_TRUE(ahead.visible);
    EXPECT_LT(ahead.rect.width, 10);
    EXPECT_NEAR(ahead.rect.x + ahead.rect.width / 2.0, 32, 1);

    // The corners at z = 1 lie behind the eye, where w is negative and the divide would mirror
    // them. Their projected positions give no usable bounds, so the whole viewport is expected.
    const auto around = screenBounds(perspective, {-0.1f, -0.1f, -1}, {0.1f, 0.1f, 1}, viewport);
    ASSERT_TRUE(around.visible);
    EXPECT_EQ(around.rect.x, 0);
    EXPECT_EQ(around.rect.width, 64);
    EXPECT_EQ(around.rect.height, 64);
}

} // namespace
