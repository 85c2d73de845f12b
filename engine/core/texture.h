#pragma once
// Textures: the RGBA8 images of the engine. Materials, property blocks and decals sample them in
// the 3D scene, and UI images show them, so the type sits here below both the renderer and the
// UI. Content makes them in code, from pixels, from a colour function of the unit square or as a
// generated shape:
//
//   auto splash = engine::Texture::fromFunction(64, 64, [](float u, float v) {
//       return engine::Color(1, 1, 1, u * v);
//   });
//   material->setTexture("_ShadowTex", splash);
//
//   auto coin = engine::Texture::circle(128, engine::Color::hex(0xFFC107));
//   image.setTexture(coin);
//
// A texture's pixels never change once made (a texture made on first use paints them the first
// time they are read, which gives the same pixels later); materials and images share it through a
// TextureHandle, so copies of a scene tree (cloned coins) point at the same pixels and a renderer
// keeps one GPU copy per texture. The sampling settings (wrap, filter) are set on the new
// texture before it is shared.
//
// Rows run from the bottom of the image up: row 0 is v = 0, the way texture coordinates grow and
// the way GL stores them. Each pixel is four bytes R, G, B, A (straight, not premultiplied alpha).

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Texture;
using TextureHandle = std::shared_ptr<const Texture>;

// What sampling does outside 0..1: Repeat tiles (lines, ground), Clamp holds the edge (decals,
// UI pictures).
enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

class Texture {
  public:
    // A fully transparent texture. Sizes below 1 become 1.
    Texture(int width, int height);
    // From RGBA bytes, width × height × 4 of them, bottom row first. A wrong byte count logs an
    // error and leaves the texture transparent.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& pixels() const;
    // Colour of the pixel at column x, row y (row 0 at the bottom); outside the texture: clear.
    Color pixel(int x, int y) const;
    // Unique for every texture made, so a renderer can cache one GPU texture per id.
    std::uint64_t id() const { return id_; }

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;

    // A texture of the given size whose pixels `make` paints the first time anything reads them,
    // so that a picture a run never shows (a run without a window) costs nothing. `make` is
    // called once and gives a texture of the same size; one of another size logs an error and
    // leaves this one transparent. Wrap and filter are this texture's own, set as usual.
    static std::shared_ptr<Texture> madeOnFirstUse(int width, int height,
                                                   std::function<TextureHandle()> make);
    // Whether the pixels exist yet (always, except for a texture made on first use).
    bool painted() const { return !make_; }

    // Generated textures. The functions get a point of the unit square (u right, v up, 0..1);
    // they are templates so that the colour function is called directly at each sample.
    //
    // fromFunction samples `color` once at each pixel centre: exact values for patterns and
    // gradients.
    template <typename ColorAt>
    static std::shared_ptr<Texture> fromFunction(int width, int height, const ColorAt& color);
    static std::shared_ptr<Texture> filled(int width, int height, Color color);
    // Squares of `cellsAcross` per side, alternating between the two colours, starting with `a`
    // at the bottom-left.
    static std::shared_ptr<Texture> checker(int size, int cellsAcross, Color a, Color b);
    // A white texture, the stand-in for a texture property that is not set.
    static TextureHandle white();

    // Pictures drawn once over a rectangle (UI images, icons). Each pixel averages 4 × 4 samples
    // so edges come out smooth, and they clamp at their edges. `color` gives the full colour of
    // each sample; `coverage` 0..1, which multiplies the colour's alpha.
    template <typename ColorAt>
    static std::shared_ptr<Texture> smoothFromFunction(int width, int height, const ColorAt& color);
    template <typename CoverageAt>
    static std::shared_ptr<Texture> fromCoverage(int width, int height, Color color,
                                                 const CoverageAt& coverage);
    static std::shared_ptr<Texture> circle(int diameter, Color color);
    // A ring between the outer edge and innerRatio × the radius (0..1).
    static std::shared_ptr<Texture> ring(int diameter, float innerRatio, Color color);
    static std::shared_ptr<Texture> roundedRect(int width, int height, float cornerRadius, Color color);
    // A star with `points` tips, the first pointing up; the inner corners lie at innerRatio × the
    // outer radius.
    static std::shared_ptr<Texture> star(int size, int points, float innerRatio, Color color);

  private:
    static std::uint8_t toByte(float channel) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    }

    int width_;
    int height_;
    // Painted on first read for a texture made on first use; never changed after that.
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::function<TextureHandle()> make_;
    mutable std::once_flag painting_;
    std::uint64_t id_;
};

template <typename ColorAt>
std::shared_ptr<Texture> Texture::fromFunction(int width, int height, const ColorAt& color) {
    auto texture = std::make_shared<Texture>(width, height);
    const int w = texture->width_;
    const int h = texture->height_;
    std::uint8_t* out = texture->pixels_.data();
    for (int y = 0; y < h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const Color c = color(u, v);
            *out++ = toByte(c.r);
            *out++ = toByte(c.g);
            *out++ = toByte(c.b);
            *out++ = toByte(c.a);
        }
    }
    return texture;
}

template <typename ColorAt>
std::shared_ptr<Texture> Texture::smoothFromFunction(int width, int height, const ColorAt& color) {
    constexpr int kSamples = 4; // per axis, so 16 samples a pixel
    auto texture = std::make_shared<Texture>(width, height);
    texture->wrap = TextureWrap::Clamp;
    const int w = texture->width_;
    const int h = texture->height_;
    const auto sampleAt = [](int pixel, int sample, int count) {
        return (static_cast<float>(pixel) + (static_cast<float>(sample) + 0.5f) / kSamples) /
               static_cast<float>(count);
    };
    const auto unit = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    std::uint8_t* out = texture->pixels_.data();
    for (int y = 0; y < h; ++y) {
        float vs[kSamples];
        for (int sy = 0; sy < kSamples; ++sy) {
            vs[sy] = sampleAt(y, sy, h);
        }
        for (int x = 0; x < w; ++x) {
            // Average premultiplied samples so transparent samples do not darken the edge.
            float r = 0, g = 0, b = 0, a = 0;
            for (const float v : vs) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Color c = color(sampleAt(x, sx, w), v);
                    const float alpha = unit(c.a);
                    r += unit(c.r) * alpha;
                    g += unit(c.g) * alpha;
                    b += unit(c.b) * alpha;
                    a += alpha;
                }
            }
            constexpr float count = kSamples * kSamples;
            if (a > 0) {
                out[0] = toByte(r / a);
                out[1] = toByte(g / a);
                out[2] = toByte(b / a);
            }
            out[3] = toByte(a / count);
            out += 4;
        }
    }
    return texture;
}

template <typename CoverageAt>
std::shared_ptr<Texture> Texture::fromCoverage(int width, int height, Color color,
                                               const CoverageAt& coverage) {
    return smoothFromFunction(width, height, [&](float u, float v) {
        return Color{color.r, color.g, color.b, color.a * std::clamp(coverage(u, v), 0.0f, 1.0f)};
    });
}

} // namespace engine
