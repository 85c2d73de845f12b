#pragma once
// A folder of files that the program can make again at any time (synthesized sounds, drawn
// pictures), kept so that the next start need not make them:
//
//   engine::setCacheFolder(std::make_shared<engine::CacheFolder>(dataFolder / "cache"));
//   ...
//   const engine::CacheFolder& cache = engine::cacheFolder();
//   std::optional<std::vector<std::uint8_t>> bytes = cache.read("picture-coin", key);
//   if (!bytes) { bytes = draw(); cache.write("picture-coin", key, *bytes); }
//
// Each entry is one file, `<name>.bin`, that holds the key it was made for, the payload's size
// and a checksum of the payload. The key says what made the payload (the maker's version and
// its inputs), so an entry made by another version of the maker is never taken for this one's.
// An entry made for another key, or one that is damaged or cut short, reads as absent after one
// warning line; the caller makes the payload afresh and its write replaces the entry. A write
// goes to a temporary file that is renamed over the entry, so an entry is always either the old
// one or the new one, whole.
//
// Nothing here throws. A folder that cannot be written logs one warning and is not tried again;
// the run goes on making everything itself. Entries are written by the program's main thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class CacheFolder {
  public:
    // A cache that keeps nothing: every read misses, writes are dropped.
    CacheFolder() = default;
    explicit CacheFolder(std::filesystem::path folder);

    // Empty for the cache that keeps nothing.
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path entryPath(std::string_view name) const;

    // The payload kept under `name` for `key`; std::nullopt when there is none or it cannot be
    // trusted (another key, a wrong size or checksum, or not the `expectedBytes` the caller
    // needs; these log one warning line).
    std::optional<std::vector<std::uint8_t>> read(std::string_view name, std::string_view key,
                                                  std::optional<size_t> expectedBytes = std::nullopt) const;
    // Keeps the payload under `name` for `key`; false when it could not (logged once per folder).
    bool write(std::string_view name, std::string_view key, std::span<const std::uint8_t> payload) const;

  private:
    std::filesystem::path folder_;
    mutable bool writeFailed_ = false;
};

// The cache folder of this run: the one set last, else one that keeps nothing.
const CacheFolder& cacheFolder();
// nullptr goes back to the cache that keeps nothing.
void setCacheFolder(std::shared_ptr<const CacheFolder> cache);

} // namespace engine
