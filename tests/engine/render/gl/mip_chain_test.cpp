#include "engine/render/gl/mip_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using engine::gl::mipChain;
using Bytes = std::vector<std::uint8_t>;

// An image of one channel value per pixel, written to all four channels.
Bytes grey(const std::vector<int>& values) {
    Bytes rgba;
    for (const int value : values) {
        rgba.insert(rgba.end(), 4, static_cast<std::uint8_t>(value));
    }
    return rgba;
}

TEST(MipChainTest, LevelsHalveDownToOnePixel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 2, {{1, 1}}},
        {96, 36, {{48, 18}, {24, 9}, {12, 4}, {6, 2}, {3, 1}, {1, 1}}},
        {4, 128, {{2, 64}, {1, 32}, {1, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const Bytes image(static_cast<size_t>(c.width * c.height * 4), 200);
        const auto levels = mipChain(c.width, c.height, image.data());
        ASSERT_EQ(levels.size(), c.levels.size()) << c.width << " x " << c.height;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].index, static_cast<int>(i) + 1);
            EXPECT_EQ(std::pair(levels[i].width, levels[i].height), c.levels[i]);
            EXPECT_EQ(levels[i].rgba, Bytes(static_cast<size_t>(levels[i].width * levels[i].height * 4), 200))
                << "a flat image stays flat";
        }
    }
    EXPECT_EQ(engine::gl::mipChainBytes(4, 2, 4), (8 + 2 + 1) * 4u);
}

TEST(MipChainTest, PixelsAverageWithTheSoftwareRasterisersRounding) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<int> pixels; // bottom row first
        std::vector<int> firstLevel;
    };
    const Case cases[] = {
        // Rows are lerped first, then the results: (0, 1) gives 1 (half rounds up), and so on.
        {"a square of four", 2, 2, {0, 1, 0, 1}, {1}},
        {"rounding of each lerp", 2, 2, {0, 1, 2, 2}, {2}},
        {"a falling pair", 2, 2, {255, 0, 255, 0}, {128}},
        {"pairs along a row", 4, 1, {10, 20, 30, 41}, {15, 36}},
        // Three to one: the centre falls on the middle pixel.
        {"an odd side", 3, 1, {0, 90, 255}, {90}},
        // Five to two: centres at 0.75 and 3.25 source pixels.
        {"an uneven step", 5, 1, {0, 100, 0, 0, 200}, {75, 50}},
    };
    for (const Case& c : cases) {
        const Bytes image = grey(c.pixels);
        const auto levels = mipChain(c.width, c.height, image.data());
        ASSERT_FALSE(levels.empty()) << c.what;
        EXPECT_EQ(levels[0].rgba, grey(c.firstLevel)) << c.what;
    }
}

TEST(MipChainTest, ChannelsAreFilteredApart) {
    // Straight alpha: a transparent pixel's colour still counts, as the driver's own blit does.
    const Bytes image = {255, 0, 0, 255, 0, 0, 255, 0};
    const auto levels = mipChain(2, 1, image.data());
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].rgba, (Bytes{128, 0, 128, 128}));
}

} // namespace
