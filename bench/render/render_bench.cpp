// Frames per second of the program's test scene and of the level scene: one engine frame plus its
// full rendering, into an off-screen target of the benchmarked size. The level scene plays a race
// as the program does with --autoplay (in-memory store, the autopilot pressing the right modes).
// Needs a display; run it from the optimised build under Xvfb (Mesa's software GL):
//   cmake --preset release && cmake --build --preset release --target bench_render
//   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build/release/bench/render/bench_render
#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "app/test_scene.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/display.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/shader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

engine::platform::Display* sharedWindow(std::string& error) {
    static std::unique_ptr<engine::platform::Display> window = [&error] {
        engine::platform::DisplaySettings settings;
        settings.vsync = false;
        settings.visible = false;
        return engine::platform::openDisplay(settings, error);
    }();
    return window.get();
}

// Loads a scene into the engine; false when it cannot be.
using SceneLoader = std::function<bool(engine::Engine&)>;

// Frames of the scene that `load` builds, each drawn into an off-screen target of the state's
// size (range 0 × range 1).
void measureFrames(benchmark::State& state, const SceneLoader& load) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::string error;
    engine::platform::Display* window = sharedWindow(error);
    if (window == nullptr) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::setLogToStderr(false);
    engine::gl::GlRenderer renderer;
    if (!renderer.ready()) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }

    // An off-screen target of the benchmarked size, so the size does not depend on the screen.
    const engine::gl::OffscreenTarget target = engine::gl::makeOffscreenTarget(width, height);
    if (!target.complete) {
        state.SkipWithError("off-screen target incomplete");
        return;
    }

    engine::Engine engine;
    if (!load(engine)) {
        state.SkipWithError("the scene cannot be loaded");
        return;
    }
    engine.system<engine::UiSystem>().setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    const engine::platform::PixelSize size{width, height};
    // Warm the caches (meshes, textures, font atlases) outside the timing.
    for (int i = 0; i < 10; ++i) {
        engine.frame(1.0f / 60);
        renderer.render(engine, size, size, target.framebuffer.get());
    }
    glFinish();
    for (auto _ : state) {
        engine.frame(1.0f / 60);
        renderer.render(engine, size, size, target.framebuffer.get());
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = renderer.stats().meshes;
    state.counters["particles"] = renderer.stats().particles;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void BM_TestSceneFrame(benchmark::State& state) {
    measureFrames(state, [](engine::Engine& engine) {
        engine.registerScene(0, "TestScene", [](engine::Engine& e) { modedash::buildTestScene(e); });
        engine.loadScene(0);
        return true;
    });
}
BENCHMARK(BM_TestSceneFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LevelSceneFrame(benchmark::State& state) {
    std::ostringstream summaries; // the race lines, kept out of the benchmark's output
    measureFrames(state, [&summaries](engine::Engine& engine) {
        engine::setPrefs(nullptr);
        content::SceneOptions options;
        options.assetsFolder = content::assetsDirectory();
        const auto registered = content::registerLevelScene(engine, options);
        if (!registered) {
            return false;
        }
        engine.loadScene(registered.value->buildIndex);
        engine::SceneObject& player = engine.createObject("Autopilot");
        player.addComponent<modedash::Autopilot>();
        player.addComponent<modedash::RaceReporter>().setOutput(summaries);
        engine.keepAcrossLoads(player);
        return true;
    });
}
BENCHMARK(BM_LevelSceneFrame)->Args({540, 960})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
