/*
 * Turns the attribution enums into text, guards the log level of a configuration and places the
 * driver component in the scene. The configuration starts at Info, and setLogLevel() is where the
 * permission given at construction is applied.
 */
#include "engine/services/attribution.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

std::string_view toString(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

std::string_view toString(AttributionLogLevel level) {
    switch (level) {
    case AttributionLogLevel::Verbose:
        return "verbose";
    case AttributionLogLevel::Debug:
        return "debug";
    case AttributionLogLevel::Info:
        return "info";
    case AttributionLogLevel::Warning:
        return "warning";
    case AttributionLogLevel::Error:
        return "error";
    case AttributionLogLevel::Assert:
        return "assert";
    case AttributionLogLevel::Suppress:
        return "suppress";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "info";
}

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment,
                                     bool allowSuppressLogLevel)
    : appToken_(std::move(appToken)), environment_(environment),
      allowSuppressLogLevel_(allowSuppressLogLevel) {}

void AttributionConfig::setLogLevel(AttributionLogLevel level) {
    // Only Suppress needs the permission. A refused call leaves the earlier level in force, so
    // after Debug and then a refused Suppress it is still Debug.
    if (level == AttributionLogLevel::Suppress && !allowSuppressLogLevel_) {
        logWarning("Attribution: the log level cannot be suppressed by this configuration; keeping {}",
                   toString(logLevel_));
        return;
    }
    logLevel_ = level;
}

AttributionDriver& addAttributionDriver(Engine& engine, const Attribution& sdk) {
    // Each call creates another object, so calling twice gives two drivers.
    return engine.createObject(std::string(sdk.sdkName())).addComponent<AttributionDriver>();
}

} // namespace engine
