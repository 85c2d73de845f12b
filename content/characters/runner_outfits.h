#pragma once
// How each mode's runner is dressed, so that the mode reads at a glance: the racer's colour on
// every model, and each mode its own clothes and headgear (the skateboarder's helmet and board,
// the swimmer's cap and goggles, the climber's helmet and backpack, the crawler's army helmet,
// the hurdler's headband and race bib).

#include "content/characters/runner_skeleton.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "game/shared/modes.h"

#include <vector>

namespace content {

// One racer's palette; its six models share these materials.
struct RunnerMaterials {
    engine::Color racerColor;
    engine::MaterialHandle racer, racerDark, racerLight;
    engine::MaterialHandle skin, hair, white, black, denim, navy, olive, camo, khaki, brown;
    engine::MaterialHandle yellow, orange, neon, lens, wheel;

    static RunnerMaterials make(engine::Color racerColor);
};

// The material of each bone's part for the mode.
BoneMaterials outfitFor(Mode mode, const RunnerMaterials& materials);

// Adds the mode's own pieces to a built skeleton. Returns the props, the pieces that are shown
// and hidden on their own (the skateboard's board), each a direct child of `model`.
std::vector<engine::Ref<engine::SceneObject>> dressRunner(engine::Engine& engine, Mode mode,
                                                          engine::SceneObject& model,
                                                          const BoneObjects& bones,
                                                          const RunnerMaterials& materials);

} // namespace content
