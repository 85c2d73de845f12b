#pragma once
// Reads the build settings of a run once at start-up: `settings.json` in the data folder and the
// environment. The game receives the result through setBuildSettings and never reads a file.
//
//   setBuildSettings(loadBuildSettings(dataFolder));
//
// settings.json is a JSON object: {"attributionToken": "abc123def456", "developerPassword": "..."}.
// The environment variables MODEDASH_ATTRIBUTION_TOKEN and MODEDASH_DEV_PASSWORD, when set and not
// empty, win over the file.

#include "engine/store/file_store.h"
#include "game/analytics/build_settings.h"

#include <filesystem>

inline constexpr const char* kBuildSettingsFileName = "settings.json";

// A missing file is no error. A file that is not a JSON object, or a setting that is not text,
// logs a warning that names the file but never quotes its contents, and that value is ignored.
// An empty `environment` reads the process environment.
BuildSettings loadBuildSettings(const std::filesystem::path& dataFolder,
                                const engine::EnvironmentLookup& environment = {});
