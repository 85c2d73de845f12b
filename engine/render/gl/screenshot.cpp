/*
 * Reads the framebuffer, flips its rows to top-down order and writes the result as a PNG. Bad
 * sizes travel as an empty image, which writePng() refuses with an error, so a caller need only
 * check at the end.
 */
#include "engine/render/gl/screenshot.h"

#include "engine/render/gl/gl_api.h"
#include <stb_image_write.h>

#include <cstring>

namespace engine::gl {

Color RgbaImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Color::clear();
    }
    // Four bytes per pixel: in an image 10 wide, x 2 and y 1 start at byte 48.
    const size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[index] / 255.0f, pixels[index + 1] / 255.0f, pixels[index + 2] / 255.0f,
            pixels[index + 3] / 255.0f};
}

RgbaImage fromBottomUpRows(int width, int height, const std::vector<std::uint8_t>& bottomUp) {
    RgbaImage image;
    // A buffer of the wrong size would make the row copies read out of bounds, so it yields an
    // empty image.
    if (width <= 0 || height <= 0 ||
        bottomUp.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(bottomUp.size());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        // With height 3, row 0 is copied from row 2, row 1 from itself and row 2 from row 0.
        std::memcpy(image.pixels.data() + static_cast<size_t>(row) * rowBytes,
                    bottomUp.data() + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    return image;
}

RgbaImage readFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    std::vector<std::uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, matching the buffer size above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return fromBottomUpRows(width, height, rows);
}

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "screenshot " + path + ": the image is empty or malformed";
        return false;
    }
    // The last argument is the distance between rows in bytes. A result of 0 means failure;
    // `error` is left untouched on success.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        error = "screenshot " + path + ": the file cannot be written";
        return false;
    }
    return true;
}

} // namespace engine::gl
