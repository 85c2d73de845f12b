/*
 * Starts install attribution when a component gets its first frame. The token comes from the build
 * settings: with one, control passes to InitAttribution, which builds the configuration, adds the
 * driver and then starts the service. Without one, a flag shared through an engine system decides
 * whether to warn.
 */
#include "game/analytics/attribution_analytics.h"

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/log.h"
#include "engine/services/attribution.h"
#include "engine/services/platform_services.h"
#include "game/analytics/build_settings.h"

namespace {

// What the run has said about attribution: the missing token is told once, not at every level.
struct AttributionNotes : engine::EngineSystem {
    explicit AttributionNotes(engine::Engine& /*engine*/) {}
    bool toldNoToken = false;
};

} // namespace

void AttributionAnalytics::onFirstFrame() {
    const std::optional<std::string>& token = buildSettings().attributionToken;
    if (!token) {
        // A reference into the engine system, so setting it below is still seen by a component
        // created after a scene reload.
        bool& told = engine().system<AttributionNotes>().toldNoToken;
        if (told) {
            return;
        }
        told = true;
        engine::logWarning("AttributionAnalytics: no attribution app token is set (settings.json or {}); the "
                           "attribution SDK is not started",
                           kAttributionTokenVariable);
        return;
    }
    // Passes a copy; the build settings keep the token for a later start.
    InitAttribution(*token);
}

void AttributionAnalytics::InitAttribution(std::string appToken) {
    engine::Attribution& sdk = engine().system<engine::PlatformServices>().attribution();
    engine::AttributionConfig config(std::move(appToken), engine::AttributionEnvironment::Production, true);
    config.setLogLevel(engine::AttributionLogLevel::Info);
    config.setSendInBackground(true);
    engine::addAttributionDriver(engine(), sdk);
    sdk.start(config);
}
