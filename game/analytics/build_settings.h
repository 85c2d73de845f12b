#pragma once
// The settings of the build that are secrets: the install-attribution app token and the
// developer-options password. The program reads them once at start-up and installs them here;
// they are never logged or shown:
//
//   if (const auto& token = buildSettings().attributionToken) { ... }

#include <optional>
#include <string>

struct BuildSettings {
    std::optional<std::string> attributionToken;
    std::optional<std::string> developerPassword;
};

inline constexpr const char* kAttributionTokenVariable = "MODEDASH_ATTRIBUTION_TOKEN";
inline constexpr const char* kDeveloperPasswordVariable = "MODEDASH_DEV_PASSWORD";

// The settings of this run: none until the program installs them.
const BuildSettings& buildSettings();
void setBuildSettings(BuildSettings settings);
