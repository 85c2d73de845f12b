/*
 * Builds RGBA8 images in memory and reads them back. The generators reduce each picture to a
 * function of a point in the unit square: flat colours and checkers take one sample a pixel
 * through fromFunction, while shapes return coverage 0 or 1 and get their smooth edges from the
 * averaging behind fromCoverage. Reads go through pixels(), which first runs a pending painter
 * exactly once, even with several threads reading.
 */
#include "engine/core/texture.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

// Atomic, so textures made on different threads still get distinct ids. The first id is 1.
std::uint64_t nextTextureId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// Whether a point lies inside a closed polygon (even-odd rule).
bool insidePolygon(const std::vector<Vec2>& polygon, Vec2 point) {
    // Counts the edges crossed by a ray from the point towards +x; an odd count means inside. j
    // trails i and starts at the last corner, which closes the outline.
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[j];
        // Counting only one end as above makes a corner shared by two edges count correctly, and
        // skips horizontal edges, so the division below never has a zero divisor.
        if ((a.y > point.y) != (b.y > point.y)) {
            const float crossX = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (point.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

} // namespace

// The factors are widened before multiplying, since a large image's byte count can exceed int.
Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0), id_(nextTextureId()) {}

// Delegating first fixes the clamped size and the zeroed pixels, so the count is checked against
// the clamped size: 0 x 5 needs 1 * 5 * 4 = 20 bytes.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) : Texture(width, height) {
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
    // Row-major, four bytes a pixel: x = 2, y = 1 in a texture 4 wide starts at byte (4 + 2) * 4 =
    // 24.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    const std::vector<std::uint8_t>& bytes = pixels();
    const auto channel = [&](size_t offset) { return static_cast<float>(bytes[at + offset]) / 255.0f; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

std::shared_ptr<Texture> Texture::madeOnFirstUse(int width, int height, std::function<TextureHandle()> make) {
    auto texture = std::make_shared<Texture>(width, height);
    texture->make_ = std::move(make);
    return texture;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    // Other first readers wait here until the painting ends. The painter must not read this same
    // texture, which would wait on itself. If it throws, the next read tries again.
    std::call_once(painting_, [this] {
        if (make_) {
            const TextureHandle made = make_();
            if (!made || made->width_ != width_ || made->height_ != height_) {
                logError("Texture \"{}\" of {} x {}: its painter made {}; it stays transparent", name, width_,
                         height_, made ? fmt::format("{} x {}", made->width_, made->height_) : "nothing");
            } else {
                // Going through pixels() also paints the made texture if it is itself made on
                // first use.
                pixels_ = made->pixels();
            }
            // Frees whatever the painter captured and turns painted() true, also after a rejected
            // result.
            make_ = nullptr;
        }
    });
    return pixels_;
}

std::shared_ptr<Texture> Texture::filled(int width, int height, Color color) {
    return fromFunction(width, height, [color](float, float) { return color; });
}

std::shared_ptr<Texture> Texture::checker(int size, int cellsAcross, Color a, Color b) {
    const int cells = std::max(cellsAcross, 1);
    return fromFunction(size, size, [=](float u, float v) {
        // The minimum keeps a coordinate that reaches 1 in the last cell. With 4 cells, u = 0.6
        // and v = 0.3 fall in cells 2 and 1; the sum is odd, so b.
        const int cx = std::min(static_cast<int>(u * static_cast<float>(cells)), cells - 1);
        const int cy = std::min(static_cast<int>(v * static_cast<float>(cells)), cells - 1);
        return (cx + cy) % 2 == 0 ? a : b;
    });
}

TextureHandle Texture::white() {
    static const TextureHandle texture = filled(1, 1, Color::white());
    return texture;
}

std::shared_ptr<Texture> Texture::circle(int diameter, Color color) {
    // An inner ratio of 0 leaves no hole, so the ring is a full disc.
    return ring(diameter, 0, color);
}

std::shared_ptr<Texture> Texture::ring(int diameter, float innerRatio, Color color) {
    // Distances are in units of the picture's side, where the outer radius is 0.5; a ratio of 0.6
    // gives an inner radius of 0.3.
    const float inner = clamp01(innerRatio) * 0.5f;
    return fromCoverage(diameter, diameter, color, [inner](float u, float v) {
        const float distance = std::hypot(u - 0.5f, v - 0.5f);
        return distance <= 0.5f && distance >= inner ? 1.0f : 0.0f;
    });
}

std::shared_ptr<Texture> Texture::roundedRect(int width, int height, float cornerRadius, Color color) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    // At most half the shorter side, or opposite corners would overlap: 100 x 40 with radius 30
    // uses 20.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(w, h) * 0.5f);
    return fromCoverage(width, height, color, [=](float u, float v) {
        // Distance from the point to the rectangle shrunk by the radius.
        const float x = u * w;
        const float y = v * h;
        // Zero between the corner bands, so only corners are cut. With radius 20, the point (5, 5)
        // has dx = dy = 15, and 450 > 400 leaves it out.
        const float dx = std::max({radius - x, 0.0f, x - (w - radius)});
        const float dy = std::max({radius - y, 0.0f, y - (h - radius)});
        return dx * dx + dy * dy <= radius * radius ? 1.0f : 0.0f;
    });
}

std::shared_ptr<Texture> Texture::star(int size, int points, float innerRatio, Color color) {
    const int tips = std::max(points, 3);
    const float inner = clamp01(innerRatio);
    std::vector<Vec2> outline;
    for (int i = 0; i < tips * 2; ++i) {
        // Tips and inner corners alternate, starting straight up. Five tips give ten corners 36
        // degrees apart, the first at (0.5, 1).
        const float angle = kPi * 0.5f + static_cast<float>(i) * kPi / static_cast<float>(tips);
        const float radius = (i % 2 == 0 ? 1.0f : inner) * 0.5f;
        outline.emplace_back(0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle));
    }
    return fromCoverage(size, size, color, [&outline](float u, float v) {
        return insidePolygon(outline, {u, v}) ? 1.0f : 0.0f;
    });
}

} // namespace engine
