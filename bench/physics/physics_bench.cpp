// One physics step of 500 physics-driven bodies resting on a floor among 200 trigger volumes:
// through the engine (pushing moved transforms, stepping, writing poses back, making the trigger
// calls) against stepping the same library world directly. Both run on identical scenes. The
// queries between steps run on the same scene.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kBodies = 500;
constexpr int kVolumes = 200;

// Counts the trigger calls it gets, as a game's volume would look at them.
class VolumeCounter : public engine::ComponentOf<VolumeCounter> {
  public:
    long long calls = 0;
    void onTriggerEnter(engine::Collider&) override { ++calls; }
    void onTriggerStay(engine::Collider&) override { ++calls; }
    void onTriggerExit(engine::Collider&) override { ++calls; }
};

struct Scene {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.system<engine::PhysicsWorld>();

    Scene() {
        engine::setLogToStderr(false);
        engine.setFixedStep(kStep);
        auto& floor = engine.createObject("floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<engine::Collider>(engine::ColliderSettings{.size = {200, 1, 200}});
        // Bodies on a 25 x 20 grid, dropped from a little height; they never sleep, so every
        // step simulates all of them.
        for (int i = 0; i < kBodies; ++i) {
            const int column = i % 25;
            const int row = i / 25;
            auto& body = engine.createObject("body");
            body.transform().setPosition({static_cast<float>(column) * 2 - 24,
                                          1.0f + static_cast<float>(i % 3) * 0.5f,
                                          static_cast<float>(row) * 2 - 19});
            body.addComponent<engine::RigidBody>(engine::RigidBodySettings{.canSleep = false});
            engine::ColliderSettings shape;
            if (i % 2 == 0) {
                shape.shape = engine::ColliderShape::Sphere;
                shape.radius = 0.5f;
            } else {
                shape.size = {0.8f, 0.8f, 0.8f};
            }
            body.addComponent<engine::Collider>(shape);
        }
        // Volumes on a 20 x 10 grid over the bodies.
        for (int i = 0; i < kVolumes; ++i) {
            const int column = i % 20;
            const int row = i / 20;
            auto& volume = engine.createObject("volume");
            volume.transform().setPosition(
                {static_cast<float>(column) * 2.5f - 24, 0.5f, static_cast<float>(row) * 4 - 19});
            volume.addComponent<engine::Collider>(
                engine::ColliderSettings{.size = {1.5f, 1, 1.5f}, .isTrigger = true});
            volume.addComponent<VolumeCounter>();
        }
        engine.runFrames(100, kStep); // settle onto the floor
    }
};

long long triggerCalls(engine::Engine& engine) {
    long long total = 0;
    for (const VolumeCounter* counter : engine.each<VolumeCounter>()) {
        total += counter->calls;
    }
    return total;
}

void BM_StepThroughEngine(benchmark::State& state) {
    Scene scene;
    const long long before = triggerCalls(scene.engine);
    for (auto _ : state) {
        scene.world.onPhysicsStep(kStep);
    }
    state.counters["bodies"] = static_cast<double>(scene.world.bodyCount());
    state.counters["triggerCallsPerStep"] =
        static_cast<double>(triggerCalls(scene.engine) - before) / static_cast<double>(state.iterations());
}

void BM_StepLibraryDirectly(benchmark::State& state) {
    Scene scene;
    btDiscreteDynamicsWorld& dynamics = scene.world.impl().dynamics();
    for (auto _ : state) {
        dynamics.stepSimulation(kStep, 0, kStep);
    }
    state.counters["objects"] = static_cast<double>(dynamics.getNumCollisionObjects());
}

// The whole frame, for reference: the engine's other phases walk every component too.
void BM_FrameThroughEngine(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.engine.frame(kStep);
    }
}

// Queries between steps, as vision cones and floor probes make them; each first brings the world
// up to date with the scene.
void BM_RaycastAll(benchmark::State& state) {
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        hits += scene.world.raycastAll({.origin = {-24, 5, -19}, .direction = {0, -1, 0}}).size();
    }
    state.counters["hitsPerCast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_OverlapSphere(benchmark::State& state) {
    Scene scene;
    size_t found = 0;
    for (auto _ : state) {
        found += scene.world.overlapSphere({.center = {0, 0.5f, 0}, .radius = 3}).size();
    }
    state.counters["foundPerQuery"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// A vision cone's query: a wide sphere on one layer that holds a few of the bodies (as the
// runners' layer does) or many of them.
void BM_OverlapSphereOnOneLayer(benchmark::State& state) {
    Scene scene;
    constexpr int kLayer = 8;
    const auto onLayer = static_cast<size_t>(state.range(0));
    size_t moved = 0;
    for (engine::RigidBody* body : scene.engine.each<engine::RigidBody>()) {
        if (moved++ < onLayer) {
            body->sceneObject().setLayer(kLayer);
        }
    }
    scene.engine.runFrames(1, kStep);
    size_t found = 0;
    std::vector<engine::Collider*> colliders;
    for (auto _ : state) {
        scene.world.overlapSphere({.center = {0, 0.5f, 0}, .radius = 30, .layers = engine::layerBit(kLayer)},
                                  colliders);
        found += colliders.size();
    }
    state.counters["foundPerQuery"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// A line of sight across the bodies to the far side.
void BM_Raycast(benchmark::State& state) {
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        hits += scene.world.raycast({.origin = {-24, 3, -19}, .direction = {1, -0.1f, 1}, .maxDistance = 60})
                    ? 1
                    : 0;
    }
    state.counters["hitsPerCast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_StepLibraryDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepThroughEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameThroughEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphereOnOneLayer)->Arg(5)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

} // namespace
