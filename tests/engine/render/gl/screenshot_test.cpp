/*
 * Tests the path from raw framebuffer bytes to a PNG on disk. fromBottomUpRows flips the rows into
 * a top-down RgbaImage, and writePng saves it or fills in an error. The source pixels encode their
 * own position, so a wrong flip or a swapped axis shows up as a wrong byte.
 */
#include "engine/render/gl/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <unistd.h>

namespace {

using engine::gl::RgbaImage;

// Red holds the column and green the row; blue and alpha are constant. Positions must stay below
// 256 to fit a byte.
std::vector<std::uint8_t> rowsOf(int width, int height) {
    // Each pixel records its own column and row (as the framebuffer counts them, bottom up).
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(row), 7, 255});
        }
    }
    return bytes;
}

TEST(ScreenshotTest, FramebufferRowsAreTurnedTopDown) {
    const RgbaImage image = engine::gl::fromBottomUpRows(3, 2, rowsOf(3, 2));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // The framebuffer's last row (the top of the screen) comes first.
    EXPECT_EQ(image.pixels[0 * 4 + 1], 1);
    // Pixel 3 + 2 is column 2 of the second row in a 3-wide image. Red is 2, and green is 0
    // because the framebuffer's first row now comes last.
    EXPECT_EQ(image.pixels[(3 + 2) * 4 + 0], 2);
    EXPECT_EQ(image.pixels[(3 + 2) * 4 + 1], 0);
    EXPECT_EQ(image.at(2, 0).r * 255, 2);
    // Column 5 lies outside the image, and reading there gives the clear colour.
    EXPECT_EQ(image.at(5, 0), engine::Color::clear());

    // A byte count that does not match gives an empty image, not a read past the end.
    EXPECT_EQ(engine::gl::fromBottomUpRows(3, 2, std::vector<std::uint8_t>(5)).width, 0);
}

TEST(ScreenshotTest, PngRoundTripsAndFailuresAreReported) {
    // The process id keeps test runs that overlap from sharing a folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("gl-screenshot-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const RgbaImage image = engine::gl::fromBottomUpRows(4, 3, rowsOf(4, 3));
    const std::string path = (folder / "shot.png").string();
    std::string error;
    ASSERT_TRUE(engine::gl::writePng(path, image, error)) << error;

    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the decoded buffer match the RGBA layout, so the bytes can be
    // compared directly.
    unsigned char* loaded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), loaded));
    stbi_image_free(loaded);

    struct Case {
        const char* name;
        std::string path;
        RgbaImage image;
    };
    // The short image claims 4 x 3 pixels, which need 48 bytes, but carries 10.
    const Case cases[] = {
        {"no such folder", (folder / "missing" / "shot.png").string(), image},
        {"empty image", (folder / "empty.png").string(), RgbaImage{}},
        {"short pixels", (folder / "short.png").string(), RgbaImage{4, 3, std::vector<std::uint8_t>(10)}},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(engine::gl::writePng(c.path, c.image, error)) << c.name;
        // The message must name the path, so a failed save can be traced to its file.
        EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
