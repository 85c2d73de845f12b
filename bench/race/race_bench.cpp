// Levels 1 and 10 as the program plays them headless: fixed 1/60 s frames, the level scene on an
// empty in-memory store, the autopilot pressing the right modes. Level 1 has water and a wall;
// level 10 has all five kinds of section (seven sections), with four computer runners thrown at
// its hurdles and skateboard ramp, so the two side by side show what the sections cost.
//
// BM_RaceLevelOne and BM_RaceLevelTen report game_seconds_per_second: simulated game seconds of
// one whole race (start tap to the player's runner crossing the finish) per wall-clock second,
// the scene's set-up left out. Within the race they measure the physics:
//   physics_share            the engine's physics steps over the whole race
//   step_over_library_step   the engine's physics step over the library's own step inside it
// After each race the same number of game seconds is stepped on a world of the same kind built
// on the physics library alone (raw_bullet_world.h, at 60 steps a second), so that one run gives
//   raw_game_seconds_per_second and over_raw_bullet (the race's cost per game second over the
//   raw world's).
// BM_RawBulletWorld steps that world alone. BM_StartToFirstFrame times what the program does
// before its first picture: register the scene (read the data files, make the sounds), load it
// and run one frame.

#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "bench/race/raw_bullet_world.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/store/key_value_store.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <sstream>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kRawStep = 1.0f / 60;

// Wall-clock seconds to step a fresh raw world through `gameSeconds`.
double rawWorldSeconds(double gameSeconds) {
    RawBulletWorld world;
    const auto steps = static_cast<long long>(gameSeconds / kRawStep);
    const auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < steps; ++i) {
        world.step(kRawStep);
    }
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(world.meanRunnerDistance());
    return std::chrono::duration<double>(end - start).count();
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
        const auto start = std::chrono::steady_clock::now();
        // A race that never ends (a fault) is cut off after ten minutes of game time.
        while (reporter.finishedRaces() == 0 && engine.time().gameTime - before < 600) {
            engine.frame(kFrame);
        }
        const auto end = std::chrono::steady_clock::now();
        if (reporter.finishedRaces() == 0) {
            state.SkipWithError("the race did not finish");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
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
    engine::setLogToStderr(true);
}

void BM_RaceLevelOne(benchmark::State& state) {
    raceLevel(state, 0);
}
BENCHMARK(BM_RaceLevelOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RaceLevelTen(benchmark::State& state) {
    raceLevel(state, 9);
}
BENCHMARK(BM_RaceLevelTen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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

} // namespace
