#include "engine/store/file_store.h"

#include "engine/core/log.h"
#include "engine/store/damaged_file.h"
#include "engine/store/sqlite_store.h"

#include <cstdlib>
#include <map>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_detail::OpenOutcome;
using store_detail::SqliteKeyValueStore;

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
    if (attempt.outcome == OpenOutcome::Damaged) {
        const std::string damage = attempt.reason;
        std::string moveError;
        const std::optional<fs::path> moved = store_detail::moveDamagedFileAside(file, moveError);
        if (!moved) {
            logError("The store \"{}\" is damaged ({}) and could not be moved aside ({}); progress will not "
                     "be saved this run",
                     file.string(), attempt.reason, moveError);
            // The run still goes on from what the file held.
            auto store = std::make_unique<MemoryKeyValueStore>();
            for (const auto& [key, value] : attempt.salvaged) {
                store->setInt(key, value);
            }
            return store;
        }
        std::map<std::string, int, std::less<>> salvaged = std::move(attempt.salvaged);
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
            auto carried = store.transaction();
            for (const auto& [key, value] : salvaged) {
                store.setInt(key, value);
            }
            carried.commit();
        }
    }
    if (attempt.outcome != OpenOutcome::Ready) {
        logError("Cannot use the store \"{}\": {}; progress will not be saved this run", file.string(),
                 attempt.reason);
        return inMemory();
    }
    return std::move(attempt.store);
}

} // namespace engine
