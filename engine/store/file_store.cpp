/*
 * Chooses where the store lives and opens it, stepping down to a store in memory whenever the disk
 * cannot be used. openKeyValueStore tests the folder, then the kind of file, and only then lets
 * SQLite open it. A damaged file is moved aside, a second open starts a new one, and the values
 * salvaged from the first are written into it. Every step down is logged, and the caller gets a
 * store in each case.
 */
#include "engine/store/file_store.h"

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/store/damaged_file.h"
#include "engine/store/sqlite_store.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_detail::OpenOutcome;
using store_detail::SqliteKeyValueStore;

// Tells an unset variable from an empty one, and copies the text because a later change to the
// environment may overwrite what getenv returned.
std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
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
    if (auto home = environment("HOME"); home && !home->empty()) {
        return fs::path(*home) / ".local" / "share" / appFolder;
    }
    return {};
}

bool isInsideFolder(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    // The weak form resolves links in the part of the path that exists and accepts a missing rest,
    // so an output file not yet made can be tested.
    fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec || root.empty()) {
        return false;
    }
    // A trailing slash leaves an empty last element that would match nothing in the target, so
    // "/data/app/" is cut to "/data/app".
    if (root.filename().empty()) {
        root = root.parent_path();
    }
    const fs::path target = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) {
        return false;
    }
    // Comparing whole path elements keeps "/data/app2" out of "/data/app", which a text prefix
    // would let in. The folder itself counts as inside.
    const auto [inRoot, inTarget] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (inRoot == root.end()) {
        return true;
    }
    // Another name of one of the folder's files (a hard link) is found only by comparing files.
    if (!fs::is_regular_file(target, ec)) {
        return false;
    }
    // This walks the whole tree, but only for an existing regular file whose path lies elsewhere.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && fs::equivalent(it->path(), target, ec)) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<KeyValueStore> openKeyValueStore(const fs::path& dataFolder) {
    if (dataFolder.empty()) {
        logError("No data folder is known (neither XDG_DATA_HOME nor HOME is set); progress will not be "
                 "saved this run");
        return inMemory();
    }
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    // ec is tested first, so the is_directory overload that can throw runs only after the folder
    // was made or found.
    if (ec || !fs::is_directory(dataFolder)) {
        const std::string why = ec ? ec.message() : std::string("it exists and is not a folder");
        logError("Cannot create the data folder \"{}\": {}; progress will not be saved this run",
                 dataFolder.string(), why);
        return inMemory();
    }

    const fs::path file = dataFolder / kStoreFileName;
    // SQLite would wait for ever reading a FIFO, and a directory is no damaged store to move aside.
    if (const std::string problem = notRegularFileReason(file); !problem.empty()) {
        logError("Cannot use the store \"{}\": it {}; progress will not be saved this run", file.string(),
                 problem);
        return inMemory();
    }
    store_detail::OpenAttempt attempt = SqliteKeyValueStore::open(file);
    if (attempt.outcome == OpenOutcome::Damaged) {
        // The reason is copied because the second open below replaces the whole attempt, while the
        // log lines still need it.
        const std::string damage = attempt.reason;
        std::string moveError;
        const std::optional<fs::path> moved = store_detail::moveDamagedFileAside(file, moveError);
        if (!moved) {
            logError("The store \"{}\" is damaged ({}) and could not be moved aside ({}); progress will not "
                     "be saved this run",
                     file.string(), attempt.reason, moveError);
            // The run still goes on from what the file held.
            auto store = std::make_unique<MemoryKeyValueStore>();
            // The damaged file stays where it is, and these values live in memory for this run
            // only.
            for (const auto& [key, value] : attempt.salvaged) {
                store->setInt(key, value);
            }
            return store;
        }
        // Taken out before attempt is assigned again, which would discard them.
        std::map<std::string, int, std::less<>> salvaged = std::move(attempt.salvaged);
        // The old file no longer has this name, so this open begins with none there.
        attempt = SqliteKeyValueStore::open(file);
        if (salvaged.empty()) {
            logWarning("The store \"{}\" is damaged ({}); moved it to \"{}\" and started a new store",
                       file.string(), damage, moved->string());
        } else {
            logWarning("The store \"{}\" is damaged ({}); moved it to \"{}\" and started a new store with "
                       "the {} values it still held",
                       file.string(), damage, moved->string(), salvaged.size());
        }
        if (attempt.outcome == OpenOutcome::Ready && !salvaged.empty()) {
            KeyValueStore& store = *attempt.store;
            // All the salvaged values go in under one transaction, committed after the last of
            // them.
            auto carried = store.transaction();
            for (const auto& [key, value] : salvaged) {
                store.setInt(key, value);
            }
            carried.commit();
        }
    }
    // Catches a failure of the first open as well as of the one after the move.
    if (attempt.outcome != OpenOutcome::Ready) {
        logError("Cannot use the store \"{}\": {}; progress will not be saved this run", file.string(),
                 attempt.reason);
        return inMemory();
    }
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied, hence the
    // explicit move.
    return std::move(attempt.store);
}

} // namespace engine
