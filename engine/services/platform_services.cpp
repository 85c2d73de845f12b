/*
 * Owns the three platform services and swaps them as a set or one by one. The constructor fills
 * all three and the setters ignore null, so the accessors can dereference without a check.
 * References taken from them end with a swap.
 */
#include "engine/services/platform_services.h"

#include "engine/core/engine.h"
#include "engine/services/desktop_app_events.h"
#include "engine/services/desktop_attribution.h"

namespace engine {

PlatformServices::PlatformServices(Engine& engine) : engine_(engine) {
    useDesktopServices({});
}

void PlatformServices::useDesktopServices(const std::filesystem::path& dataFolder) {
    // The haptics switch is a setting of the player; it carries over.
    const bool hapticsOn = haptics_ ? haptics_->hapticsEnabled() : true;
    haptics_ = std::make_unique<DesktopHaptics>();
    haptics_->setHapticsEnabled(hapticsOn);
    // The new service starts uninitialised: callbacks given to the previous one are gone, so
    // initialise has to be called after this.
    appEvents_ = std::make_unique<DesktopAppEvents>(engine_.time(), dataFolder);
    attribution_ = std::make_unique<DesktopAttribution>(engine_, dataFolder);
}

void PlatformServices::setHaptics(std::unique_ptr<Haptics> haptics) {
    if (haptics) {
        haptics_ = std::move(haptics);
    }
}

void PlatformServices::setAppEvents(std::unique_ptr<AppEvents> appEvents) {
    if (appEvents) {
        appEvents_ = std::move(appEvents);
    }
}

void PlatformServices::setAttribution(std::unique_ptr<Attribution> attribution) {
    if (attribution) {
        attribution_ = std::move(attribution);
    }
}

} // namespace engine
