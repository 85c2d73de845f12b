/*
 * Checks how textures are filled, read and told apart. Pixels are held as four bytes each, so
 * colours read back are rounded and most comparisons go through near(). Sizes below one, a wrong
 * byte count or a pixel outside still give a usable texture or a clear colour.
 */
#include "engine/core/log.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Allows one byte step per channel, enough for a float colour stored in 8 bits.
bool near(Color a, Color b) {
    const float step = 1.0f / 255.0f;
    return std::fabs(a.r - b.r) <= step && std::fabs(a.g - b.g) <= step && std::fabs(a.b - b.b) <= step &&
           std::fabs(a.a - b.a) <= step;
}

TEST(Texture, GeneratedPixelsSampleTheFunctionAtPixelCentresWithRowZeroAtTheBottom) {
    TextureHandle texture = Texture::fromFunction(4, 2, [](float u, float v) { return Color(u, v, 0, 1); });
    ASSERT_EQ(texture->width(), 4);
    ASSERT_EQ(texture->height(), 2);
    ASSERT_EQ(texture->pixels().size(), 4u * 2u * 4u);
    // The centre of pixel 0 lies at (0 + 0.5) / 4 = 0.125 across and (0 + 0.5) / 2 = 0.25 up.
    EXPECT_TRUE(near(texture->pixel(0, 0), Color(0.125f, 0.25f, 0, 1)));
    EXPECT_TRUE(near(texture->pixel(3, 1), Color(0.875f, 0.75f, 0, 1)));
    // Out-of-range colour channels are clamped, outside pixels read as clear.
    TextureHandle bright = Texture::fromFunction(1, 1, [](float, float) { return Color(2, -1, 0.5f, 1); });
    EXPECT_TRUE(near(bright->pixel(0, 0), Color(1, 0, 0.5f, 1)));
    EXPECT_TRUE(bright->pixel(1, 0) == Color::clear());
    EXPECT_TRUE(bright->pixel(0, -1) == Color::clear());
}

TEST(Texture, CheckerAlternatesFromTheBottomLeftCell) {
    const Color a = Color::red(), b = Color::blue();
    TextureHandle checker = Texture::checker(8, 2, a, b);
    EXPECT_TRUE(near(checker->pixel(0, 0), a));
    EXPECT_TRUE(near(checker->pixel(7, 0), b));
    EXPECT_TRUE(near(checker->pixel(0, 7), b));
    EXPECT_TRUE(near(checker->pixel(7, 7), a));
}

TEST(Texture, WrongByteCountIsAnErrorThatLeavesATransparentTexture) {
    LogCapture log;
    // A 2 x 2 texture needs 16 bytes, so this is one short.
    Texture texture(2, 2, std::vector<std::uint8_t>(15, 255));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(texture.pixels().size(), 16u);
    EXPECT_TRUE(texture.pixel(1, 1) == Color::clear());

    Texture exact(1, 1, {10, 20, 30, 255});
    EXPECT_TRUE(near(exact.pixel(0, 0), Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1)));
}

TEST(Texture, SizesBelowOneBecomeOneAndIdsAreUnique) {
    Texture empty(0, -3);
    EXPECT_EQ(empty.width(), 1);
    EXPECT_EQ(empty.height(), 1);
    EXPECT_NE(Texture::filled(1, 1, Color::white())->id(), Texture::filled(1, 1, Color::white())->id());
    // white() hands out one common texture, while filled() makes a new one per call.
    EXPECT_EQ(Texture::white(), Texture::white());
    EXPECT_TRUE(near(Texture::white()->pixel(0, 0), Color::white()));
}

} // namespace
