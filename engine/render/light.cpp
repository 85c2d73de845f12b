/*
 * Gives a light's direction and finds the scene's brightest light, scanning afresh on each call.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"

namespace engine {

Vec3 Light::direction() const {
    return transform().forward();
}

Light* RenderSettings::sun() const {
    Light* brightest = nullptr;
    for (Light* light : engine_->each<Light>()) {
        // Strictly greater, so the earlier light wins a tie.
        if (brightest == nullptr || light->intensity > brightest->intensity) {
            brightest = light;
        }
    }
    return brightest;
}

} // namespace engine
