/*
 * Packs the glyph rows of several font atlases into one single-channel texture and remembers where
 * each went. add() drives the work: it measures the atlas, asks the packer for a place, lays the
 * page out again if there is none, rebuilds the texture when places moved or more rows are needed,
 * and uploads last. During a rebuild fonts_ already holds the new places while the old texture
 * still follows the previous ones, so both sets are needed. Adding changes the 2D texture binding
 * and the unpack alignment.
 */
#include "engine/render/gl/text_page.h"

#include <algorithm>
#include <vector>

namespace engine::gl {

namespace {

constexpr int kGap = 1;          // empty texels between fonts, as around the glyphs of one atlas
constexpr int kHeightStep = 256; // the page grows by whole steps of rows

} // namespace

int TextPage::usedRows(const FontAtlas& atlas) {
    const std::vector<unsigned char>& coverage = atlas.coverage();
    const auto width = static_cast<size_t>(atlas.width());
    for (int row = atlas.height(); row-- > 0;) {
        const auto begin = coverage.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * width);
        if (std::any_of(begin, begin + static_cast<std::ptrdiff_t>(width),
                        [](unsigned char c) { return c != 0; })) {
            // Row index plus one is the count, plus one empty row: last glyph row 99 gives 101,
            // unless the atlas ends sooner.
            return std::min(row + 2, atlas.height());
        }
    }
    // A blank atlas still takes a row, as the packer refuses a height of zero.
    return 1;
}

bool TextPage::place(Font& font) {
    const std::optional<PackedSpot> at = packer_.add(font.width + kGap, font.rows + kGap);
    if (!at) {
        return false;
    }
    font.x = at->x;
    font.y = at->y;
    font.spot.x = static_cast<float>(at->x);
    font.spot.y = static_cast<float>(at->y);
    return true;
}

// Expects fonts_ to hold the new places already and `from` to have every key in fonts_, since at()
// throws on a missing one.
void TextPage::remake(int height, const std::map<int, Font>& from) {
    TextureName made = makeTexture();
    glBindTexture(GL_TEXTURE_2D, made.get());
    // Zeroes keep the gaps empty, where linear filtering at a font's edge may read.
    const std::vector<unsigned char> clear(static_cast<size_t>(kWidth) * static_cast<size_t>(height), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kWidth, height, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (texture_ && !fonts_.empty()) {
        // Read the old page through a framebuffer of its own; the frame's framebuffers are put back.
        GLint drawing = 0;
        GLint reading = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        const FramebufferName source = makeFramebuffer();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source.get());
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.get(), 0);
        for (const auto& [key, font] : fonts_) {
            const Font& old = from.at(key);
            // Copies from the read framebuffer into the bound texture, so the new page must stay
            // bound until here.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, font.x, font.y, old.x, old.y, font.width, font.rows);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
    }
    // Replaced only now, because the old texture was the source of the copies.
    texture_ = std::move(made);
    height_ = height;
    for (auto& [key, font] : fonts_) {
        // map() divides by the page height, so a kept spot would point at wrong rows after growth.
        font.spot.pageHeight = static_cast<float>(height);
    }
}

bool TextPage::add(int key, const FontAtlas& atlas) {
    // Forgets an earlier font under this key, even if the new one then fails to fit; emplace()
    // below would not overwrite it.
    fonts_.erase(key);
    Font font;
    font.width = atlas.width();
    font.rows = usedRows(atlas);
    font.spot.width = static_cast<float>(atlas.width());
    font.spot.height = static_cast<float>(atlas.height());
    font.spot.pageWidth = kWidth;
    // Taken before place() overwrites coordinates below, as remake() must know where the texels
    // still lie.
    const std::map<int, Font> before = fonts_;
    bool relaid = false;
    bool fits = place(font);
    if (!fits) {
        // Lay the kept sizes out again without the space of those that went, tallest first, which
        // leaves the rows least ragged; a size that no longer fits leaves the page (and is baked
        // again when next used).
        packer_.clear();
        relaid = true;
        std::vector<std::pair<int, Font*>> byHeight;
        for (auto& [otherKey, other] : fonts_) {
            byHeight.emplace_back(otherKey, &other);
        }
        std::stable_sort(byHeight.begin(), byHeight.end(),
                         [](const auto& a, const auto& b) { return a.second->rows > b.second->rows; });
        std::vector<int> dropped;
        for (const auto& [otherKey, other] : byHeight) {
            if (!place(*other)) {
                dropped.push_back(otherKey);
            }
        }
        // Erased before remake(), which would otherwise copy sizes that have no new place.
        for (int gone : dropped) {
            fonts_.erase(gone);
        }
        // The new font is tried last, so the kept sizes take their space first.
        fits = place(font);
    }
    // Rounds up to whole steps: 300 used rows give 512.
    const int wanted = std::clamp((packer_.usedHeight() + kHeightStep - 1) / kHeightStep * kHeightStep,
                                  kHeightStep, kMostHeight);
    // A new layout needs a new texture even at the same height and even if the new font failed,
    // because the kept fonts have moved. The page never shrinks.
    if (relaid || wanted > height_) {
        remake(std::max(wanted, height_), before);
    }
    if (!fits) {
        return false;
    }
    font.spot.pageHeight = static_cast<float>(height_);
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // Rows are tightly packed bytes; under GL's default alignment of 4, a width of 510 would be
    // read as 512 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, font.x, font.y, font.width, font.rows, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.coverage().data());
    fonts_.emplace(key, font);
    return true;
}

// The pointer leads into the map: it lasts until its key is erased, and a later add() may change
// the values behind it.
const TextSpot* TextPage::spot(int key) const {
    auto found = fonts_.find(key);
    return found != fonts_.end() ? &found->second.spot : nullptr;
}

} // namespace engine::gl
