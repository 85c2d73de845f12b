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
// A texture's pixels never change once made; materials and images share it through a
// TextureHandle, so copies of a scene tree (cloned coins) point at the same pixels and a renderer
// keeps one GPU copy per texture. The sampling settings (wrap, filter) are set on the new
// texture before it is shared.
//
// Rows run from the bottom of the image up: row 0 is v = 0, the way texture coordinates grow and
// the way GL stores them. Each pixel is four bytes R, G, B, A (straight, not premultiplied alpha).

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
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

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Colour of the pixel at column x, row y (row 0 at the bottom); outside the texture: clear.
    Color pixel(int x, int y) const;
    // Unique for every texture made, so a renderer can cache one GPU texture per id.
    std::uint64_t id() const { return id_; }

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;

    // Generated textures. The functions get a point of the unit square (u right, v up, 0..1).
    //
    // fromFunction samples `color` once at each pixel centre: exact values for patterns and
    // gradients.
    static std::shared_ptr<Texture> fromFunction(int width, int height,
                                                 const std::function<Color(float u, float v)>& color);
    static std::shared_ptr<Texture> filled(int width, int height, Color color);
    // Squares of `cellsAcross` per side, alternating between the two colours, starting with `a`
    // at the bottom-left.
    static std::shared_ptr<Texture> checker(int size, int cellsAcross, Color a, Color b);
    // A white texture, the stand-in for a texture property that is not set.
    static TextureHandle white();

    // Pictures drawn once over a rectangle (UI images, icons). Each pixel averages 4 × 4 samples
    // so edges come out smooth, and they clamp at their edges. `color` gives the full colour of
    // each sample; `coverage` 0..1, which multiplies the colour's alpha.
    static std::shared_ptr<Texture> smoothFromFunction(int width, int height,
                                                       const std::function<Color(float u, float v)>& color);
    static std::shared_ptr<Texture> fromCoverage(int width, int height, Color color,
                                                 const std::function<float(float u, float v)>& coverage);
    static std::shared_ptr<Texture> circle(int diameter, Color color);
    // A ring between the outer edge and innerRatio × the radius (0..1).
    static std::shared_ptr<Texture> ring(int diameter, float innerRatio, Color color);
    static std::shared_ptr<Texture> roundedRect(int width, int height, float cornerRadius, Color color);
    // A star with `points` tips, the first pointing up; the inner corners lie at innerRatio × the
    // outer radius.
    static std::shared_ptr<Texture> star(int size, int points, float innerRatio, Color color);

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
};

} // namespace engine
