#pragma once
// The runners' character models, one per mode from Normal to HurdleJump: a low-poly humanoid
// built in code (see runner_skeleton.h for the bones, their ragdoll bodies and joints), dressed
// for its mode in the racer's colour, with the mode's animation controller from
// assets/animation/ on the model's object.
//
//   auto models = content::buildRunnerModels(engine, racer, look.color, content::assetsDirectory() +
//   "/animation"); if (!models) { return models.error; } for (const content::RunnerModel& model :
//   *models.value) {
//       controller.Characters.push_back(model.object);
//       controller.Animators.push_back(model.controller);
//   }
//
// Each model's object carries its rig: an ActiveRD ragdoll and a CharacterHandle for the mode,
// whose ExtraObjects are the model's props. The clips call the handle's operations by name
// ("SkateJump", "StopSkate", "SplashParticle", "Force", "StopForce", "SetClimb", "Hurdle").

#include "content/characters/runner_outfits.h"
#include "content/level/level_data.h"
#include "engine/anim/controller_file.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/shared/modes.h"

#include <string>
#include <vector>

namespace engine {
class AnimationController;
class Engine;
class SceneObject;
} // namespace engine

namespace content {

// Normal, Skateboard, Swimming, WallClimbing, Crawling and HurdleJump have a model.
inline constexpr int kRunnerModelCount = 6;

// "runner_normal.json" ... "runner_hurdle.json"; nullptr for a mode without a model.
const char* runnerControllerFile(Mode mode);
// "Normal Runner", "Skateboard Runner" ...; nullptr for a mode without a model.
const char* runnerModelName(Mode mode);

// Reads (or takes from the engine's cache) the controller file of the model of `mode` in
// `animationDirectory`: the same file and cache entry the model builders use.
engine::ControllerLoad loadRunnerController(engine::Engine& engine, Mode mode,
                                            const std::string& animationDirectory);

struct RunnerModel {
    Mode mode = Mode::Normal;
    engine::Ref<engine::SceneObject> object;             // the model's root, under the racer
    engine::Ref<engine::AnimationController> controller; // on `object`
    engine::Ref<engine::Transform> hips;                 // root of the ragdoll, a child of `object`
    engine::Ref<engine::Transform> leftUpperLeg, rightUpperLeg;
    std::vector<engine::Ref<engine::SceneObject>> props; // shown and hidden on their own
};

// Builds the model of `mode` under `parent` (a scene root when null), standing at its origin and
// facing +z. `animationDirectory` holds the controller files. A mode without a model, or a
// controller file that cannot be read, gives an error and builds nothing.
Loaded<RunnerModel> buildRunnerModel(engine::Engine& engine, Mode mode, const RunnerMaterials& materials,
                                     engine::SceneObject* parent, const std::string& animationDirectory);

// The six models of one racer under `racer`, in Mode order, sharing one palette of `racerColor`.
// If one cannot be built, none is left behind and the error names its file.
Loaded<std::vector<RunnerModel>> buildRunnerModels(engine::Engine& engine, engine::SceneObject& racer,
                                                   engine::Color racerColor,
                                                   const std::string& animationDirectory);

} // namespace content
