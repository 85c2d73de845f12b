// The cost of finding components by type in the level scene, as the frame pays it today: every
// mesh renderer (the renderer looks them up each frame) and every racer (the autopilot and the
// race result look them up). The scene is the whole level scene, loaded once, on an in-memory
// store. Run it from the optimised build:
//
//   cmake --preset release && cmake --build --preset release --target bench_lookup
//   build/release/bench/core/bench_lookup
//
// Counters: `found` is how many components one lookup returns; `objects` and `components` the
// size of the loaded scene.

#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/key_value_store.h"
#include "game/racer/player_controller.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every live component of type T, the way the engine finds them: the one line to change when
// that way changes.
template <typename T> decltype(auto) every(const engine::Engine& engine) {
    return engine.each<T>();
}

// Walks what a lookup returned, so the lookup cannot be optimised away; the number found.
template <typename T> int countEvery(const engine::Engine& engine) {
    int count = 0;
    for (auto&& component : every<T>(engine)) {
        benchmark::DoNotOptimize(component);
        ++count;
    }
    return count;
}

struct TreeSize {
    int objects = 0;
    int components = 0;
};

void measure(const engine::SceneObject& object, TreeSize& size) {
    ++size.objects;
    size.components += static_cast<int>(object.components().size());
    for (const engine::SceneObject* child : object.children()) {
        measure(*child, size);
    }
}

// The level scene, built once for every benchmark of the run; null when it cannot be registered.
engine::Engine* levelScene() {
    static const std::unique_ptr<engine::Engine> scene = [] {
        engine::setLogToStderr(false);
        engine::setPrefs(nullptr);
        auto made = std::make_unique<engine::Engine>();
        content::SceneOptions options;
        options.assetsFolder = content::assetsDirectory();
        const auto registered = content::registerLevelScene(*made, options);
        if (!registered) {
            return std::unique_ptr<engine::Engine>();
        }
        made->loadScene(registered.value->buildIndex);
        made->frame(1.0f / 60);
        return made;
    }();
    return scene.get();
}

template <typename... Types> void findEvery(benchmark::State& state) {
    const engine::Engine* scene = levelScene();
    if (scene == nullptr) {
        state.SkipWithError("the level scene cannot be registered");
        return;
    }
    int found = 0;
    for (auto _ : state) {
        found = (countEvery<Types>(*scene) + ...);
    }
    TreeSize size;
    for (const engine::SceneObject* root : scene->roots()) {
        measure(*root, size);
    }
    state.counters["found"] = found;
    state.counters["objects"] = size.objects;
    state.counters["components"] = size.components;
}

void BM_FindEveryMeshRenderer(benchmark::State& state) {
    findEvery<engine::MeshRenderer>(state);
}
BENCHMARK(BM_FindEveryMeshRenderer)->Unit(benchmark::kMicrosecond);

void BM_FindEveryRacer(benchmark::State& state) {
    findEvery<PlayerController>(state);
}
BENCHMARK(BM_FindEveryRacer)->Unit(benchmark::kMicrosecond);

// One frame's worth: both lookups.
void BM_FindMeshRenderersAndRacers(benchmark::State& state) {
    findEvery<engine::MeshRenderer, PlayerController>(state);
}
BENCHMARK(BM_FindMeshRenderersAndRacers)->Unit(benchmark::kMicrosecond);

} // namespace
