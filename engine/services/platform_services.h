#pragma once
// The platform services of one engine: haptics, app-events analytics and install attribution.
// It starts with the desktop implementations and no data folder; the program names the folder
// at start-up, and a port replaces a service with its own:
//
//   auto& services = engine.system<engine::PlatformServices>();
//   services.useDesktopServices(dataFolder);
//   services.haptics().playHaptic(0);

#include "engine/core/engine_system.h"
#include "engine/services/app_events.h"
#include "engine/services/attribution.h"
#include "engine/services/haptics.h"

#include <filesystem>
#include <memory>

namespace engine {

class Engine;

class PlatformServices final : public EngineSystem {
  public:
    explicit PlatformServices(Engine& engine);

    // Desktop services that record into `dataFolder` (events.jsonl, attribution.json).
    void useDesktopServices(const std::filesystem::path& dataFolder);

    Haptics& haptics() { return *haptics_; }
    AppEvents& appEvents() { return *appEvents_; }
    Attribution& attribution() { return *attribution_; }
    template <typename T> T* hapticsAs() { return dynamic_cast<T*>(haptics_.get()); }
    template <typename T> T* appEventsAs() { return dynamic_cast<T*>(appEvents_.get()); }
    template <typename T> T* attributionAs() { return dynamic_cast<T*>(attribution_.get()); }

    void setHaptics(std::unique_ptr<Haptics> haptics);
    void setAppEvents(std::unique_ptr<AppEvents> appEvents);
    void setAttribution(std::unique_ptr<Attribution> attribution);

    // Delivers the services' pending callbacks on the main loop, after animation.
    void onEffectsPhase() override { appEvents_->update(); }

  private:
    Engine& engine_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<AppEvents> appEvents_;
    std::unique_ptr<Attribution> attribution_;
};

} // namespace engine
