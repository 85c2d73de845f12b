/*
 * Checks how textures are filled and read back: from a function, from raw bytes, as ready-made
 * shapes, and by a painter that runs on the first read. Results are read with pixel() as floats or
 * with pixels() as four bytes per pixel. Colours that may have been rounded to bytes are compared
 * with near(), coverage with alphaAt(). Tests that expect an error create a LogCapture first, so
 * that it is in place when the message is logged.
 */
#include "engine/core/log.h"
#include "engine/core/texture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Allows one 8-bit step per channel, about 0.0039, since a stored channel is a byte: 0.125 * 255 =
// 31.875 has no exact byte.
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
    // Centres lie at (x + 0.5) / width and (y + 0.5) / height: pixel (0, 0) samples 0.5 / 4 =
    // 0.125 and 0.5 / 2 = 0.25.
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
    // 2 x 2 pixels need 16 bytes. Pixel (1, 1) is the last one and three of its bytes were given
    // as 255, so reading it as clear shows that the data is dropped, not padded.
    Texture texture(2, 2, std::vector<std::uint8_t>(15, 255));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(texture.pixels().size(), 16u);
    EXPECT_TRUE(texture.pixel(1, 1) == Color::clear());

    Texture exact(1, 1, {10, 20, 30, 255});
    EXPECT_TRUE(near(exact.pixel(0, 0), Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1)));
    const Texture twoRows(1, 2, {255, 0, 0, 255, 0, 0, 255, 128});
    EXPECT_EQ(twoRows.pixel(0, 0), Color::red());
    EXPECT_NEAR(twoRows.pixel(0, 1).a, 128 / 255.0f, 1e-6f);
}

TEST(Texture, SizesBelowOneBecomeOneAndIdsAreUnique) {
    Texture empty(0, -3);
    EXPECT_EQ(empty.width(), 1);
    EXPECT_EQ(empty.height(), 1);
    EXPECT_NE(Texture::filled(1, 1, Color::white())->id(), Texture::filled(1, 1, Color::white())->id());
    EXPECT_EQ(Texture::white(), Texture::white());
    EXPECT_TRUE(near(Texture::white()->pixel(0, 0), Color::white()));
}

// Rounds to the nearest byte value, as a bare cast would turn 254.99998 into 254.
int alphaAt(const Texture& texture, int x, int y) {
    return static_cast<int>(std::lround(texture.pixel(x, y).a * 255));
}

TEST(Texture, GeneratedShapesCoverTheirOutline) {
    const auto disc = Texture::circle(64, Color::red());
    EXPECT_EQ(disc->width(), 64);
    EXPECT_EQ(disc->pixels().size(), 64u * 64u * 4u);
    EXPECT_EQ(alphaAt(*disc, 32, 32), 255);
    EXPECT_EQ(disc->pixel(32, 32), Color::red());
    EXPECT_EQ(alphaAt(*disc, 0, 0), 0);
    EXPECT_EQ(alphaAt(*disc, 63, 63), 0);
    // The rim is smoothed: along the diagonal some pixels are neither empty nor full.
    int partial = 0;
    for (int i = 0; i < 32; ++i) {
        const int alpha = alphaAt(*disc, i, i);
        partial += alpha > 0 && alpha < 255 ? 1 : 0;
    }
    EXPECT_GT(partial, 0);

    const auto ring = Texture::ring(64, 0.5f, Color::white());
    EXPECT_EQ(alphaAt(*ring, 32, 32), 0);
    EXPECT_EQ(alphaAt(*ring, 32, 4), 255);

    // Row 63 is the top of the star.
    const auto star = Texture::star(64, 5, 0.45f, Color::yellow());
    // An upside-down star would swap the results at (32, 61) and (32, 1).
    EXPECT_EQ(alphaAt(*star, 32, 32), 255); // centre
    EXPECT_EQ(alphaAt(*star, 32, 61), 255); // the top tip
    EXPECT_EQ(alphaAt(*star, 12, 61), 0);   // beside the top tip
    EXPECT_EQ(alphaAt(*star, 32, 1), 0);    // between the two lower tips

    const auto box = Texture::roundedRect(100, 50, 10, Color::white());
    EXPECT_EQ(alphaAt(*box, 0, 0), 0);
    EXPECT_EQ(alphaAt(*box, 0, 25), 255);
    EXPECT_EQ(alphaAt(*box, 50, 0), 255);
}

TEST(Texture, SmoothPicturesKeepRowZeroAtTheBottomAndClampAtTheirEdges) {
    const auto split = Texture::smoothFromFunction(
        4, 4, [](float, float v) { return v > 0.5f ? Color::red() : Color::blue(); });
    // Row 0 spans v from 0 to 0.25 and row 3 from 0.75 to 1. Neither meets the change at 0.5, so
    // both keep pure colours despite the smoothing.
    EXPECT_EQ(split->pixel(0, 0), Color::blue());
    EXPECT_EQ(split->pixel(3, 3), Color::red());
    EXPECT_EQ(split->pixel(4, 0), Color::clear()); // outside
    EXPECT_EQ(split->wrap, TextureWrap::Clamp);
    EXPECT_EQ(Texture::circle(8, Color::white())->wrap, TextureWrap::Clamp);
    EXPECT_EQ(Texture::fromFunction(2, 2, [](float, float) { return Color::white(); })->wrap,
              TextureWrap::Repeat);
    const auto other = Texture::filled(4, 4, Color::white());
    EXPECT_NE(split->id(), other->id());
}

} // namespace

TEST(Texture, MadeOnFirstUsePaintsOnceWhenFirstReadWithThePixelsOfItsPainter) {
    int paints = 0;
    const auto paint = [] { return Texture::ring(32, 0.5f, Color::hex(0x3366CC)); };
    // The count covers this painter alone; the direct calls of paint() below make the expected
    // picture and leave it unchanged.
    const TextureHandle lazy = Texture::madeOnFirstUse(32, 32, [&] {
        ++paints;
        return paint();
    });
    EXPECT_EQ(lazy->width(), 32);
    EXPECT_EQ(lazy->height(), 32);
    EXPECT_FALSE(lazy->painted());
    EXPECT_EQ(paints, 0);

    // This first read runs the painter, so the checks of the unpainted state must come before it.
    EXPECT_EQ(lazy->pixels(), paint()->pixels());
    EXPECT_TRUE(lazy->painted());
    EXPECT_TRUE(near(lazy->pixel(16, 2), paint()->pixel(16, 2)));
    EXPECT_EQ(paints, 1);
}

TEST(Texture, APainterOfAnotherSizeIsAnErrorThatLeavesATransparentTexture) {
    LogCapture log;
    const TextureHandle lazy =
        Texture::madeOnFirstUse(8, 8, [] { return Texture::filled(4, 8, Color::white()); });
    // The 4 x 8 picture is discarded whole: the buffer has the declared 8 * 8 * 4 = 256 bytes, all
    // zero. The error is counted after this read, which is what runs the painter.
    EXPECT_EQ(lazy->pixels(), std::vector<std::uint8_t>(size_t{8} * 8 * 4, 0));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("4 x 8"));
}
