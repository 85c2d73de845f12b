/*
 * Keeps one BuildSettings for the whole process in a function-local static; setBuildSettings
 * replaces it whole, buildSettings lends it read-only.
 */
#include "game/analytics/build_settings.h"

namespace {

BuildSettings& current() {
    static BuildSettings settings;
    return settings;
}

} // namespace

const BuildSettings& buildSettings() {
    return current();
}

void setBuildSettings(BuildSettings settings) {
    current() = std::move(settings);
}
