/*
 * Packs small UI pictures into at most kMostPages shared textures and tells callers where each one
 * lies. A request through spot() or white() reaches place(), which reserves a cell, making a new
 * page when no existing one has room, and queues the pixels in pending_. upload() later builds the
 * mipmap levels and writes them with their borders; until then a new spot points at cleared
 * texels. Pages and entries hold their textures weakly, which is how sweep() finds what can go.
 * Placing and uploading need a current GL context and change the GL_TEXTURE_2D binding.
 */
#include "engine/render/gl/picture_atlas.h"

#include "engine/render/gl/mip_chain.h"

#include <algorithm>

namespace engine::gl {

namespace {

// Integer division drops the remainder: 100 with step 8 gives 107 / 8 = 13, so 104, while 104
// stays 104.
int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

} // namespace

std::vector<std::uint8_t> withRepeatedEdges(const std::vector<std::uint8_t>& rgba, int width, int height,
                                            int border, int alignment, int& outWidth, int& outHeight) {
    outWidth = roundUp(width, alignment) + 2 * border;
    outHeight = roundUp(height, alignment) + 2 * border;
    std::vector<std::uint8_t> out(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
    for (int y = 0; y < outHeight; ++y) {
        // Clamping the source position fills the border and the widened part alike: a picture 5
        // wide with border 0 and alignment 8 comes out 8 wide, and its columns 5 to 7 copy column
        // 4. Width and height must be at least 1.
        const int fromY = std::clamp(y - border, 0, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            const int fromX = std::clamp(x - border, 0, width - 1);
            const size_t from = (static_cast<size_t>(fromY) * static_cast<size_t>(width) + fromX) * 4;
            const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(outWidth) + x) * 4;
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

bool PictureAtlas::accepts(const Texture& texture) {
    return texture.wrap == TextureWrap::Clamp && texture.filter == TextureFilter::Linear &&
           texture.width() <= kLargestPicture && texture.height() <= kLargestPicture;
}

const AtlasSpot* PictureAtlas::spot(const TextureHandle& texture) {
    if (!texture || !accepts(*texture)) {
        return nullptr;
    }
    auto found = entries_.find(texture->id());
    if (found != entries_.end()) {
        if (!found->second.asset.expired()) {
            return &found->second.spot;
        }
        // The old cell is not given back to the packer; its space returns only when sweep() frees
        // the whole page.
        entries_.erase(found);
    }
    const std::optional<AtlasSpot> placed = place(texture);
    if (!placed) {
        return nullptr;
    }
    // Map elements keep their address when the table grows, so the pointer holds until this entry
    // is erased. A failed placement stores nothing, and the next call tries again.
    return &entries_.insert_or_assign(texture->id(), Entry{texture, *placed}).first->second.spot;
}

const AtlasSpot* PictureAtlas::white() {
    if (!white_) {
        // A small picture of white that lives as long as the atlas.
        constexpr int kSide = kAlignment;
        whiteOwner_ = std::make_shared<Texture>(
            kSide, kSide, std::vector<std::uint8_t>(static_cast<size_t>(kSide * kSide * 4), 255));
        white_ = place(whiteOwner_);
    }
    return white_ ? &*white_ : nullptr;
}

std::optional<AtlasSpot> PictureAtlas::place(const TextureHandle& picture) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> widened = withRepeatedEdges(picture->pixels(), picture->width(),
                                                          picture->height(), 0, kAlignment, width, height);
    // A 100 by 30 picture is widened to 104 by 32 and takes a cell of 120 by 48, so cell sides
    // stay multiples of kAlignment.
    const int cellWidth = width + 2 * kBorder;
    const int cellHeight = height + 2 * kBorder;
    Page* page = nullptr;
    std::optional<PackedSpot> at;
    for (const std::unique_ptr<Page>& candidate : pages_) {
        if ((at = candidate->packer.add(cellWidth, cellHeight))) {
            page = candidate.get();
            break;
        }
    }
    if (page == nullptr) {
        if (pages_.size() >= static_cast<size_t>(kMostPages)) {
            return std::nullopt;
        }
        auto made = std::make_unique<Page>();
        made->texture = makeTexture();
        glBindTexture(GL_TEXTURE_2D, made->texture.get());
        // Every level cleared, so that nothing undefined lies between the pictures.
        const std::vector<std::uint8_t> clear(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int level = 0; level <= kLevels; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, kPageSize >> level, kPageSize >> level, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, clear.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Without this limit GL would expect levels down to 1 by 1 and treat the page as
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        at = made->packer.add(cellWidth, cellHeight);
        if (!at) {
            return std::nullopt;
        }
        page = made.get();
        pages_.push_back(std::move(made));
    }
    page->pictures.push_back(picture);
    // The raw page pointer stays good while pages_ grows, because each Page is allocated on its
    // own.
    pending_.push_back({page, at->x, at->y, width, height, std::move(widened)});
    AtlasSpot spot;
    spot.page = page->texture.get();
    // The offset skips the border, and the scale uses the picture's real size, not the widened
    // one. For the 100-wide picture in a cell at x 120, u runs from 128 / 1024 to 228 / 1024.
    spot.offset = {static_cast<float>(at->x + kBorder) / kPageSize,
                   static_cast<float>(at->y + kBorder) / kPageSize};
    spot.scale = {static_cast<float>(picture->width()) / kPageSize,
                  static_cast<float>(picture->height()) / kPageSize};
    return spot;
}

void PictureAtlas::upload() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (Pending& picture : pending_) {
        glBindTexture(GL_TEXTURE_2D, picture.page->texture.get());
        // The levels as the picture's own texture would have them: its sides are whole steps of
        // kAlignment, so each of the first kLevels levels halves them exactly.
        std::vector<MipLevel> chain = mipChain(picture.width, picture.height, picture.rgba.data());
        // The full size goes in front so that the index equals the level. The chain must be built
        // first, since this moves the pixels away.
        chain.insert(chain.begin(), MipLevel{0, picture.width, picture.height, std::move(picture.rgba)});
        for (int l = 0; l <= kLevels; ++l) {
            const MipLevel& level = chain[static_cast<size_t>(l)];
            int cellWidth = 0, cellHeight = 0;
            const std::vector<std::uint8_t> bordered = withRepeatedEdges(
                level.rgba, level.width, level.height, kBorder >> l, 1, cellWidth, cellHeight);
            // Shifting is exact only for positions that are multiples of kAlignment. At level 3
            // the cell at x 120 starts at 15 and is 104 / 8 + 2 = 15 texels wide, an eighth of its
            // full 120.
            glTexSubImage2D(GL_TEXTURE_2D, l, picture.x >> l, picture.y >> l, cellWidth, cellHeight, GL_RGBA,
                            GL_UNSIGNED_BYTE, bordered.data());
        }
    }
    pending_.clear();
}

size_t PictureAtlas::bytes() const {
    size_t page = 0;
    for (int level = 0; level <= kLevels; ++level) {
        // One page takes 4194304 + 1048576 + 262144 + 65536 = 5570560 bytes.
        page += static_cast<size_t>(kPageSize >> level) * static_cast<size_t>(kPageSize >> level) * 4;
    }
    return page * pages_.size();
}

void PictureAtlas::sweep() {
    std::erase_if(entries_, [](const auto& item) { return item.second.asset.expired(); });
    std::erase_if(pages_, [this](const std::unique_ptr<Page>& page) {
        const bool gone = std::all_of(page->pictures.begin(), page->pictures.end(),
                                      [](const auto& picture) { return picture.expired(); });
        if (gone) {
            // Queued pictures point at their page, so they must go before it does, or upload()
            // would follow a dangling pointer. One living picture is enough to keep a page.
            std::erase_if(pending_, [&page](const Pending& p) { return p.page == page.get(); });
        }
        return gone;
    });
}

} // namespace engine::gl
