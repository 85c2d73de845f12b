/*
 * Exercises a cache that stores byte payloads in files, each under an entry name plus a maker text
 * that must match on reading. The tests write through a CacheFolder, then spoil the entry file or
 * the folder behind its back and check what the next read or write returns. Log captures count the
 * warnings, since a bad cache must cost a rebuild and one warning, not an error. The last test
 * changes the process-wide cache and puts it back to unset before it ends.
 */
#include "engine/core/log.h"
#include "engine/store/cache_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::CacheFolder;
using engine::LogLevel;

const std::vector<std::uint8_t> kPayload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

TEST(CacheFolder, KeepsAPayloadForItsKeyAndLeavesNoTemporaryFile) {
    testsupport::TempFolder folder;
    const CacheFolder cache(folder / "cache");
    EXPECT_EQ(cache.read("entry", "maker 1"), std::nullopt); // nothing kept yet, and no warning
    ASSERT_TRUE(cache.write("entry", "maker 1", kPayload));
    EXPECT_EQ(cache.read("entry", "maker 1"), kPayload);

    // A second write replaces the entry whole.
    const std::vector<std::uint8_t> other = {42};
    ASSERT_TRUE(cache.write("entry", "maker 1", other));
    EXPECT_EQ(cache.read("entry", "maker 1"), other);
    // The listing has to hold exactly this one name, so both a leftover temporary file and a
    // second file for the rewritten entry would fail here.
    EXPECT_EQ(folder.entries(folder / "cache"), std::vector<std::string>{"entry.bin"});
}

TEST(CacheFolder, AnEntryItCannotTrustReadsAsAbsentWithOneWarning) {
    // `spoil` receives the path of an entry that was just written correctly, and `reason` is text
    // the resulting warning must contain, so each kind of damage has to be told apart in the log.
    struct Case {
        const char* label;
        std::function<void(const fs::path& entry)> spoil;
        const char* reason;
    };
    // Rewrites the file outside the cache, so nothing that the cache stores along with the payload
    // is brought up to date with the change.
    const auto edit = [](const fs::path& entry, const std::function<void(std::string&)>& change) {
        std::string bytes = testsupport::readFile(entry);
        change(bytes);
        testsupport::writeFile(entry, bytes);
    };
    const Case cases[] = {
        {"a flipped payload byte",
         [&](const fs::path& e) { edit(e, [](std::string& b) { b.back() ^= 0x40; }); }, "checksum"},
        {"cut short in the payload",
         [&](const fs::path& e) { edit(e, [](std::string& b) { b.pop_back(); }); }, "cut short"},
        {"cut short in the header", [&](const fs::path& e) { edit(e, [](std::string& b) { b.resize(14); }); },
         "cut short"},
        {"bytes past its end", [&](const fs::path& e) { edit(e, [](std::string& b) { b += "x"; }); },
         "past its end"},
        {"empty", [](const fs::path& e) { testsupport::writeFile(e, ""); }, "not a cache entry"},
        {"a foreign file", [](const fs::path& e) { testsupport::writeFile(e, "RIFF....WAVEfmt "); },
         "not a cache entry"},
        {"made for another key",
         [](const fs::path& e) {
             // Writes a well-formed entry over the first one: "entry.bin" has the stem "entry", so
             // the file is the same and only the maker text differs from the "maker 1" asked for
             // later.
             CacheFolder(e.parent_path()).write(e.stem().string(), "maker 2", kPayload);
         },
         "another version"},
    };
    for (const Case& c : cases) {
        testsupport::TempFolder folder;
        const CacheFolder cache(folder.path());
        ASSERT_TRUE(cache.write("entry", "maker 1", kPayload)) << c.label;
        c.spoil(cache.entryPath("entry"));

        // Capturing starts after the write and the spoiling, so the single warning counted below
        // can come only from the read.
        engine::LogCapture log;
        EXPECT_EQ(cache.read("entry", "maker 1"), std::nullopt) << c.label;
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << c.label;
        EXPECT_TRUE(log.contains(c.reason)) << c.label;
        EXPECT_EQ(log.count(LogLevel::Error), 0) << c.label;

        // Made again, it is kept again.
        ASSERT_TRUE(cache.write("entry", "maker 1", kPayload)) << c.label;
        EXPECT_EQ(cache.read("entry", "maker 1"), kPayload) << c.label;
    }
}

// A cache that cannot be written warns once, keeps nothing, and the run goes on.
TEST(CacheFolder, AFolderThatCannotBeWrittenWarnsOnceAndKeepsNothing) {
    struct Case {
        const char* what;
        std::function<bool(const testsupport::TempFolder&)> prepare; // false: cannot be shown here
    };
    const Case cases[] = {
        {"a read-only folder",
         [](const testsupport::TempFolder& folder) {
             fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
             // Permissions do not bind root, so the case asks whether writing is really refused
             // instead of relying on the mode just set.
             return ::access(folder.path().c_str(), W_OK) != 0; // root writes into read-only folders
         }},
        {"a file where the folder should be",
         [](const testsupport::TempFolder& folder) {
             testsupport::writeFile(folder / "cache", "not a folder");
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        if (!c.prepare(folder)) {
            continue;
        }
        // The cache folder does not exist yet in the first case and is a regular file in the
        // second, so creating it fails either way.
        const CacheFolder cache(folder / "cache");
        engine::LogCapture log;
        EXPECT_FALSE(cache.write("one", "maker 1", kPayload));
        // A different entry name shows that the warning is given once for the cache, not once for
        // each entry.
        EXPECT_FALSE(cache.write("two", "maker 1", kPayload));
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_EQ(cache.read("one", "maker 1"), std::nullopt);
    }
}

// Relies on no other test leaving a cache set in this process. The default object can still be
// called: it has an empty folder path, refuses writes and reads everything as absent.
TEST(CacheFolder, TheRunsCacheKeepsNothingUntilOneIsSet) {
    EXPECT_TRUE(engine::cacheFolder().folder().empty());
    EXPECT_FALSE(engine::cacheFolder().write("entry", "maker 1", kPayload));
    EXPECT_EQ(engine::cacheFolder().read("entry", "maker 1"), std::nullopt);

    testsupport::TempFolder folder;
    engine::setCacheFolder(std::make_shared<CacheFolder>(folder.path()));
    EXPECT_TRUE(engine::cacheFolder().write("entry", "maker 1", kPayload));
    // Setting null goes back to the cache that keeps nothing, and it happens before `folder` is
    // destroyed, so no later test can write into a deleted folder.
    engine::setCacheFolder(nullptr);
    EXPECT_TRUE(engine::cacheFolder().folder().empty());
}

} // namespace
