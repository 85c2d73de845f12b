/*
 * Builds RGBA8 images in memory and reads single pixels back as float colours. The generators all
 * end in fromFunction(), which samples a colour callback pixel by pixel and hands the bytes to the
 * checking constructor. That one delegates to the size-only constructor, which fixes the
 * dimensions, allocates transparent pixels and takes a new id.
 */
#include "engine/render/texture.h"

#include "engine/core/log.h"
#include "engine/render/asset_id.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t toByte(float channel) {
    // Clamping comes first because a value outside 0..255 would not fit the byte; 0.5 gives 127.5,
    // rounded to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0), id_(detail::nextAssetId()) {
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) : Texture(width, height) {
    // Compared with the clamped size, so a 0 x 0 request needs 4 bytes. On a mismatch the zeroed
    // pixels from the delegated constructor stay.
    if (rgba.size() != pixels_.size()) {
        logError("Texture of {} x {} needs {} bytes of RGBA, got {}", width_, height_, pixels_.size(),
                 rgba.size());
        return;
    }
    pixels_ = std::move(rgba);
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::clear();
    }
    // Four bytes per pixel, row after row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4
    // + 1) * 4 = 36.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    const auto channel = [&](size_t offset) { return static_cast<float>(pixels_[at + offset]) / 255.0f; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

std::shared_ptr<Texture> Texture::fromFunction(int width, int height,
                                               const std::function<Color(float u, float v)>& color) {
    // The same clamp as in the constructor, so the byte count matches there.
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        // The half-pixel shift samples centres: a height of 2 gives v = 0.25 and 0.75, never the
        // edges.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const Color c = color(u, v);
            rgba[at++] = toByte(c.r);
            rgba[at++] = toByte(c.g);
            rgba[at++] = toByte(c.b);
            rgba[at++] = toByte(c.a);
        }
    }
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::filled(int width, int height, Color color) {
    return fromFunction(width, height, [color](float, float) { return color; });
}

std::shared_ptr<Texture> Texture::checker(int size, int cellsAcross, Color a, Color b) {
    const int cells = std::max(cellsAcross, 1);
    return fromFunction(size, size, [=](float u, float v) {
        // With size 4 and 2 cells, u = 0.125, 0.375, 0.625, 0.875 falls in cells 0, 0, 1, 1. The
        // min keeps a u rounded up to 1 in the last cell.
        const int cx = std::min(static_cast<int>(u * static_cast<float>(cells)), cells - 1);
        const int cy = std::min(static_cast<int>(v * static_cast<float>(cells)), cells - 1);
        return (cx + cy) % 2 == 0 ? a : b;
    });
}

TextureHandle Texture::white() {
    // Made on the first call and shared by all later ones, so its id stays the same.
    static const TextureHandle texture = filled(1, 1, Color::white());
    return texture;
}

} // namespace engine
