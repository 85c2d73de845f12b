#include "app/build_settings_file.h"

#include "engine/core/log.h"
#include "engine/core/regular_file.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <system_error>

namespace {

std::optional<std::string> readEnvironment(const engine::EnvironmentLookup& environment, const char* name) {
    // A supplied lookup replaces the process environment completely: if it finds nothing, getenv
    // is not tried.
    if (environment) {
        return environment(name);
    }
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// The text of `key` in a parsed settings file, or nothing.
std::optional<std::string> textSetting(const nlohmann::json& settings, const char* key,
                                       const std::filesystem::path& file) {
    const auto found = settings.find(key);
    if (found == settings.end()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        engine::logWarning("Build settings: \"{}\" in \"{}\" is not text; it is ignored", key, file.string());
        return std::nullopt;
    }
    return found->get<std::string>();
}

// The file's settings, or none. Parse errors are reported by position only: the library's own
// message quotes the text around the error, which may be a secret itself.
BuildSettings readFileSettings(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return {};
    }
    std::string problem;
    const std::optional<std::string> text = engine::readRegularFile(file, problem);
    if (!text) {
        engine::logWarning("Build settings: \"{}\" {}; its settings are ignored", file.string(), problem);
        return {};
    }
    const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        engine::logWarning("Build settings: \"{}\" is not a JSON object; its settings are ignored",
                           file.string());
        return {};
    }
    return {textSetting(settings, "attributionToken", file),
            textSetting(settings, "developerPassword", file)};
}

// The environment's value wins over the file's when it is set and not empty; an empty result
// is no setting.
void takeEnvironment(std::optional<std::string>& setting, const engine::EnvironmentLookup& environment,
                     const char* variable) {
    if (std::optional<std::string> fromEnvironment = readEnvironment(environment, variable);
        fromEnvironment && !fromEnvironment->empty()) {
        setting = std::move(fromEnvironment);
    }
    if (setting && setting->empty()) {
        setting.reset();
    }
}

} // namespace

BuildSettings loadBuildSettings(const std::filesystem::path& dataFolder,
                                const engine::EnvironmentLookup& environment) {
    BuildSettings settings;
    if (!dataFolder.empty()) {
        settings = readFileSettings(dataFolder / kBuildSettingsFileName);
    }
    takeEnvironment(settings.attributionToken, environment, kAttributionTokenVariable);
    takeEnvironment(settings.developerPassword, environment, kDeveloperPasswordVariable);
    return settings;
}
