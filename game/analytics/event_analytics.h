#pragma once
// The bridge to the app-events analytics service. The first EventAnalytics created in a run
// becomes `instance`, stays alive across scene loads and initialises the service; every later one
// (the copy in a reloaded scene) removes its own object at creation.
//
//   if (EventAnalytics* analytics = EventAnalytics::instance.tryGet()) {
//       analytics->LogCustomEvent("level_start", "level", LevelNo);
//   }
//
// Events sent before the service is initialised are dropped silently; nothing is queued.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class AppEvents;
}

class EventAnalytics : public engine::ComponentOf<EventAnalytics> {
  public:
    // The one live analytics component; empty until the first is created, and empty again once
    // that one is destroyed.
    static engine::Ref<EventAnalytics> instance;

    // Initialises the service, or reports an app activation when it is initialised already.
    void InitAnalytics();
    // Sends "game_started" with no value and no parameters.
    void LogGame_startedEvent();
    // Sends EventName with the one integer parameter ParameterName = ParameterValue.
    void LogCustomEvent(const std::string& EventName, std::string ParameterName, int ParameterValue);

    void onCreate() override;
    static engine::MethodTable makeMethodTable();

  private:
    void InitCallback();
    void OnHideGame(bool isGameShown);

    engine::AppEvents& Service() const;
};
