#pragma once
// Starts the install-attribution service on the component's first frame with the build's app
// token (see build_settings.h). Every AttributionAnalytics that starts, also again after a scene
// reload, adds another driver object and starts the service again. Without a token it does not
// start the service, and the first one of the run logs a warning. The token is never logged.

#include "engine/core/component.h"

#include <string>

class AttributionAnalytics : public engine::ComponentOf<AttributionAnalytics> {
  public:
    // Configures and starts the service: production, log level info, sending in the background.
    void InitAttribution(std::string appToken);

    void onFirstFrame() override;
};
