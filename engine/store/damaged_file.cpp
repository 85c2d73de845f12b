/*
 * Renames a damaged store file to a time-stamped name that is still free, then moves its SQLite
 * side files to match.
 */
#include "engine/store/damaged_file.h"

#include "engine/core/log.h"

#include <ctime>
#include <system_error>

namespace engine::store_detail {
namespace {

namespace fs = std::filesystem;

// "20261222T204455Z": sorts by time and is a valid file name everywhere.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

std::optional<fs::path> moveDamagedFileAside(const fs::path& file, std::string& reason) {
    const std::string stem = file.string() + ".damaged-" + utcStamp();
    fs::path target = stem;
    std::error_code ec;
    // The symlink test catches a dangling link, which exists() reports as absent and the rename
    // would replace.
    for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) {
        target = stem + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        reason = ec.message();
        return std::nullopt;
    }
    // Each side file keeps its suffix after the new name, so it still belongs to the moved store.
    // A failure here is only logged, as the store itself has already moved.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) {
            fs::rename(side, target.string() + suffix, ec);
            if (ec) {
                logWarning("Could not move \"{}\" aside: {}", side.string(), ec.message());
            }
        }
    }
    return target;
}

} // namespace engine::store_detail
