#pragma once
// Screenshots: the pixels of a frame as an RGBA image, and writing it as a PNG file.
//
//   engine::gl::RgbaImage frame = engine::gl::readFramebuffer(width, height);   // before the swap
//   std::string error;
//   if (!engine::gl::writePng("shot.png", frame, error)) { logError("{}", error); }
//
// Images here are stored top row first, as PNG files are.

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width × height × 4, row 0 at the top

    // Pixel at column x, row y from the top; outside the image: transparent black.
    Color at(int x, int y) const;
};

// Turns rows that run from the bottom up (as the GL framebuffer gives them) into top-down rows.
RgbaImage fromBottomUpRows(int width, int height, const std::vector<std::uint8_t>& bottomUp);

// Reads the current framebuffer's colour (call before the swap).
RgbaImage readFramebuffer(int width, int height);

// Writes the image as PNG. Returns false and says why when the image is malformed or the file
// cannot be written.
[[nodiscard]] bool writePng(const std::string& path, const RgbaImage& image, std::string& error);

} // namespace engine::gl
