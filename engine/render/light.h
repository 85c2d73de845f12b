#pragma once
// Lighting the renderer reads: directional lights (the sun) as components, and the scene's
// ambient light in the RenderSettings system.
//
//   auto& sun = engine.createObject("Sun").addComponent<engine::Light>();
//   sun.transform().setEulerAngles({50, -30, 0});   // shines along its forward axis
//   engine.system<engine::RenderSettings>().ambientColor = Color(0.5f, 0.5f, 0.55f);

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

class Light : public ComponentOf<Light> {
  public:
    Color color = Color::white();
    float intensity = 1;
    bool castShadows = true;

    // The direction the light travels: the object's forward axis.
    Vec3 direction() const;
};

class RenderSettings : public EngineSystem {
  public:
    explicit RenderSettings(Engine& engine) : engine_(&engine) {}

    Color ambientColor{0.45f, 0.45f, 0.5f, 1};
    float ambientIntensity = 1;

    // The light that lights the scene: the first active and enabled Light in hierarchy order
    // with the highest intensity, or null.
    Light* sun() const;

  private:
    Engine* engine_;
};

} // namespace engine
