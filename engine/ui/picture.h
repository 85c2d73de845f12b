#pragma once
// Pictures: small RGBA images that UI images show. Content makes them in code, either from
// pixels or from a generated shape (discs, rounded boxes, stars, any coverage function):
//
//   auto coin = engine::Picture::circle(128, engine::Color::hex(0xFFC107));
//   image.setPicture(coin);
//
// A picture never changes once made; images share it through a PictureHandle, so copies of a
// UI tree (cloned coins) point at the same pixels. Rows run from the top of the picture down;
// each pixel is four bytes R, G, B, A (straight, not premultiplied alpha).

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Picture;
using PictureHandle = std::shared_ptr<const Picture>;

class Picture {
  public:
    // A fully transparent picture. Sizes below 1 become 1.
    Picture(int width, int height);
    // From RGBA bytes, width × height × 4 of them. A wrong byte count logs an error and leaves
    // the picture transparent.
    Picture(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Colour of the pixel at column x, row y (row 0 at the top); outside the picture: clear.
    Color pixel(int x, int y) const;
    // Unique for every picture made, so a renderer can cache one texture per id.
    std::uint64_t id() const { return id_; }

    // Generated shapes. `coverage(u, v)` returns 0..1 for a point of the unit square (u right,
    // v up, both 0..1); each pixel averages 4 × 4 samples so edges come out smooth. The colour
    // is multiplied by the coverage in alpha.
    static PictureHandle fromCoverage(int width, int height, Color color,
                                      const std::function<float(float u, float v)>& coverage);
    // Like fromCoverage, but the function gives the full colour of each sample.
    static PictureHandle fromColors(int width, int height,
                                    const std::function<Color(float u, float v)>& color);
    static PictureHandle filled(int width, int height, Color color);
    static PictureHandle circle(int diameter, Color color);
    // A ring between the outer edge and innerRatio × the radius (0..1).
    static PictureHandle ring(int diameter, float innerRatio, Color color);
    static PictureHandle roundedRect(int width, int height, float cornerRadius, Color color);
    // A star with `points` tips; the inner corners lie at innerRatio × the outer radius.
    static PictureHandle star(int size, int points, float innerRatio, Color color);

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
};

} // namespace engine
