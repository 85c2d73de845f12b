#pragma once
// The physics world of an engine: rigid bodies, colliders, trigger volumes, layers, joints and
// the queries against them. There is one per Engine; get it with engine.system<PhysicsWorld>().
//
//   auto& world = engine.system<engine::PhysicsWorld>();
//   world.setLayerCollision(8, 10, false);
//   if (auto hit = world.raycast({.origin = eye, .direction = Vec3::down(), .layers = engine::layerBit(0)}))
//   {
//       floorY = hit->point.y;
//   }
//
// Bodies and colliders join the world from their components' onEnable and leave it from onDisable.
// The frame loop steps the world once per fixed step (see onPhysicsStep); trigger calls reach the
// components' onTriggerEnter / onTriggerStay / onTriggerExit hooks after each step, judged on the
// poses the step left. No step, no calls: while the time scale or the fixed step is 0 nothing is
// reported. Queries first bring the world up to date with transforms moved since the last step.
//
// Warning: a Collider& passed to a trigger hook may belong to an object that an earlier hook of
// the same step destroyed; it can still be read during the call, but keep a Ref<Collider>, never
// the reference, beyond it.

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Engine;

namespace physics_detail {
class WorldImpl;
}

// One bit per layer 0..31.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0;
}

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// Whether a query sees trigger colliders.
enum class TriggerQuery { Ignore, Include };

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Ref<Collider> collider{};
};

struct RayQuery {
    Vec3 origin{};
    Vec3 direction = Vec3::forward(); // need not be normalised; zero is an error
    float maxDistance = kUnlimitedDistance;
    LayerMask layers = kAllLayers;
    TriggerQuery triggers = TriggerQuery::Ignore;
};

struct SphereQuery {
    Vec3 center{};
    float radius = 0;
    LayerMask layers = kAllLayers;
    TriggerQuery triggers = TriggerQuery::Ignore;
};

class PhysicsWorld : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr Vec3 kDefaultGravity{0, -9.81f, 0};
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // Passes of the constraint solver per step: more passes hold contacts and joint chains
    // tighter and cost more. Values below 1 are raised to 1.
    static constexpr int kDefaultSolverIterations = 20;
    int solverIterations() const;
    void setSolverIterations(int iterations);

    // The 32 x 32 collision matrix, symmetric, every pair colliding by default. Pairs that do
    // not collide neither touch nor trigger each other. Layers outside 0..31 log an error.
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // The nearest collider along the ray, or none. A ray that starts inside a collider does not
    // hit that collider. The shapes are met exactly, as the many rays of sensors and the camera
    // need to be cheap.
    std::optional<RaycastHit> raycast(const RayQuery& query);
    // Every collider along the ray, nearest first, as the physics library's own ray test meets
    // them (its casts stop within about a hundredth of a unit of a surface): what it finds places
    // bodies, and so stays the library's.
    std::vector<RaycastHit> raycastAll(const RayQuery& query);
    // Every collider that overlaps or touches the sphere, each once, in no particular order.
    // The pointers are valid until the colliders are destroyed; do not keep them across frames.
    std::vector<Collider*> overlapSphere(const SphereQuery& query);
    // The same into `found` (emptied first), which keeps its room for the next query.
    void overlapSphere(const SphereQuery& query, std::vector<Collider*>& found);

    // One world step: moved transforms and changed settings go into the world, the world steps,
    // physics-driven bodies write their poses back, and the trigger calls are made.
    void onPhysicsStep(float fixedStep) override;

    // Bodies and colliders that are members of the world (enabled on active objects), the bodies
    // among them that take part in the steps (see RigidBody::isSimulated), and the joints that
    // currently hold their bodies (for diagnostics and tests).
    int bodyCount() const;
    int simulatedBodyCount() const;
    int colliderCount() const;
    int jointCount() const;

    // Wall-clock cost of the steps since measuring was turned on: the whole of onPhysicsStep and
    // the library's own step within it. Off by default, since reading the clock costs a little;
    // turning it on starts from zero, turning it off keeps the figures.
    struct StepCost {
        std::int64_t steps = 0;
        double seconds = 0;
        double librarySeconds = 0;
    };
    void setMeasuringStepCost(bool on);
    StepCost stepCost() const;

    // The library side, for the physics layer's own files and benchmarks.
    physics_detail::WorldImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// The same queries on the engine's world.
std::optional<RaycastHit> raycast(Engine& engine, const RayQuery& query);
std::vector<RaycastHit> raycastAll(Engine& engine, const RayQuery& query);
std::vector<Collider*> overlapSphere(Engine& engine, const SphereQuery& query);
void overlapSphere(Engine& engine, const SphereQuery& query, std::vector<Collider*>& found);

} // namespace engine
