/*
 * Bakes the characters 32 to 255 of a font into one 8-bit coverage image and turns strings into
 * quads that point into it. load reads a file and hands its bytes to fromMemory, which builds the
 * whole atlas; the layout methods only read it. layout gets its lines from wrap, which measures
 * them with lineWidth. lineWidth and layout both step through decodeUtf8 and glyph, so the widths
 * used for breaking and alignment match the pen steps that place the glyphs.
 */
#include "engine/render/gl/font_atlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine::gl {

// The high bits of a lead byte give the number of continuation bytes, and each of those adds six
// bits. C3 A9 gives 3 from the lead, then 3 * 64 + 41 = 233, U+00E9.
std::vector<unsigned> decodeUtf8(std::string_view text) {
    std::vector<unsigned> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned codepoint = 0;
        if (lead < 0x80) {
            codepoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            codepoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            codepoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            codepoint = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last byte of the sequence, at i + extra, must lie inside the text; a sequence cut
        // off at the end is rejected before the loop could read past it.
        bool valid = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                codepoint = (codepoint << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Only the lead is skipped, so the bytes after it are looked at afresh and a good
            // character is not swallowed: E2 82 41 gives U+FFFD twice, then 'A'.
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& fontPath, float pixelHeight,
                                           std::string& error) {
    std::ifstream file(fontPath, std::ios::binary);
    if (!file) {
        error = "cannot open font file " + fontPath;
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto atlas = fromMemory(std::move(data), pixelHeight, error);
    if (!atlas) {
        error = fontPath + ": " + error;
    }
    return atlas;
}

std::unique_ptr<FontAtlas> FontAtlas::fromMemory(std::vector<unsigned char> fontData, float pixelHeight,
                                                 std::string& error) {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too. The
    // upper bound also keeps the size estimate below within an int.
    if (!(pixelHeight >= 1 && pixelHeight <= 512)) {
        error = "font pixel height out of range";
        return nullptr;
    }
    stbtt_fontinfo info;
    // stb_truetype trusts the table directory; check the smallest header before handing it over.
    if (fontData.size() < 12 || stbtt_GetNumberOfFonts(fontData.data()) < 1) {
        error = "not a TrueType font";
        return nullptr;
    }
    // The first font of a collection is used. The packing below also asks for index 0, and the two
    // must agree or the metrics would belong to another font.
    const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, fontData.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }

    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->pixelHeight_ = pixelHeight;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // The metrics come in the font's own units; this scale makes ascent minus descent equal
    // pixelHeight. Descent is normally negative, which is why lineHeight() subtracts it.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    atlas->ascent_ = static_cast<float>(ascent) * scale;
    atlas->descent_ = static_cast<float>(descent) * scale;
    atlas->lineGap_ = static_cast<float>(lineGap) * scale;

    // Grow the atlas until every glyph fits; a glyph cell is about pixelHeight square.
    std::vector<stbtt_packedchar> packed(kCharCount);
    int side = 128;
    // The estimate only sets the first side to try. At 32 pixels it is 1228 * 224 / 2 = 137536
    // texels, so 128 and 256 are too small and packing starts at 512.
    while (side * side < static_cast<int>(pixelHeight * pixelHeight * 1.2f) * kCharCount / 2 && side < 4096) {
        side *= 2;
    }
    for (;; side *= 2) {
        if (side > 8192) {
            error = "font atlas does not fit";
            return nullptr;
        }
        // Each attempt starts from a zeroed image of the current side, so nothing drawn by a
        // failed attempt remains.
        atlas->coverage_.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context context;
        if (!stbtt_PackBegin(&context, atlas->coverage_.data(), side, side, 0, 1, nullptr)) {
            error = "font packing failed";
            return nullptr;
        }
        const int ok = stbtt_PackFontRange(&context, fontData.data(), 0, pixelHeight, kFirstChar, kCharCount,
                                           packed.data());
        stbtt_PackEnd(&context);
        // Zero means that some glyph found no room; the loop then doubles the side and packs
        // everything again.
        if (ok) {
            break;
        }
    }
    // The packer fills the square from the top row down: keep the rows down to the lowest glyph
    // and its padding row, in a power-of-two height, so that each glyph's texture coordinates
    // scale exactly and sample the same texels as in the whole square.
    int usedRows = 1;
    for (const stbtt_packedchar& p : packed) {
        usedRows = std::max(usedRows, p.y1 + 1);
    }
    int height = side;
    // With a side of 512 and 200 used rows the height halves once to 256 and stops, since 128
    // would cut glyphs off.
    while (height / 2 >= usedRows) {
        height /= 2;
    }
    // Rows lie one after the other from the top at full width, so shortening the vector drops
    // bottom rows only and the packed glyph places stay valid.
    atlas->coverage_.resize(static_cast<size_t>(side) * static_cast<size_t>(height));
    atlas->coverage_.shrink_to_fit();
    atlas->width_ = side;
    atlas->height_ = height;
    atlas->glyphs_.resize(kCharCount);
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_packedchar& p = packed[static_cast<size_t>(i)];
        atlas->glyphs_[static_cast<size_t>(i)] =
            Glyph{p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
    }
    return atlas;
}

const FontAtlas::Glyph& FontAtlas::glyph(unsigned codepoint) const {
    // Control characters, U+FFFD and code points above 255 become '?', entry 63 - 32 = 31, so the
    // index below stays inside glyphs_.
    if (codepoint < kFirstChar || codepoint >= kFirstChar + kCharCount) {
        codepoint = '?';
    }
    return glyphs_[codepoint - kFirstChar];
}

float FontAtlas::lineWidth(std::string_view line) const {
    float width = 0;
    for (unsigned codepoint : decodeUtf8(line)) {
        width += glyph(codepoint).advance;
    }
    return width;
}

float FontAtlas::measure(std::string_view text) const {
    float widest = 0;
    // A width of 0 turns off breaking at spaces. Empty text still gives one empty line, and so a
    // width of 0.
    for (const std::string& line : wrap(text, 0)) {
        widest = std::max(widest, lineWidth(line));
    }
    return widest;
}

std::vector<std::string> FontAtlas::wrap(std::string_view text, float maxWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (maxWidth <= 0 || lineWidth(paragraph) <= maxWidth) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy breaking at spaces.
            std::string current;
            size_t wordStart = 0;
            while (wordStart <= paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', wordStart);
                if (wordEnd == std::string_view::npos) {
                    wordEnd = paragraph.size();
                }
                std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
                std::string candidate =
                    current.empty() ? std::string(word) : current + " " + std::string(word);
                // The line is closed only if it already holds something, so a word wider than
                // maxWidth gets a line to itself. At 10 pixels a character and a width of 50, "aa
                // bb cc" gives "aa bb" and "cc".
                if (!current.empty() && lineWidth(candidate) > maxWidth) {
                    lines.push_back(current);
                    current = std::string(word);
                } else {
                    current = std::move(candidate);
                }
                // Steps over the space. After the last word this is size() + 1, which ends the
                // loop.
                wordStart = wordEnd + 1;
            }
            lines.push_back(current);
        }
        // Checked after the line is added, so text that ends in '\n' yields a final empty line.
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

std::vector<GlyphQuad> FontAtlas::layout(std::string_view text, TextBox box, TextAlignment alignment) const {
    std::vector<GlyphQuad> quads;
    const std::vector<std::string> lines = wrap(text, box.width);
    // The gap lies between lines, not below the last one: two lines of height 40 with a gap of 2
    // make a block of 78.
    const float blockHeight = lineHeight() * static_cast<float>(lines.size()) - lineGap_;
    const float top = box.y + (box.height - blockHeight) * alignment.vertical;
    const float invW = 1.0f / static_cast<float>(width_);
    const float invH = 1.0f / static_cast<float>(height_);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        // Whole pixels keep small text sharp.
        float penX = std::round(box.x + (box.width - lineWidth(line)) * alignment.horizontal);
        // Each baseline is computed from the top rather than from the previous one, so rounding
        // errors do not add up down the block.
        const float baseline = std::round(top + ascent_ + lineHeight() * static_cast<float>(index));
        for (unsigned codepoint : decodeUtf8(line)) {
            const Glyph& g = glyph(codepoint);
            // A glyph without pixels, such as the space, gets no quad but still moves the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad quad;
                quad.x0 = std::round(penX + g.xoff);
                quad.y0 = std::round(baseline + g.yoff);
                // The quad is exactly as large as its atlas cell, so that one texel covers one
                // pixel.
                quad.x1 = quad.x0 + static_cast<float>(g.x1 - g.x0);
                quad.y1 = quad.y0 + static_cast<float>(g.y1 - g.y0);
                quad.u0 = static_cast<float>(g.x0) * invW;
                quad.v0 = static_cast<float>(g.y0) * invH;
                quad.u1 = static_cast<float>(g.x1) * invW;
                quad.v1 = static_cast<float>(g.y1) * invH;
                quads.push_back(quad);
            }
            penX += g.advance;
        }
    }
    return quads;
}

} // namespace engine::gl
