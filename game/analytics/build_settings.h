#pragma once
// The settings of the build that are secrets: the install-attribution app token. The program
// reads them once at start-up and installs them here; they are never logged or shown:
//
//   if (const auto& token = buildSettings().attributionToken) { ... }

#include <optional>
#include <string>

struct BuildSettings {
    std::optional<std::string> attributionToken;
};

inline constexpr const char* kAttributionTokenVariable = "MODEDASH_ATTRIBUTION_TOKEN";

// The settings of this run: none until the program installs them.
const BuildSettings& buildSettings();
void setBuildSettings(BuildSettings settings);
