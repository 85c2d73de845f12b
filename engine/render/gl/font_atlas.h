#pragma once
// Text for the UI: one font baked at one pixel size into an 8-bit coverage atlas, and the layout
// of a string into glyph quads inside a box. Everything here runs on the CPU; the renderer uploads
// the atlas as a texture.
//
//   auto atlas = engine::gl::FontAtlas::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32, error);
//   auto quads = atlas->layout("YOU WON !", {0, 0, 400, 100}, {0.5f, 0.5f});
//
// Layout coordinates are pixels with y growing downwards from the box's top-left corner, the way
// text is read. Characters outside Latin-1 are drawn as '?'.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

struct TextBox {
    float x = 0, y = 0, width = 0, height = 0; // top-left corner, y down
};

// Where the text block sits in its box: 0 = left / top, 0.5 = centre, 1 = right / bottom.
struct TextAlignment {
    float horizontal = 0;
    float vertical = 0;
};

struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas texture coordinates, v down
};

class FontAtlas {
  public:
    // Reads a TrueType file and bakes Latin-1 at `pixelHeight`. On failure returns null and says why.
    static std::unique_ptr<FontAtlas> load(const std::string& fontPath, float pixelHeight,
                                           std::string& error);
    static std::unique_ptr<FontAtlas> fromMemory(std::vector<unsigned char> fontData, float pixelHeight,
                                                 std::string& error);

    float pixelHeight() const { return pixelHeight_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // width × height coverage bytes, row 0 at the top; empty after releaseCoverage().
    const std::vector<unsigned char>& coverage() const { return coverage_; }
    // Frees the coverage bytes once they are uploaded: layout needs only the glyphs' places.
    void releaseCoverage() { std::vector<unsigned char>().swap(coverage_); }

    // Width in pixels of the widest line of `text` (lines split at '\n').
    float measure(std::string_view text) const;
    // Lines of `text` after breaking at '\n' and, when a line is wider than maxWidth (> 0), at
    // spaces (a single word wider than the box stays whole).
    std::vector<std::string> wrap(std::string_view text, float maxWidth) const;
    // Quads of every visible glyph, wrapped to the box width and aligned within the box.
    std::vector<GlyphQuad> layout(std::string_view text, TextBox box, TextAlignment alignment) const;

  private:
    struct Glyph {
        unsigned short x0 = 0, y0 = 0, x1 = 0, y1 = 0; // atlas pixels
        float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
        float advance = 0;
    };
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224; // 32..255

    FontAtlas() = default;
    const Glyph& glyph(unsigned codepoint) const;
    float lineWidth(std::string_view line) const;

    float pixelHeight_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> coverage_;
    std::vector<Glyph> glyphs_;
};

// Decodes UTF-8 into code points; a broken sequence gives U+FFFD for each bad byte.
std::vector<unsigned> decodeUtf8(std::string_view text);

} // namespace engine::gl
