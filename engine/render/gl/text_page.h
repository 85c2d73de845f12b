#pragma once
// The baked sizes of the UI font side by side in one texture, so that labels of different sizes
// share a draw. Internal to the renderer.
//
//   TextPage page;
//   page.add(size, atlas, others);        // false: the font is drawn from its own texture
//   const TextSpot* spot = page.spot(size);
//   ...sample the page at spot->map(u, v) for the atlas's (u, v)...
//
// Each font keeps the rows of its atlas that hold glyphs and one empty row and column around
// them, so a glyph samples the same from the page as from the atlas alone. Sizes that are no
// longer used leave their space until the page is full; then it is laid out again from the sizes
// still kept.

#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/shader.h"
#include "engine/render/gl/shelf_packer.h"

#include <map>
#include <utility>
#include <vector>

namespace engine::gl {

struct TextSpot {
    float x = 0, y = 0;          // page pixels of the atlas's top-left corner
    float width = 0, height = 0; // the atlas's full size in pixels
    float pageWidth = 1, pageHeight = 1;
    // Page uv of a point of the atlas given in its own uv (v down, as FontAtlas gives it).
    std::pair<float, float> map(float u, float v) const {
        return {(x + u * width) / pageWidth, (y + v * height) / pageHeight};
    }
};

class TextPage {
  public:
    static constexpr int kWidth = 2048;
    static constexpr int kMostHeight = 2048;

    // Puts the font baked under `key` in the page; when it does not fit, lays the page out again
    // with `kept` (the other fonts to keep) and it. False when even that does not fit.
    bool add(int key, const FontAtlas& atlas, const std::vector<std::pair<int, const FontAtlas*>>& kept);
    void remove(int key) { spots_.erase(key); }
    const TextSpot* spot(int key) const;
    GLuint texture() const { return texture_.get(); }

  private:
    struct Placed {
        int x = 0, y = 0;
    };
    // Rows of the atlas that hold glyphs, with an empty one after them.
    static int usedRows(const FontAtlas& atlas);
    void write(const FontAtlas& atlas, int x, int y);
    void resize(int height);

    ShelfPacker packer_{kWidth, kMostHeight};
    TextureName texture_;
    int height_ = 0;
    std::map<int, TextSpot> spots_;
};

} // namespace engine::gl
