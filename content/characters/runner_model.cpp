/*
 * Turns a mode into a finished runner: a table gives its controller file and object name, the file
 * is loaded, and only then are the skeleton, outfit, props, animation controller and rig put
 * together. Both builders share the same loading and assembling helpers, one for a single mode and
 * one for a racer's full set. A failed load comes back as an error text before any object is
 * created.
 */
#include "content/characters/runner_model.h"

#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "game/rig/active_rd.h"
#include "game/rig/character_handle.h"

#include <array>
#include <cstddef>

namespace content {
namespace {

struct ModelEntry {
    const char* file;
    const char* name;
};

// Indexed by Mode value.
constexpr std::array<ModelEntry, kRunnerModelCount> kModels = {{
    {"runner_normal.json", "Normal Runner"},
    {"runner_skateboard.json", "Skateboard Runner"},
    {"runner_swimming.json", "Swimming Runner"},
    {"runner_climbing.json", "WallClimbing Runner"},
    {"runner_crawling.json", "Crawling Runner"},
    {"runner_hurdle.json", "HurdleJump Runner"},
}};

// Null for a mode outside the table. The cast to an unsigned index turns a negative value into a
// huge one, so the single comparison rejects both ends.
const ModelEntry* entryFor(Mode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < kModels.size() ? &kModels[index] : nullptr;
}

// With an empty directory the bare file name is used, since a leading slash would point at the
// file system's root. For example, "anim" gives "anim/runner_normal.json".
std::string controllerPath(const std::string& directory, const ModelEntry& entry) {
    return directory.empty() ? entry.file : directory + "/" + entry.file;
}

// Reads (or takes from the engine's cache) the mode's controller file before anything is built.
engine::ControllerLoad loadFor(engine::Engine& engine, Mode mode, const std::string& directory) {
    const ModelEntry* entry = entryFor(mode);
    if (entry == nullptr) {
        return {.data = nullptr,
                .error = "no runner model for mode " + std::to_string(static_cast<int>(mode))};
    }
    return engine.system<engine::AnimationSystem>().load(controllerPath(directory, *entry));
}

// The mode must already have passed loadFor, because the table entry is used here without a null
// check. The steps depend on each other: the props need the bones, and the rig needs the
// controller and the bones recorded in the model.
RunnerModel assemble(engine::Engine& engine, Mode mode, const RunnerMaterials& materials,
                     engine::SceneObject* parent, std::shared_ptr<const engine::ControllerData> data) {
    engine::SceneObject& object = engine.createObject(entryFor(mode)->name, parent);
    const BoneObjects bones = buildSkeleton(engine, object, outfitFor(mode, materials));

    RunnerModel model;
    model.mode = mode;
    model.object = object;
    // Bones are indexed by their Bone value; buildSkeleton must have filled these three slots, as
    // they are dereferenced unchecked.
    model.hips = bones[static_cast<std::size_t>(Bone::Hips)]->transform();
    model.leftUpperLeg = bones[static_cast<std::size_t>(Bone::LeftUpperLeg)]->transform();
    model.rightUpperLeg = bones[static_cast<std::size_t>(Bone::RightUpperLeg)]->transform();
    model.props = dressRunner(engine, mode, object, bones, materials);

    // Added after the bones so that its first evaluation finds every one of them.
    auto& controller = object.addComponent<engine::AnimationController>();
    controller.setController(std::move(data));
    model.controller = controller;

    // The rig: the ragdoll and the bridge to the racer. The board shows only while skating.
    object.addComponent<ActiveRD>();
    auto& handle = object.addComponent<CharacterHandle>();
    handle.CharacterMode = mode;
    // Filled from the model's own fields, so those have to be set before this point.
    handle.ActiveRD = {.m_Animator = model.controller,
                       .HipsTransfrom = model.hips,
                       .LeftUpperLegTransfroms = model.leftUpperLeg,
                       .RightUpperLegTransfroms = model.rightUpperLeg};
    // Other modes still return their props in the model, but the handle is not given them.
    if (mode == Mode::Skateboard) {
        handle.ExtraObjects = model.props;
    }
    return model;
}

} // namespace

// Null when the mode has no table entry. Otherwise the text is a literal, valid for the whole run,
// and holds no directory.
const char* runnerControllerFile(Mode mode) {
    const ModelEntry* entry = entryFor(mode);
    return entry != nullptr ? entry->file : nullptr;
}

// Builds nothing. It forms the path just as the builders do, so the same mode and directory lead
// to the same file.
engine::ControllerLoad loadRunnerController(engine::Engine& engine, Mode mode,
                                            const std::string& animationDirectory) {
    return loadFor(engine, mode, animationDirectory);
}

const char* runnerModelName(Mode mode) {
    const ModelEntry* entry = entryFor(mode);
    return entry != nullptr ? entry->name : nullptr;
}

Loaded<RunnerModel> buildRunnerModel(engine::Engine& engine, Mode mode, const RunnerMaterials& materials,
                                     engine::SceneObject* parent, const std::string& animationDirectory) {
    engine::ControllerLoad loaded = loadFor(engine, mode, animationDirectory);
    if (!loaded) {
        return {.value = std::nullopt, .error = loaded.error};
    }
    // Stays open until the function returns, so it spans everything assemble creates. It is opened
    // after the load check, so a failed load never starts a batch.
    engine::Engine::CreationBatch batch(engine);
    return {.value = assemble(engine, mode, materials, parent, std::move(loaded.data)), .error = {}};
}

// On success the models are in Mode order, so models[i] belongs to the mode with value i. All are
// children of the racer.
Loaded<std::vector<RunnerModel>> buildRunnerModels(engine::Engine& engine, engine::SceneObject& racer,
                                                   engine::Color racerColor,
                                                   const std::string& animationDirectory) {
    // Every file is read first, so that a bad one leaves no half-built racer behind.
    std::array<std::shared_ptr<const engine::ControllerData>, kRunnerModelCount> data;
    for (int m = 0; m < kRunnerModelCount; ++m) {
        engine::ControllerLoad loaded = loadFor(engine, static_cast<Mode>(m), animationDirectory);
        if (!loaded) {
            return {.value = std::nullopt, .error = loaded.error};
        }
        data[static_cast<std::size_t>(m)] = std::move(loaded.data);
    }

    // One set of materials, made from the racer's colour, is passed to every model.
    const RunnerMaterials materials = RunnerMaterials::make(racerColor);
    engine::Engine::CreationBatch batch(engine);
    std::vector<RunnerModel> models;
    models.reserve(kRunnerModelCount);
    for (int m = 0; m < kRunnerModelCount; ++m) {
        models.push_back(
            assemble(engine, static_cast<Mode>(m), materials, &racer, data[static_cast<std::size_t>(m)]));
    }
    return {.value = std::move(models), .error = {}};
}

} // namespace content
