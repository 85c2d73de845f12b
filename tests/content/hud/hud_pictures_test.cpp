// The HUD's pictures are made on first use and kept in the cache folder: both paths must give
// exactly the pixels that drawing them now gives.

#include "content/hud/hud_pictures.h"
#include "engine/core/log.h"
#include "engine/store/cache_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// The function-local static draws the whole set once per process, on the first call, and the later
// comparisons in this file all measure against that same vector. Since it is shared between tests,
// a caller that wants different pixels must copy them first.
const std::vector<content::NamedPicture>& drawnNow() {
    static const std::vector<content::NamedPicture> drawn = content::drawPicturesNow();
    return drawn;
}

// Pictures are matched by index, so their order is checked as well as their content. Asking each
// one for its pixels also makes it draw or read itself, which the cache tests below rely on. A
// failed ASSERT leaves only this helper, not the calling test.
void expectSamePixels(const std::vector<content::NamedPicture>& pictures, const char* path) {
    ASSERT_EQ(pictures.size(), drawnNow().size()) << path;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const content::NamedPicture& reference = drawnNow()[i];
        ASSERT_EQ(pictures[i].name, reference.name) << path;
        EXPECT_EQ(pictures[i].texture->width(), reference.texture->width()) << reference.name;
        EXPECT_EQ(pictures[i].texture->height(), reference.texture->height()) << reference.name;
        // Compared inside EXPECT_TRUE so that a failure prints the path and the picture's name
        // instead of bytes from two pixel buffers.
        EXPECT_TRUE(pictures[i].texture->pixels() == reference.texture->pixels())
            << path << ": " << reference.name;
        EXPECT_EQ(pictures[i].texture->wrap, engine::TextureWrap::Clamp) << reference.name;
    }
}

class PictureCache : public ::testing::Test {
  protected:
    // Members are constructed before this body runs, so the temporary folder already exists here.
    // The destructor's body runs before members are destroyed, so the global cache is unset before
    // its folder goes away.
    PictureCache() { engine::setCacheFolder(std::make_shared<engine::CacheFolder>(folder / "cache")); }
    ~PictureCache() override { engine::setCacheFolder(nullptr); }

    testsupport::TempFolder folder;
};

TEST(HudPictures, TheProgramsPicturesAreDrawnOnFirstUseAsTheyAreDrawnNow) {
    const content::HudPictures& hud = content::hudPictures();
    EXPECT_EQ(hud.buttonDisc, content::allPictures().front().texture);
    EXPECT_EQ(content::resultsPictures().sparkle, content::allPictures().back().texture);
    engine::LogCapture log;
    expectSamePixels(content::allPictures(), "first use");
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(PictureCache, DrawnPicturesAreKeptAndTheNextStartReadsTheSamePixels) {
    const std::vector<content::NamedPicture> first = content::picturesOnFirstUse();
    // Asking one picture for its pixels must write one file and leave the others unpainted. The
    // first picture is exempted in the loop below because this line has just painted it.
    first.front().texture->pixels();
    EXPECT_EQ(folder.entries(folder / "cache"),
              std::vector<std::string>{"picture-" + first.front().name + ".bin"});
    for (const content::NamedPicture& picture : first) {
        EXPECT_FALSE(picture.texture->painted() && &picture != &first.front()) << picture.name;
    }

    expectSamePixels(first, "drawn and kept");
    EXPECT_EQ(folder.entries(folder / "cache").size(), first.size());

    engine::LogCapture log;
    // An empty log means that no kept entry was refused, since a refused one gives a warning.
    expectSamePixels(content::picturesOnFirstUse(), "read back");
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(PictureCache, AKeptPictureIsReadRatherThanDrawnAgain) {
    const content::NamedPicture& coin = drawnNow()[8];
    ASSERT_EQ(coin.name, "coin");
    std::vector<std::uint8_t> marked = coin.texture->pixels();
    marked[0] = 77;
    const engine::CacheFolder& cache = engine::cacheFolder();
    // The key must equal the one the reader works out from name and size; under another key the
    // entry would count as stale and the marked byte would be lost to a redraw.
    ASSERT_TRUE(cache.write("picture-coin",
                            content::pictureCacheKey("coin", coin.texture->width(), coin.texture->height()),
                            marked));
    EXPECT_EQ(content::picturesOnFirstUse()[8].texture->pixels(), marked);
}

// Each case keeps a whole entry, spoils it, reads it once with one warning and then reads it again
// in silence, which shows that the redraw replaced the bad entry.
TEST_F(PictureCache, ADamagedOrStaleEntryIsDrawnAgainWithOneWarning) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& file)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"damaged",
         [](const fs::path& file) {
             std::string bytes = testsupport::readFile(file);
             // One flipped bit leaves the length as it was, so only the checksum can notice it.
             bytes[bytes.size() - 7] ^= 0x10;
             testsupport::writeFile(file, bytes);
         },
         "checksum"},
        {"truncated",
         [](const fs::path& file) {
             std::string bytes = testsupport::readFile(file);
             testsupport::writeFile(file, bytes.substr(0, bytes.size() / 2));
         },
         "cut short"},
        {"made by other drawing code",
         [](const fs::path& file) {
             // The payload has the full 288 * 96 * 4 = 110592 bytes, so the key is what gets this
             // entry refused.
             engine::cacheFolder().write(file.stem().string(), "picture buttonPill 288x96 rgba8 drawing 0",
                                         std::vector<std::uint8_t>(size_t{288} * 96 * 4, 255));
         },
         "another version"},
        {"of another size",
         [](const fs::path& file) {
             // Here the key is right and only the payload is wrong, 16 bytes instead of 110592.
             engine::cacheFolder().write(file.stem().string(),
                                         content::pictureCacheKey("buttonPill", 288, 96),
                                         std::vector<std::uint8_t>(16, 255));
         },
         "holds 16 bytes"},
    };
    const fs::path file = engine::cacheFolder().entryPath("picture-buttonPill");
    for (const Case& c : cases) {
        content::picturesOnFirstUse()[1].texture->pixels(); // kept whole first
        c.spoil(file);
        // Capturing starts after the spoiling, so only messages from the reads are counted.
        engine::LogCapture log;
        const content::NamedPicture pill = content::picturesOnFirstUse()[1];
        ASSERT_EQ(pill.name, "buttonPill");
        EXPECT_TRUE(pill.texture->pixels() == drawnNow()[1].texture->pixels()) << c.label;
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << c.label;
        EXPECT_TRUE(log.contains(c.reason)) << c.label;
        log.clear();
        EXPECT_TRUE(content::picturesOnFirstUse()[1].texture->pixels() == drawnNow()[1].texture->pixels())
            << c.label;
        EXPECT_EQ(log.lines().size(), 0u) << c.label;
    }
}

} // namespace
