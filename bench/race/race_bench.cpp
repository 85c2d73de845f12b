// Every level as the program plays it headless: fixed 1/60 s frames, the level scene on an
// empty in-memory store, the autopilot pressing the right modes. Level 1 has water and a wall;
// the later levels add skateboard ramps and hurdles, where computer runners are thrown.
//
// BM_RaceLevel/N reports game_seconds_per_second: simulated game seconds of one whole race of
// level N (start tap to the player's runner crossing the finish) per wall-clock second, the
// scene's set-up left out. Within the race it measures the physics:
//   physics_share            the engine's physics steps over the whole race
//   step_over_library_step   the engine's physics step over the library's own step inside it
// After each race the same number of game seconds is stepped on a world of the same kind built
// on the physics library alone (raw_bullet_world.h, at 60 steps a second), twice: plain, and
// with the race's thrown runners, each thrown into it at the game time it was thrown in the race
// with its bones' poses and velocities, and taken out when it got up. So one run gives
//   raw_game_seconds_per_second  the plain raw world's rate
//   over_raw_bullet              the race's cost per game second over the plain raw world's
//   over_raw_with_ragdolls       the same over the raw world with the race's ragdolls
//   ragdoll_bodies_per_step      bone bodies in that world on average per step
//   ragdolls_at_peak             the most ragdolls it held at once
// BM_RawBulletWorld steps the plain raw world alone. BM_StartToFirstFrame times what the program
// does before its first picture: register the scene (read the data files, make the sounds), load
// it and run one frame. BM_ReloadLevel/N times what a retry of level N costs between two races:
// the scene torn down and built anew, and its first frame.

#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "bench/race/raw_bullet_world.h"
#include "content/characters/runner_skeleton.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/key_value_store.h"
#include "game/rig/active_rd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kRawStep = 1.0f / 60;

// One runner thrown in a race: from when its ragdoll took over to when it got up, in game
// seconds from the race's start, with its bones as they left the animation.
struct ThrownRunner {
    double from = 0;
    double to = 0;
    RawBulletWorld::RagdollPose pose;
};

// Watches every ragdoll of the scene after each frame and notes each throw.
class ThrowLog {
  public:
    void observe(engine::Engine& engine, double raceTime) {
        for (ActiveRD* rd : engine.each<ActiveRD>()) {
            const bool thrown = rd->State == ActiveState::IsActivated;
            auto open = open_.find(rd);
            if (thrown && open == open_.end()) {
                ThrownRunner runner;
                runner.from = raceTime;
                if (poseOf(*rd, runner.pose)) {
                    open_.emplace(rd, thrown_.size());
                    thrown_.push_back(runner);
                }
            } else if (!thrown && open != open_.end()) {
                thrown_[open->second].to = raceTime;
                open_.erase(open);
            }
        }
    }
    // Ragdolls still down at the end stay down to the end.
    std::vector<ThrownRunner> finish(double raceTime) {
        for (const auto& [rd, index] : open_) {
            thrown_[index].to = raceTime;
        }
        open_.clear();
        return std::move(thrown_);
    }

  private:
    static bool poseOf(ActiveRD& rd, RawBulletWorld::RagdollPose& pose) {
        bool found[RawBulletWorld::kRagdollBones] = {};
        for (engine::RigidBody* body : rd.sceneObject().getComponentsInChildren<engine::RigidBody>()) {
            const std::string& name = body->sceneObject().name();
            for (size_t i = 0; i < content::kBoneCount; ++i) {
                if (name != content::boneName(static_cast<content::Bone>(i))) {
                    continue;
                }
                const engine::Vec3 position = body->transform().position();
                const engine::Quat rotation = body->transform().rotation();
                const engine::Vec3 velocity = body->velocity();
                const engine::Vec3 spin = body->angularVelocity();
                pose[i] = {{position.x, position.y, position.z},
                           {rotation.x, rotation.y, rotation.z, rotation.w},
                           {velocity.x, velocity.y, velocity.z},
                           {spin.x, spin.y, spin.z}};
                found[i] = true;
            }
        }
        return std::all_of(std::begin(found), std::end(found), [](bool bone) { return bone; });
    }

    std::map<const ActiveRD*, size_t> open_;
    std::vector<ThrownRunner> thrown_;
};

// The raw world's course is shorter than a level's: a ragdoll thrown further on lands on it
// at the same place within a stretch of the course.
void moveOntoRawCourse(RawBulletWorld::RagdollPose& pose) {
    constexpr float kStretch = RawBulletWorld::kCourseLength - 40;
    const float hipsZ = pose[0].position[2];
    const float z = std::fmod(std::max(hipsZ, 0.0f), kStretch) + 20;
    for (auto& bone : pose) {
        bone.position[2] += z - hipsZ;
    }
}

struct RawRun {
    double seconds = 0;
    double boneBodySteps = 0;
    long long steps = 0;
    int peakRagdolls = 0;
};

// Wall-clock seconds to step a fresh raw world through `gameSeconds`, with the thrown runners.
RawRun rawWorldRun(double gameSeconds, const std::vector<ThrownRunner>& thrown = {}) {
    RawBulletWorld world;
    std::vector<ThrownRunner> ragdolls = thrown;
    for (ThrownRunner& runner : ragdolls) {
        moveOntoRawCourse(runner.pose);
    }
    std::vector<int> ids(ragdolls.size(), 0);
    const auto steps = static_cast<long long>(gameSeconds / kRawStep);
    RawRun run;
    int down = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < steps; ++i) {
        const double time = static_cast<double>(i) * kRawStep;
        for (size_t r = 0; r < ragdolls.size(); ++r) {
            if (ids[r] == 0 && ragdolls[r].from <= time && time < ragdolls[r].to) {
                ids[r] = world.addRagdoll(ragdolls[r].pose);
                ++down;
            } else if (ids[r] > 0 && ragdolls[r].to <= time) {
                world.removeRagdoll(ids[r]);
                ids[r] = -1;
                --down;
            }
        }
        run.peakRagdolls = std::max(run.peakRagdolls, down);
        run.boneBodySteps += down * RawBulletWorld::kRagdollBones;
        world.step(kRawStep);
    }
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(world.meanRunnerDistance());
    run.seconds = std::chrono::duration<double>(end - start).count();
    run.steps = steps;
    return run;
}

double rawWorldSeconds(double gameSeconds) {
    return rawWorldRun(gameSeconds).seconds;
}

bool loadLevelScene(engine::Engine& engine, std::optional<int> level = std::nullopt) {
    content::SceneOptions options;
    options.assetsFolder = content::assetsDirectory();
    options.fixedLevel = level;
    auto registered = content::registerLevelScene(engine, options);
    if (!registered) {
        return false;
    }
    engine.loadScene(registered.value->buildIndex);
    return true;
}

// One whole race of the level (0-based) per iteration.
void raceLevel(benchmark::State& state, int level) {
    engine::setLogToStderr(false);
    double gameSeconds = 0;
    double raceSeconds = 0;
    double rawSeconds = 0;
    double ragdollRawSeconds = 0;
    double boneBodySteps = 0;
    long long rawSteps = 0;
    int peakRagdolls = 0;
    engine::PhysicsWorld::StepCost physics;
    for (auto _ : state) {
        engine::setPrefs(nullptr);
        engine::Engine engine;
        engine.random().seed(1);
        if (!loadLevelScene(engine, level)) {
            state.SkipWithError("the level scene cannot be registered");
            break;
        }
        engine::SceneObject& object = engine.createObject("Autopilot");
        object.addComponent<modedash::Autopilot>();
        auto& reporter = object.addComponent<modedash::RaceReporter>();
        std::ostringstream out;
        reporter.setOutput(out);
        engine.keepAcrossLoads(object);

        auto& world = engine.system<engine::PhysicsWorld>();
        world.setMeasuringStepCost(true);
        const double before = engine.time().gameTime;
        ThrowLog throws;
        double watching = 0;
        const auto start = std::chrono::steady_clock::now();
        // A race that never ends (a fault) is cut off after ten minutes of game time.
        while (reporter.finishedRaces() == 0 && engine.time().gameTime - before < 600) {
            engine.frame(kFrame);
            // The log's own time is left out of the race's.
            const auto watchStart = std::chrono::steady_clock::now();
            throws.observe(engine, engine.time().gameTime - before);
            watching += std::chrono::duration<double>(std::chrono::steady_clock::now() - watchStart).count();
        }
        const auto end = std::chrono::steady_clock::now();
        if (reporter.finishedRaces() == 0) {
            state.SkipWithError("the race did not finish");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count() - watching;
        state.SetIterationTime(seconds);
        const double raced = engine.time().gameTime - before;
        gameSeconds += raced;
        raceSeconds += seconds;
        const engine::PhysicsWorld::StepCost cost = world.stepCost();
        physics.steps += cost.steps;
        physics.seconds += cost.seconds;
        physics.librarySeconds += cost.librarySeconds;
        benchmark::DoNotOptimize(reporter.finishedRaces());
        rawSeconds += rawWorldSeconds(raced);
        const RawRun withRagdolls = rawWorldRun(raced, throws.finish(raced));
        ragdollRawSeconds += withRagdolls.seconds;
        boneBodySteps += withRagdolls.boneBodySteps;
        rawSteps += withRagdolls.steps;
        peakRagdolls = std::max(peakRagdolls, withRagdolls.peakRagdolls);
    }
    if (gameSeconds == 0 || rawSeconds == 0 || physics.librarySeconds == 0) {
        return;
    }
    state.counters["game_seconds_per_second"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_seconds_per_race"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["physics_share"] = physics.seconds / raceSeconds;
    state.counters["step_over_library_step"] = physics.seconds / physics.librarySeconds;
    state.counters["raw_game_seconds_per_second"] = gameSeconds / rawSeconds;
    state.counters["over_raw_bullet"] = raceSeconds / rawSeconds;
    state.counters["over_raw_with_ragdolls"] = raceSeconds / ragdollRawSeconds;
    state.counters["ragdoll_bodies_per_step"] =
        rawSteps > 0 ? boneBodySteps / static_cast<double>(rawSteps) : 0;
    state.counters["ragdolls_at_peak"] = peakRagdolls;
    engine::setLogToStderr(true);
}

// One level, 1 to 10.
void BM_RaceLevel(benchmark::State& state) {
    raceLevel(state, static_cast<int>(state.range(0)) - 1);
}
BENCHMARK(BM_RaceLevel)->DenseRange(1, 10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The raw world alone: 60 game seconds per iteration.
void BM_RawBulletWorld(benchmark::State& state) {
    constexpr double kGameSeconds = 60;
    double wall = 0;
    for (auto _ : state) {
        const double seconds = rawWorldSeconds(kGameSeconds);
        state.SetIterationTime(seconds);
        wall += seconds;
    }
    state.counters["game_seconds_per_second"] =
        static_cast<double>(state.iterations()) * kGameSeconds / (wall > 0 ? wall : 1);
}
BENCHMARK(BM_RawBulletWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartToFirstFrame(benchmark::State& state) {
    engine::setLogToStderr(false);
    for (auto _ : state) {
        engine::setPrefs(nullptr);
        engine::Engine engine;
        const auto start = std::chrono::steady_clock::now();
        if (!loadLevelScene(engine)) {
            state.SkipWithError("the level scene cannot be registered");
            break;
        }
        engine.frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    engine::setLogToStderr(true);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

struct SceneSize {
    double objects = 0;
    double components = 0;
};

void addTree(const engine::SceneObject& object, SceneSize& size) {
    size.objects += 1;
    size.components += static_cast<double>(object.components().size());
    for (const engine::SceneObject* child : object.children()) {
        addTree(*child, size);
    }
}

// One reload of the level's scene per iteration, as a retry or the next race does it. It also
// reports how many objects and components each load builds.
void BM_ReloadLevel(benchmark::State& state) {
    engine::setLogToStderr(false);
    engine::setPrefs(nullptr);
    engine::Engine engine;
    engine.random().seed(1);
    if (!loadLevelScene(engine, static_cast<int>(state.range(0)) - 1)) {
        state.SkipWithError("the level scene cannot be registered");
        engine::setLogToStderr(true);
        return;
    }
    engine.frame(kFrame);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.reloadActiveScene();
        engine.frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    SceneSize size;
    for (const engine::SceneObject* root : engine.roots()) {
        addTree(*root, size);
    }
    state.counters["objects"] = size.objects;
    state.counters["components"] = size.components;
    engine::setLogToStderr(true);
}
BENCHMARK(BM_ReloadLevel)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
