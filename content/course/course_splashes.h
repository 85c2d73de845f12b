#pragma once
// Splashes on the water sections: over each basin a few splash objects wait above the surface,
// each a downward decal projector with the game's Splash and a trigger box; the first racer to
// swim into a box sets its splash up (a coloured shape on the water and a burst of drops).
//
//   content::SplashLook look = content::SplashLook::make(engine);   // once per build
//   content::placeSplashes(engine, basinObject, basinOriginZ, range, look);

#include "content/course/course_layout.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/texture.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "game/obstacles/splash.h"

#include <vector>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {

inline constexpr const char* kSplashTemplateFolder = "Splashes";

// What every splash of the courses shares: the projector's material (clear until a splash sets
// its own copy up), the shapes (the same textures for every build), and the burst template.
struct SplashLook {
    engine::MaterialHandle decal;
    std::vector<engine::TextureHandle> shapes;
    engine::Ref<engine::SceneObject> burst;

    // Makes the material and, once per engine, the burst template.
    static SplashLook make(engine::Engine& engine);
};

// Sets its object's Splash up when the first racer enters its trigger.
class SplashOnEntry : public engine::ComponentOf<SplashOnEntry> {
  public:
    bool Done = false;
    void onTriggerEnter(engine::Collider& other) override;
};

// Splash objects along the water of `range` (course z), under `parent` whose origin is at
// course z `originZ`, on the surface at `surfaceY`.
void placeSplashes(engine::Engine& engine, engine::SceneObject& parent, float originZ, ZRange range,
                   float surfaceY, const SplashLook& look);

} // namespace content
