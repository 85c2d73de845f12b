#pragma once
// Opening the key-value store kept on disk, and finding the folder it lives in.
//
//   auto folder = engine::resolveDataFolder("myapp", options.dataDir);
//   engine::setPrefs(engine::openKeyValueStore(folder));
//
// openKeyValueStore never throws and always hands back a usable store. A file that cannot be read
// as the store is moved aside and a new one started; a folder that cannot be made or written
// leaves the run with an in-memory store. The log says which happened and why.

#include "engine/store/key_value_store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kStoreFileName = "progress.db";

// Looks up one environment variable; std::nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The explicit folder when one is given, else $XDG_DATA_HOME/<appFolder> (when that is an absolute
// path), else $HOME/.local/share/<appFolder>. Empty when none of them is known.
std::filesystem::path resolveDataFolder(std::string_view appFolder,
                                        const std::filesystem::path& overrideFolder = {});
std::filesystem::path resolveDataFolder(std::string_view appFolder,
                                        const std::filesystem::path& overrideFolder,
                                        const EnvironmentLookup& environment);

// Whether `file` is, or through links or another name of the same file is, something inside
// `folder` (at any depth): output files the user names must not overwrite the folder's data.
bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

// Opens (or creates) `<dataFolder>/progress.db`. Falls back to a MemoryKeyValueStore, with a log
// line, when the folder cannot be used.
std::unique_ptr<KeyValueStore> openKeyValueStore(const std::filesystem::path& dataFolder);

} // namespace engine
