/*
 * Checks the arithmetic that places a fixed-proportion drawing area in a window: fitting the
 * shape, turning the area into a framebuffer rectangle, and mapping window points into it.
 */
#include "engine/platform/draw_area.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::DrawArea;
using engine::platform::PixelRect;
using engine::platform::PixelSize;

TEST(DrawAreaTest, TheShapeFitsCentredWithBarsOnTheLongSide) {
    struct Case {
        PixelSize window;
        PixelSize shape;
        DrawArea expected;
    };
    // In the second row the width is 1080 * 540 / 960 = 607.5, cut to 607; the left bar is 1313 /
    // 2, cut to 656, which leaves 657 on the right. A shape with a zero side or an empty window
    // must give a plain result, not a division by zero.
    const Case cases[] = {
        {{1280, 1024}, {540, 960}, {352, 0, {576, 1024}}},  // landscape screen: bars left and right
        {{1920, 1080}, {540, 960}, {656, 0, {607, 1080}}},  // odd widths round down, the bar keeps the rest
        {{1000, 3000}, {540, 960}, {0, 611, {1000, 1777}}}, // taller than the shape: bars above and below
        {{1080, 1920}, {540, 960}, {0, 0, {1080, 1920}}},   // the same proportions: no bars
        {{540, 960}, {540, 960}, {0, 0, {540, 960}}},
        {{800, 600}, {0, 960}, {0, 0, {800, 600}}}, // no shape: the whole window
        {{0, 0}, {540, 960}, {0, 0, {0, 0}}},
    };
    for (const Case& c : cases) {
        const DrawArea area = engine::platform::fitShape(c.window, c.shape);
        EXPECT_EQ(area.x, c.expected.x) << c.window.width << " x " << c.window.height;
        EXPECT_EQ(area.y, c.expected.y) << c.window.width << " x " << c.window.height;
        EXPECT_EQ(area.size.width, c.expected.size.width) << c.window.width << " x " << c.window.height;
        EXPECT_EQ(area.size.height, c.expected.size.height) << c.window.width << " x " << c.window.height;
    }
}

TEST(DrawAreaTest, TheFramebufferRectangleCountsPixelsFromTheBottomAndScalesForHiDpi) {
    struct Case {
        DrawArea area;
        PixelSize window;
        PixelSize drawable;
        PixelRect expected;
    };
    // The third row gives y = 3000 - 611 - 1777 = 612, one more than the bar above because the odd
    // pixel lies below. The second doubles every value, as the drawable is twice the window.
    const Case cases[] = {
        {{352, 0, {576, 1024}}, {1280, 1024}, {1280, 1024}, {352, 0, 576, 1024}},
        {{352, 0, {576, 1024}}, {1280, 1024}, {2560, 2048}, {704, 0, 1152, 2048}},
        {{0, 611, {1000, 1777}}, {1000, 3000}, {1000, 3000}, {0, 612, 1000, 1777}},
        {{0, 0, {540, 960}}, {540, 960}, {1080, 1920}, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        const PixelRect rect = engine::platform::framebufferRect(c.area, c.window, c.drawable);
        EXPECT_EQ(rect.x, c.expected.x);
        EXPECT_EQ(rect.y, c.expected.y);
        EXPECT_EQ(rect.width, c.expected.width);
        EXPECT_EQ(rect.height, c.expected.height);
    }
}

TEST(DrawAreaTest, WindowPointsBecomePointsOfTheArea) {
    // The left edge belongs to the area and the right edge, 352 + 576 = 928, does not. Local
    // points subtract the corner: 400 - 352 = 48.
    const DrawArea area{352, 0, {576, 1024}};
    EXPECT_TRUE(area.contains({352, 0}));
    EXPECT_TRUE(area.contains({927.5f, 1023}));
    EXPECT_FALSE(area.contains({351.5f, 500}));
    EXPECT_FALSE(area.contains({928, 500}));
    const engine::Vec2 local = area.toLocal({400, 300});
    EXPECT_FLOAT_EQ(local.x, 48);
    EXPECT_FLOAT_EQ(local.y, 300);
}

} // namespace
