#pragma once
// Textures: RGBA8 images that materials, property blocks and decals use. Content makes them in
// code, from pixels or from a colour function of the unit square:
//
//   auto splash = engine::Texture::fromFunction(64, 64, [](float u, float v) {
//       return engine::Color(1, 1, 1, u * v);
//   });
//   material->setTexture("_ShadowTex", splash);
//
// A texture's pixels never change once made; materials share it through a TextureHandle. The
// sampling settings (wrap, filter) are set on the new texture before it is shared. Rows run from
// the bottom of the image up (row 0 is v = 0), the way texture coordinates grow; each pixel is
// four bytes R, G, B, A (straight alpha).

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;
using TextureHandle = std::shared_ptr<const Texture>;

// What sampling does outside 0..1: Repeat tiles (lines, ground), Clamp holds the edge (decals).
enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

class Texture {
  public:
    // A fully transparent texture. Sizes below 1 become 1.
    Texture(int width, int height);
    // From RGBA bytes, width × height × 4 of them. A wrong byte count logs an error and leaves
    // the texture transparent.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Colour of the pixel at column x, row y (row 0 at the bottom); outside the texture: clear.
    Color pixel(int x, int y) const;
    // Unique for every texture made, so a renderer can cache one GPU texture per id.
    std::uint64_t id() const { return id_; }

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;

    // Generated textures. `color(u, v)` is sampled at each pixel centre (u right, v up, 0..1).
    static std::shared_ptr<Texture> fromFunction(int width, int height,
                                                 const std::function<Color(float u, float v)>& color);
    static std::shared_ptr<Texture> filled(int width, int height, Color color);
    // Squares of `cellsAcross` per side, alternating between the two colours, starting with `a`
    // at the bottom-left.
    static std::shared_ptr<Texture> checker(int size, int cellsAcross, Color a, Color b);
    // A white texture, the stand-in for a texture property that is not set.
    static TextureHandle white();

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
};

} // namespace engine
