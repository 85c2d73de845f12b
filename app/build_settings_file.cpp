#include "app/build_settings_file.h"

#include "engine/core/log.h"
#include "engine/core/regular_file.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <system_error>

namespace {

std::optional<std::string> readEnvironment(const engine::EnvironmentLookup& environment, const char* name) {
    if (environment) {
        return environment(name);
    }
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// The file's token, or nothing. Parse errors are reported by position only: the library's own
// message quotes the text around the error, which may be the secret itself.
std::optional<std::string> readFileToken(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    std::string problem;
    const std::optional<std::string> text = engine::readRegularFile(file, problem);
    if (!text) {
        engine::logWarning("Build settings: \"{}\" {}; its settings are ignored", file.string(), problem);
        return std::nullopt;
    }
    const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        engine::logWarning("Build settings: \"{}\" is not a JSON object; its settings are ignored",
                           file.string());
        return std::nullopt;
    }
    const auto token = settings.find("attributionToken");
    if (token == settings.end()) {
        return std::nullopt;
    }
    if (!token->is_string()) {
        engine::logWarning("Build settings: \"attributionToken\" in \"{}\" is not text; it is ignored",
                           file.string());
        return std::nullopt;
    }
    return token->get<std::string>();
}

} // namespace

BuildSettings loadBuildSettings(const std::filesystem::path& dataFolder,
                                const engine::EnvironmentLookup& environment) {
    BuildSettings settings;
    if (!dataFolder.empty()) {
        settings.attributionToken = readFileToken(dataFolder / kBuildSettingsFileName);
    }
    if (std::optional<std::string> fromEnvironment = readEnvironment(environment, kAttributionTokenVariable);
        fromEnvironment && !fromEnvironment->empty()) {
        settings.attributionToken = std::move(fromEnvironment);
    }
    if (settings.attributionToken && settings.attributionToken->empty()) {
        settings.attributionToken.reset();
    }
    return settings;
}
