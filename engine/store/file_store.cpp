/*
 * Picks the data folder and opens the SQLite store in it, falling back to memory when that fails.
 * openKeyValueStore goes in stages: make the folder, open the file, and on a Damaged outcome move
 * the file away and open once more. There is no third attempt; whatever is not Ready by then
 * becomes an in-memory store with an error in the log.
 */
#include "engine/store/file_store.h"

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_detail::OpenOutcome;
using store_detail::SqliteKeyValueStore;

// Copies the text, because getenv's pointer may go stale when the environment changes. A variable
// set to nothing gives an empty string, not std::nullopt.
std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

// "20261222T204455Z": sorts by time and is a valid file name everywhere.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the damaged file, and any journal of it, to `<file>.damaged-<UTC time>`. A journal
// left beside a new file would be played back into it, so it goes with the file.
std::optional<fs::path> moveAside(const fs::path& file, std::string& reason) {
    const std::string stem = file.string() + ".damaged-" + utcStamp();
    fs::path target = stem;
    std::error_code ec;
    // A second damaged file within the same second gets "-2" after the stamp, so the rename cannot
    // replace the first. is_symlink catches a dangling link, which exists reports as absent.
    for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) {
        target = stem + "-" + std::to_string(n);
    }
    // The main file goes first: if it cannot be moved, its journals stay beside it and the set is
    // left together.
    fs::rename(file, target, ec);
    if (ec) {
        reason = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) {
            // The suffix goes after the new name, so the moved files still match each other as one
            // database. A failure here is only logged, since the main file has already moved.
            fs::rename(side, target.string() + suffix, ec);
            if (ec) {
                logWarning("Could not move \"{}\" aside: {}", side.string(), ec.message());
            }
        }
    }
    return target;
}

std::unique_ptr<KeyValueStore> inMemory() {
    return std::make_unique<MemoryKeyValueStore>();
}

} // namespace

fs::path resolveDataFolder(std::string_view appFolder, const fs::path& overrideFolder) {
    return resolveDataFolder(appFolder, overrideFolder, processEnvironment);
}

fs::path resolveDataFolder(std::string_view appFolder, const fs::path& overrideFolder,
                           const EnvironmentLookup& environment) {
    if (!overrideFolder.empty()) {
        return overrideFolder;
    }
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (auto dataHome = environment("XDG_DATA_HOME"); dataHome && fs::path(*dataHome).is_absolute()) {
        return fs::path(*dataHome) / appFolder;
    }
    // An empty HOME counts as unset; otherwise the result would be the relative path
    // ".local/share/<appFolder>", which depends on the working directory.
    if (auto home = environment("HOME"); home && !home->empty()) {
        return fs::path(*home) / ".local" / "share" / appFolder;
    }
    return {};
}

std::unique_ptr<KeyValueStore> openKeyValueStore(const fs::path& dataFolder) {
    if (dataFolder.empty()) {
        logError("No data folder is known (neither XDG_DATA_HOME nor HOME is set); progress will not be "
                 "saved this run");
        return inMemory();
    }
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (ec || !fs::is_directory(dataFolder)) {
        const std::string why = ec ? ec.message() : std::string("it exists and is not a folder");
        logError("Cannot create the data folder \"{}\": {}; progress will not be saved this run",
                 dataFolder.string(), why);
        return inMemory();
    }

    const fs::path file = dataFolder / kStoreFileName;
    store_detail::OpenAttempt attempt = SqliteKeyValueStore::open(file);
    // Only Damaged moves the file; after any other failure it stays in place, untouched by this
    // function.
    if (attempt.outcome == OpenOutcome::Damaged) {
        std::string moveError;
        const std::optional<fs::path> moved = moveAside(file, moveError);
        if (!moved) {
            logError("The store \"{}\" is damaged ({}) and could not be moved aside ({}); progress will not "
                     "be saved "
                     "this run",
                     file.string(), attempt.reason, moveError);
            return inMemory();
        }
        logWarning("The store \"{}\" is damaged ({}); moved it to \"{}\" and started a new store",
                   file.string(), attempt.reason, moved->string());
        // Replaces the whole attempt, so the error below gives the reason of this second try.
        attempt = SqliteKeyValueStore::open(file);
    }
    if (attempt.outcome != OpenOutcome::Ready) {
        logError("Cannot use the store \"{}\": {}; progress will not be saved this run", file.string(),
                 attempt.reason);
        return inMemory();
    }
    // The store is a member of a local, which return does not move by itself, and a unique_ptr
    // cannot be copied.
    return std::move(attempt.store);
}

} // namespace engine
