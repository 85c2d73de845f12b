#pragma once
// The baked sizes of the UI font side by side in one texture, so that labels of different sizes
// share a draw. Internal to the renderer.
//
//   TextPage page;
//   page.add(size, atlas);                // false: the font is drawn from its own texture
//   const TextSpot* spot = page.spot(size);
//   ...sample the page at spot->map(u, v) for the atlas's (u, v)...
//
// Each font keeps the rows of its atlas that hold glyphs and an empty row and column around them,
// so a glyph samples the same from the page as from the atlas alone. The page keeps no copy of
// the coverage on the CPU: a size that is no longer used leaves its space until the page is full,
// and then the sizes still kept are copied on the GPU into a page laid out again (the same when
// the page grows).

#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/shader.h"
#include "engine/render/gl/shelf_packer.h"

#include <map>
#include <utility>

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

    // Puts the font baked under `key` in the page (it reads the atlas's coverage, which must still
    // be there). False when it does not fit even in a page laid out again.
    bool add(int key, const FontAtlas& atlas);
    void remove(int key) { fonts_.erase(key); }
    const TextSpot* spot(int key) const;
    GLuint texture() const { return texture_.get(); }
    size_t bytes() const { return static_cast<size_t>(kWidth) * static_cast<size_t>(height_); }

  private:
    struct Font {
        TextSpot spot;
        int x = 0, y = 0, width = 0, rows = 0; // the texels it takes
    };
    // Rows of the atlas that hold glyphs, with an empty one after them.
    static int usedRows(const FontAtlas& atlas);
    bool place(Font& font);
    // A new texture of `height` rows holding every kept font at its (new) place, copied from
    // where `from` says each was in the old texture.
    void remake(int height, const std::map<int, Font>& from);

    ShelfPacker packer_{kWidth, kMostHeight};
    TextureName texture_;
    int height_ = 0;
    std::map<int, Font> fonts_;
};

} // namespace engine::gl
