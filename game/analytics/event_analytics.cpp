/*
 * Connects the game to the app-events service through one surviving component. Creation claims
 * `instance` and starts initialisation; the service's answer comes back through InitCallback,
 * which reports the activation and then sends the first event. The service also tells the
 * component when the game is hidden or shown, and that drives the engine's time scale.
 */
#include "game/analytics/event_analytics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/app_events.h"
#include "engine/services/platform_services.h"

engine::Ref<EventAnalytics> EventAnalytics::instance;

void EventAnalytics::onCreate() {
    if (instance) {
        // A later copy, e.g. the one in a reloaded scene: the first component goes on serving.
        engine().destroy(sceneObject());
        return;
    }
    // Claimed before anything else, so that a copy created later finds it set and removes itself.
    instance = this;
    engine().keepAcrossLoads(sceneObject());
    InitAnalytics();
}

engine::AppEvents& EventAnalytics::Service() const {
    return engine().system<engine::PlatformServices>().appEvents();
}

void EventAnalytics::InitAnalytics() {
    engine::AppEvents& service = Service();
    // With the service already up there is no callback to wait for, so this path reports the
    // activation itself and sends no "game_started".
    if (service.isInitialised()) {
        engine::logInfo("App Activated");
        service.activateApp();
        return;
    }
    engine::logInfo("Init Called");
    // The service calls back on a later frame; the handle turns empty if this component is gone by then.
    engine::Ref<EventAnalytics> self = this;
    service.initialise(
        [self] {
            if (EventAnalytics* analytics = self.tryGet()) {
                analytics->InitCallback();
            }
        },
        [self](bool isGameShown) {
            if (EventAnalytics* analytics = self.tryGet()) {
                analytics->OnHideGame(isGameShown);
            }
        });
}

// Being called back does not prove success, so the state is asked again before anything is sent.
void EventAnalytics::InitCallback() {
    engine::AppEvents& service = Service();
    if (!service.isInitialised()) {
        engine::logError("Failed to Initialize the analytics SDK");
        return;
    }
    service.activateApp();
    engine::logInfo("Init Called Successfully");
    LogGame_startedEvent();
}

void EventAnalytics::OnHideGame(bool isGameShown) {
    // Hidden gives scale 0, which stops game time; shown gives 1.
    engine().setTimeScale(isGameShown ? 1.0f : 0.0f);
}

void EventAnalytics::LogGame_startedEvent() {
    Service().logAppEvent("game_started", std::nullopt, {});
}

void EventAnalytics::LogCustomEvent(const std::string& EventName, std::string ParameterName,
                                    int ParameterValue) {
    engine::AppEvents& service = Service();
    if (!service.isInitialised()) {
        return;
    }
    // For example, ("level_start", "level", 3) sends "level_start" with the single parameter level
    // = 3.
    engine::EventParameters parameters;
    parameters.emplace(std::move(ParameterName), ParameterValue);
    service.logAppEvent(EventName, std::nullopt, parameters);
}

engine::MethodTable EventAnalytics::makeMethodTable() {
    return engine::MethodTable()
        .add("InitAnalytics", &EventAnalytics::InitAnalytics)
        .add("LogGame_startedEvent", &EventAnalytics::LogGame_startedEvent);
}
