#pragma once
// The settings of the build that are secrets: the install-attribution app token. They are read
// once at start-up from `settings.json` in the data folder and from the environment, and are
// never logged or shown:
//
//   setBuildSettings(loadBuildSettings(dataFolder));
//   if (const auto& token = buildSettings().attributionToken) { ... }
//
// settings.json is a JSON object: {"attributionToken": "abc123def456"}. The environment variable
// MODEDASH_ATTRIBUTION_TOKEN, when set and not empty, wins over the file.

#include "engine/store/file_store.h"

#include <filesystem>
#include <optional>
#include <string>

struct BuildSettings {
    std::optional<std::string> attributionToken;
};

inline constexpr const char* kBuildSettingsFileName = "settings.json";
inline constexpr const char* kAttributionTokenVariable = "MODEDASH_ATTRIBUTION_TOKEN";

// A missing file is no error. A file that is not a JSON object, or a token that is not text,
// logs a warning that names the file but never quotes its contents, and that value is ignored.
// An empty `environment` reads the process environment.
BuildSettings loadBuildSettings(const std::filesystem::path& dataFolder,
                                const engine::EnvironmentLookup& environment = {});

// The settings of this run: none until the program installs them.
const BuildSettings& buildSettings();
void setBuildSettings(BuildSettings settings);
