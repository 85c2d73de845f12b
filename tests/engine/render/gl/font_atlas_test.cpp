/*
 * Checks a font baked into a coverage image, the text layout that reads from it, and the refusal
 * of bad font data. Most layout tests share one atlas baked at 32 pixels, while the size test
 * bakes its own because it frees the coverage bytes, which the shared atlas must keep. Layout
 * gives quads that pair a place on the screen with a cell of the image, and the tests compare the
 * two. Expected widths come from the atlas's own measurements, so they do not depend on one font's
 * metrics.
 */
#include "engine/render/gl/font_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

using engine::gl::FontAtlas;
using engine::gl::GlyphQuad;
using engine::gl::TextAlignment;
using engine::gl::TextBox;

const char* const kFont = MODEDASH_DEFAULT_FONT;

struct Extent {
    // Starts inside out, so the first quad replaces all four edges. With no quads it stays that
    // way, with x0 greater than x1.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Extent extentOf(const std::vector<GlyphQuad>& quads) {
    Extent e;
    for (const GlyphQuad& q : quads) {
        e.x0 = std::min(e.x0, q.x0);
        e.y0 = std::min(e.y0, q.y0);
        e.x1 = std::max(e.x1, q.x1);
        e.y1 = std::max(e.y1, q.y1);
    }
    return e;
}

class FontAtlasTest : public testing::Test {
  protected:
    // Runs once for the whole suite, so the font is baked a single time. The raw pointer owns the
    // atlas until the suite's teardown deletes it.
    static void SetUpTestSuite() {
        std::string error;
        atlas_ = FontAtlas::load(kFont, 32, error).release();
        ASSERT_NE(atlas_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete atlas_;
        atlas_ = nullptr;
    }
    static FontAtlas* atlas_;
};

FontAtlas* FontAtlasTest::atlas_ = nullptr;

TEST_F(FontAtlasTest, BakesGlyphCoverageAndQuadsPointIntoIt) {
    const FontAtlas& atlas = *atlas_;
    EXPECT_GT(atlas.lineHeight(), 32.0f * 0.9f);
    ASSERT_EQ(atlas.coverage().size(),
              static_cast<size_t>(atlas.width()) * static_cast<size_t>(atlas.height()));
    const auto quads = atlas.layout("W", {0, 0, 200, 100}, {});
    ASSERT_EQ(quads.size(), 1u);
    // The glyph's atlas cell holds ink.
    const GlyphQuad& q = quads[0];
    int inked = 0;
    // Texture coordinates run from 0 to 1 over the image, so multiplying by its size gives the
    // rows and columns of the glyph's cell.
    for (int y = static_cast<int>(q.v0 * atlas.height()); y < static_cast<int>(q.v1 * atlas.height()); ++y) {
        for (int x = static_cast<int>(q.u0 * atlas.width()); x < static_cast<int>(q.u1 * atlas.width());
             ++x) {
            const size_t at =
                static_cast<size_t>(y) * static_cast<size_t>(atlas.width()) + static_cast<size_t>(x);
            inked += atlas.coverage()[at] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
    // Quad size matches its atlas cell one to one, so text is drawn at its baked size.
    EXPECT_FLOAT_EQ(q.x1 - q.x0, (q.u1 - q.u0) * static_cast<float>(atlas.width()));
    // Spaces advance but draw nothing.
    EXPECT_TRUE(atlas.layout("   ", {0, 0, 200, 100}, {}).empty());
    EXPECT_GT(atlas.measure("   "), 0.0f);
}

TEST(FontAtlasSizesTest, EveryGlyphFitsAnAtlasNoTallerThanItNeeds) {
    // Latin-1 all at once: every character's quad, with the blank row below it, lies inside.
    std::string latin1;
    for (unsigned c = 33; c < 256; ++c) {
        // Leaves out 127 to 160, the control characters and the no-break space, which have no ink
        // to place.
        if (c < 127 || c > 160) {
            // From 128 up a character takes two bytes in UTF-8. For 0xE9 the top two bits give
            // 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
            latin1 += c < 128 ? std::string(1, static_cast<char>(c))
                              : std::string{static_cast<char>(0xC0 | (c >> 6)),
                                            static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    for (const float pixels : {12.0f, 48.0f, 76.0f, 128.0f}) {
        std::string error;
        auto atlas = FontAtlas::load(kFont, pixels, error);
        ASSERT_NE(atlas, nullptr) << error;
        const int width = atlas->width();
        const int height = atlas->height();
        EXPECT_LE(height, width) << pixels;
        // A power of two has a single bit set, so it shares none with the number below it: 256 &
        // 255 is 0, but 192 & 191 is 128.
        EXPECT_EQ(height & (height - 1), 0) << "a power of two, " << pixels;
        float lowest = 0;
        for (const GlyphQuad& q : atlas->layout(latin1, {0, 0, 1e6f, 1e6f}, {})) {
            EXPECT_GE(q.v0, 0.0f);
            lowest = std::max(lowest, q.v1 * static_cast<float>(height));
        }
        EXPECT_LT(lowest, static_cast<float>(height))
            << pixels << " px: the lowest glyph's blank row is kept";
        // With a height of 256 the lowest glyph must end at row 127 or later. If it ended sooner,
        // the glyphs and their blank row would fit in 128 with room to spare.
        EXPECT_GE(lowest, static_cast<float>(height) / 2 - 1)
            << pixels << " px: half the height would not do";
        atlas->releaseCoverage();
        EXPECT_TRUE(atlas->coverage().empty());
        EXPECT_EQ(atlas->coverage().capacity(), 0u) << "the bytes are freed";
        EXPECT_FALSE(atlas->layout("Aa", {0, 0, 200, 100}, {}).empty()) << "layout goes on without them";
    }
}

TEST_F(FontAtlasTest, AlignsTheTextBlockInsideItsBox) {
    const TextBox box{10, 20, 400, 200};
    struct Case {
        const char* name;
        TextAlignment alignment;
        float expectedLeft; // of the ink, roughly
        float expectedTop;
    };
    // The alignment is the share of the free space put before the text. If the word were 100 wide,
    // the 400 wide box would leave 300, so centring would start it at 10 + 150 = 160.
    const float width = atlas_->measure("MODE");
    const float height = atlas_->lineHeight();
    const Case cases[] = {
        {"top left", {0, 0}, 10, 20},
        {"centre", {0.5f, 0.5f}, 10 + (400 - width) / 2, 20 + (200 - height) / 2},
        {"bottom right", {1, 1}, 10 + 400 - width, 20 + 200 - height},
    };
    for (const Case& c : cases) {
        const Extent e = extentOf(atlas_->layout("MODE", box, c.alignment));
        EXPECT_NEAR(e.x0, c.expectedLeft, 5) << c.name;
        // The vertical tolerance grows with the line height, because the ink of capitals starts
        // some way below the top of the line.
        EXPECT_NEAR(e.y0, c.expectedTop, height * 0.4f) << c.name;
        EXPECT_GE(e.x0, box.x - 1) << c.name;
        EXPECT_LE(e.x1, box.x + box.width + 1) << c.name;
        EXPECT_LE(e.y1, box.y + box.height + 1) << c.name;
    }
}

TEST_F(FontAtlasTest, WrapsAtSpacesAndNewlines) {
    const float word = atlas_->measure("GREAT");
    // Room for two words and the space between them, as long as that space is at most a fifth of a
    // word, but not for three words.
    const auto lines = atlas_->wrap("GREAT GREAT GREAT", word * 2.2f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GREAT GREAT");
    EXPECT_EQ(lines[1], "GREAT");
    EXPECT_EQ(atlas_->wrap("a\nb", 0), (std::vector<std::string>{"a", "b"}));
    // A word wider than the box stays whole on its own line.
    EXPECT_EQ(atlas_->wrap("PERFECT", word * 0.5f), (std::vector<std::string>{"PERFECT"}));
    // Two laid-out lines: the second starts one line height lower.
    const auto quads = atlas_->layout("I\nI", {0, 0, 300, 300}, {});
    ASSERT_EQ(quads.size(), 2u);
    // Both quads show the same letter, so its offset within the line cancels out and only the line
    // step is left.
    EXPECT_NEAR(quads[1].y0 - quads[0].y0, atlas_->lineHeight(), 1.0f);
}

TEST(Utf8Test, DecodesAndReplacesBrokenSequences) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<unsigned> expected;
    };
    // A broken sequence costs one byte and gives one replacement character, then decoding resumes
    // at the next byte. That is why the cut short case gives two, and why the A after a bad lead
    // byte survives. The literals are split before A because a hex escape would take it as another
    // digit.
    const Case cases[] = {
        {"ascii", "A b", {'A', ' ', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"cut short", "\xE2\x82", {0xFFFD, 0xFFFD}},
        {"stray continuation",
         "\x80"
         "A",
         {0xFFFD, 'A'}},
        {"bad continuation",
         "\xC3"
         "A",
         {0xFFFD, 'A'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::gl::decodeUtf8(c.text), c.expected) << c.name;
    }
}

TEST(FontLoadTest, RefusesWhatIsNotAFont) {
    std::string error;
    EXPECT_EQ(FontAtlas::load("/nonexistent/font.ttf", 32, error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", std::vector<unsigned char>(4096, 0xAB)},
        {"text", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
    };
    for (const Case& c : cases) {
        // Cleared so that each refusal has to write its own message and cannot pass on the one
        // before.
        error.clear();
        EXPECT_EQ(FontAtlas::fromMemory(c.bytes, 32, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    error.clear();
    std::ifstream file(kFont, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. These iterators
    // copy raw bytes and skip no whitespace, which a binary file needs.
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(FontAtlas::fromMemory(font, 0, error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
