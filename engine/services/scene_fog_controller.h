#pragma once
// The scene-wide fog controller: one parameter set of the height fog for the whole scene. Per-
// object fog components register with it; each frame it writes its parameters into the property
// block of every registered component that asks to take the scene's fog, and touches no other.
//
//   class ObjectFog : public engine::ComponentOf<ObjectFog, engine::FogReceiver> { ... };
//   engine::SceneFogController::registerReceiver(engine, objectFog);  // at enable
//   if (engine::SceneFogController::exists(engine)) { ... }           // present and enabled

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/services/height_fog.h"

#include <vector>

namespace engine {

class Engine;
class PropertyBlock;
class Renderer;

// What the controller needs of a per-object fog component.
class FogReceiver : public ComponentOf<FogReceiver> {
  public:
    // True when the scene's fog should replace the component's own values.
    virtual bool takesSceneFog() const = 0;
    // The renderer and the component's reused block; nullptr while absent (then it is skipped).
    virtual Renderer* fogRenderer() = 0;
    virtual PropertyBlock* fogPropertyBlock() = 0;
};

class SceneFogController : public ComponentOf<SceneFogController> {
  public:
    HeightFogParameters parameters;

    SceneFogController() = default;
    // A copy (a cloned object) has the same parameters and no receivers.
    SceneFogController(const SceneFogController& other)
        : ComponentOf<SceneFogController>(other), parameters(other.parameters) {}

    // The scene's controller, enabled or not: the first made that still lives; nullptr when none.
    static SceneFogController* find(Engine& engine);
    // True when there is a controller and it is active and enabled.
    static bool exists(Engine& engine);
    // Adds a receiver to the scene's controller; nothing when there is none; never twice.
    static void registerReceiver(Engine& engine, FogReceiver& receiver);
    // Removes a receiver from the scene's controller when it is registered there.
    static void unregisterReceiver(Engine& engine, FogReceiver& receiver);

    bool isRegistered(const FogReceiver& receiver) const;
    int receiverCount() const;

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

  private:
    std::vector<Ref<FogReceiver>> receivers_;
};

// Keeps the live controllers of the engine in the order they were made.
class SceneFogRegistry final : public EngineSystem {
  public:
    explicit SceneFogRegistry(Engine&) {}
    void add(SceneFogController& controller);
    void remove(SceneFogController& controller);
    SceneFogController* first();

  private:
    std::vector<Ref<SceneFogController>> controllers_;
};

} // namespace engine
