/*
 * Checks how small pictures are placed together in one larger image. The packer hands out spots
 * row by row and refuses what does not fit, a picture's edges are repeated around it so that
 * filtering at its rim reads its own colours, and a filter decides which textures qualify. The
 * packer and the border code are tested on plain numbers and bytes.
 */
#include "engine/render/gl/picture_atlas.h"
#include "engine/render/gl/shelf_packer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::gl::PackedSpot;
using engine::gl::ShelfPacker;

TEST(ShelfPackerTest, RectanglesFillRowsWithoutOverlapAndRefuseWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        std::vector<bool> placed;
    };
    // In the last case the first two rectangles make rows of height 60 and 40, which use up all
    // 100. The 20 x 10 one cannot open a third row, but both rows still have 20 free at the right,
    // so it fits there.
    const Case cases[] = {
        {"one row", {{40, 20}, {40, 20}}, {true, true}},
        {"a new row when the first is full", {{60, 20}, {60, 20}, {60, 20}}, {true, true, true}},
        {"too wide or too tall", {{101, 10}, {10, 101}, {0, 10}}, {false, false, false}},
        {"the area is full", {{100, 50}, {100, 50}, {10, 10}}, {true, true, false}},
        {"a low one fills a row's end once no row can open",
         {{80, 60}, {80, 40}, {20, 10}},
         {true, true, true}},
    };
    for (const Case& c : cases) {
        ShelfPacker packer(100, 100);
        std::vector<std::pair<PackedSpot, std::pair<int, int>>> spots;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const auto [w, h] = c.sizes[i];
            const auto spot = packer.add(w, h);
            ASSERT_EQ(spot.has_value(), c.placed[i]) << c.name << " #" << i;
            if (!spot) {
                continue;
            }
            EXPECT_LE(spot->x + w, 100) << c.name;
            EXPECT_LE(spot->y + h, 100) << c.name;
            for (const auto& [other, size] : spots) {
                // Two rectangles are apart when one ends at or before the start of the other along
                // either axis, so touching edges are allowed.
                const bool apart = spot->x >= other.x + size.first || other.x >= spot->x + w ||
                                   spot->y >= other.y + size.second || other.y >= spot->y + h;
                EXPECT_TRUE(apart) << c.name << " #" << i;
            }
            spots.push_back({*spot, {w, h}});
        }
    }
}

TEST(ShelfPackerTest, ClearStartsFromAnEmptyArea) {
    ShelfPacker packer(64, 64);
    ASSERT_TRUE(packer.add(64, 64));
    // The first rectangle took the whole area, so even a single pixel is refused until the clear.
    EXPECT_FALSE(packer.add(1, 1));
    packer.clear();
    const auto spot = packer.add(64, 64);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->x, 0);
    EXPECT_EQ(spot->y, 0);
}

// A picture's texel as one number, its red channel.
std::vector<std::uint8_t> picture(const std::vector<std::uint8_t>& reds) {
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t red : reds) {
        rgba.insert(rgba.end(), {red, 0, 0, 255});
    }
    return rgba;
}

// Undoes picture(): it keeps the first of every four bytes, so that the result reads as a grid of
// texels.
std::vector<std::uint8_t> reds(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(rgba[i]);
    }
    return out;
}

TEST(PictureAtlasTest, TheBorderRepeatsTheEdgesAsClampingReadsThem) {
    // 2 × 2 with a border of 1 and widened to steps of 4: the edge texels repeat outwards.
    int width = 0, height = 0;
    // Each side of 2 is widened to 4, then gets a border of 1 at both ends, which makes 6. The
    // picture's first texel therefore sits at column 1, row 1. The size comes back through the
    // last two arguments.
    const auto bordered = engine::gl::withRepeatedEdges(picture({1, 2, 3, 4}), 2, 2, 1, 4, width, height);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 6);
    const std::vector<std::uint8_t> expected{
        1, 1, 2, 2, 2, 2, //
        1, 1, 2, 2, 2, 2, //
        3, 3, 4, 4, 4, 4, //
        3, 3, 4, 4, 4, 4, //
        3, 3, 4, 4, 4, 4, //
        3, 3, 4, 4, 4, 4,
    };
    EXPECT_EQ(reds(bordered), expected);
}

TEST(PictureAtlasTest, OnlySmoothClampedPicturesOfModestSizeGoInTheAtlas) {
    // Gives the verdict for a texture of this size, wrap and filter. The limit on the width is
    // inclusive: 256 is taken and 257 is not.
    const auto make = [](int w, int h, engine::TextureWrap wrap, engine::TextureFilter filter) {
        engine::Texture texture(w, h);
        texture.wrap = wrap;
        texture.filter = filter;
        return engine::gl::PictureAtlas::accepts(texture);
    };
    using engine::TextureFilter;
    using engine::TextureWrap;
    EXPECT_TRUE(make(256, 96, TextureWrap::Clamp, TextureFilter::Linear));
    EXPECT_FALSE(make(257, 96, TextureWrap::Clamp, TextureFilter::Linear));
    EXPECT_FALSE(make(64, 64, TextureWrap::Repeat, TextureFilter::Linear));
    EXPECT_FALSE(make(64, 64, TextureWrap::Clamp, TextureFilter::Nearest));
}

} // namespace
