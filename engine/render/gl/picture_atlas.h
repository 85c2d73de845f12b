#pragma once
// UI pictures gathered into shared textures (pages), so that the images of a canvas draw from one
// texture and share a draw whichever pictures they show. Internal to the renderer.
//
//   PictureAtlas atlas;
//   const AtlasSpot* spot = atlas.spot(item.texture);   // placed on first use; null: draw it alone
//   atlas.upload();                                     // before the draws that read the pages
//   ...bind spot->page, sample at spot->map(uv)...
//
// A picture samples from its page as from a texture of its own: it sits on a boundary of
// kAlignment texels, and each of the page's mipmap levels holds the picture's level with a border
// that repeats that level's edge (what clamping to the edge reads), kBorder texels wide at full
// size and one texel at the last level. A picture drawn smaller than 1 / 2^kLevels of its size
// reads that last level.

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/render/gl/shader.h"
#include "engine/render/gl/shelf_packer.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::gl {

// Where a picture lies in its page.
struct AtlasSpot {
    GLuint page = 0;
    Vec2 offset;      // page uv of the picture's (0, 0)
    Vec2 scale{1, 1}; // page uv across the whole picture
    Vec2 map(Vec2 uv) const { return {offset.x + uv.x * scale.x, offset.y + uv.y * scale.y}; }
};

class PictureAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kLargestPicture = 256; // either way; larger ones keep their own texture
    static constexpr int kLevels = 3;           // mipmap levels below the full size
    static constexpr int kAlignment = 1 << kLevels;
    static constexpr int kBorder = kAlignment;
    static constexpr int kMostPages = 4;

    PictureAtlas() = default;
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;

    // Whether a texture may go in the atlas: a smoothly filtered picture that clamps at its edges
    // and is no larger than kLargestPicture. The others are drawn from their own texture.
    static bool accepts(const Texture& texture);

    // The picture's spot, placing it on first use (its pixels reach the page at upload()). Null
    // for a texture the atlas does not take, or when every page is full.
    const AtlasSpot* spot(const TextureHandle& texture);
    // A spot of plain white, for images without a picture (sample it at any uv of 0..1).
    const AtlasSpot* white();

    // Writes the pictures placed since the last call into their pages, every level.
    void upload();
    // Frees the pages whose pictures are all gone (their spots are forgotten).
    void sweep();

    size_t pageCount() const { return pages_.size(); }
    // GPU bytes of the pages, every level.
    size_t bytes() const;

  private:
    struct Page {
        TextureName texture;
        ShelfPacker packer{kPageSize, kPageSize};
        std::vector<std::weak_ptr<const Texture>> pictures;
    };
    struct Entry {
        std::weak_ptr<const Texture> asset;
        AtlasSpot spot;
    };
    // A picture waiting for upload: its pixels widened to whole kAlignment steps, and its place.
    struct Pending {
        Page* page = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    std::optional<AtlasSpot> place(const TextureHandle& picture);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<Pending> pending_;
    std::optional<AtlasSpot> white_;
    std::shared_ptr<Texture> whiteOwner_; // keeps the white spot's page alive
};

// The picture's pixels with a border of `border` texels on each side that repeats its edge rows and
// columns, and widened on the right and top to multiples of `alignment` the same way: what a
// texture that clamps at its edges shows around it. Rows bottom first, RGBA.
std::vector<std::uint8_t> withRepeatedEdges(const std::vector<std::uint8_t>& rgba, int width, int height,
                                            int border, int alignment, int& outWidth, int& outHeight);

} // namespace engine::gl
