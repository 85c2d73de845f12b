#include "engine/render/gl/text_page.h"

#include <algorithm>

namespace engine::gl {

namespace {

constexpr int kGap = 1; // empty texels between fonts, as around the glyphs of one atlas

} // namespace

int TextPage::usedRows(const FontAtlas& atlas) {
    const std::vector<unsigned char>& coverage = atlas.coverage();
    const auto width = static_cast<size_t>(atlas.width());
    for (int row = atlas.height(); row-- > 0;) {
        const auto begin = coverage.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * width);
        if (std::any_of(begin, begin + static_cast<std::ptrdiff_t>(width),
                        [](unsigned char c) { return c != 0; })) {
            return std::min(row + 2, atlas.height());
        }
    }
    return 1;
}

void TextPage::resize(int height) {
    if (!texture_) {
        texture_ = makeTexture();
    }
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    const std::vector<unsigned char> clear(static_cast<size_t>(kWidth) * static_cast<size_t>(height), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kWidth, height, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    for (auto& [key, spot] : spots_) {
        spot.pageHeight = static_cast<float>(height);
    }
}

void TextPage::write(const FontAtlas& atlas, int x, int y) {
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, atlas.width(), usedRows(atlas), GL_RED, GL_UNSIGNED_BYTE,
                    atlas.coverage().data());
}

bool TextPage::add(int key, const FontAtlas& atlas,
                   const std::vector<std::pair<int, const FontAtlas*>>& kept) {
    const auto tryPlace = [this](int fontKey, const FontAtlas& font) {
        const std::optional<PackedSpot> at = packer_.add(font.width() + kGap, usedRows(font) + kGap);
        if (!at) {
            return false;
        }
        TextSpot spot;
        spot.x = static_cast<float>(at->x);
        spot.y = static_cast<float>(at->y);
        spot.width = static_cast<float>(font.width());
        spot.height = static_cast<float>(font.height());
        spot.pageWidth = kWidth;
        spots_[fontKey] = spot;
        return true;
    };
    spots_.erase(key);
    bool relaid = false;
    if (!tryPlace(key, atlas)) {
        // Lay out again with only the fonts still kept; what does not fit is drawn alone.
        packer_.clear();
        spots_.clear();
        relaid = true;
        for (const auto& [otherKey, other] : kept) {
            if (otherKey != key && other != nullptr) {
                tryPlace(otherKey, *other);
            }
        }
        if (!tryPlace(key, atlas)) {
            spots_.erase(key);
        }
    }
    // The page grows in steps of 256 rows as fonts come.
    const int wanted = std::min(kMostHeight, (packer_.usedHeight() + 255) / 256 * 256);
    if (relaid || wanted > height_) {
        resize(std::max(wanted, 256));
        for (const auto& [otherKey, other] : kept) {
            auto found = spots_.find(otherKey);
            if (otherKey != key && other != nullptr && found != spots_.end()) {
                write(*other, static_cast<int>(found->second.x), static_cast<int>(found->second.y));
            }
        }
    }
    auto found = spots_.find(key);
    if (found == spots_.end()) {
        return false;
    }
    found->second.pageHeight = static_cast<float>(height_);
    write(atlas, static_cast<int>(found->second.x), static_cast<int>(found->second.y));
    return true;
}

const TextSpot* TextPage::spot(int key) const {
    auto found = spots_.find(key);
    return found != spots_.end() ? &found->second : nullptr;
}

} // namespace engine::gl
