// Frames per second of the program's test scene, and frames per second and draw calls a frame of
// whole races of levels 1 and 10: one engine frame plus its full rendering each, into an
// off-screen target of the benchmarked size (540 x 960 for the races). The races play as the
// program does with --autoplay (in-memory store, the autopilot pressing the right modes).
// Needs a display; run it from the optimised build under Xvfb (Mesa's software GL):
//   cmake --preset release && cmake --build --preset release --target bench_render
//   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build/release/bench/render/bench_render
#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "app/test_scene.h"
#include "bench/software_gl_main.h"
#include "content/course/course_scenery.h"
#include "content/course/course_splashes.h"
#include "content/scene/developer_overlay.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/display.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/shader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"
#include "game/obstacles/splash.h"
#include "game/obstacles/vision_cones.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// Runs `draw` with a renderer and an off-screen target of the given size in the shared window's GL
// context, so the size does not depend on the screen; skips the benchmark when any of them cannot
// be made.
using OffscreenDraw = std::function<void(engine::gl::GlRenderer&, const engine::gl::OffscreenTarget&)>;
void drawOffscreen(benchmark::State& state, int width, int height, const OffscreenDraw& draw) {
    std::string error;
    if (sharedWindow(error) == nullptr) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::setLogToStderr(false);
    engine::gl::GlRenderer renderer;
    if (!renderer.ready()) {
        state.SkipWithError(renderer.error().c_str());
    } else if (const engine::gl::OffscreenTarget target = engine::gl::makeOffscreenTarget(width, height);
               !target.complete) {
        state.SkipWithError("off-screen target incomplete");
    } else {
        draw(renderer, target);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine::setLogToStderr(true);
}

// Loads a scene into the engine; false when it cannot be.
using SceneLoader = std::function<bool(engine::Engine&)>;

// Frames of the scene that `load` builds, each drawn into an off-screen target of the state's
// size (range 0 × range 1).
void measureFrames(benchmark::State& state, const SceneLoader& load, engine::gl::GlRenderer& renderer,
                   const engine::gl::OffscreenTarget& target) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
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
    state.counters["draws"] = renderer.stats().drawCalls;
    state.counters["particles"] = renderer.stats().particles;
}

void BM_TestSceneFrame(benchmark::State& state) {
    const SceneLoader testScene = [](engine::Engine& engine) {
        engine.registerScene(0, "TestScene", [](engine::Engine& e) { modedash::buildTestScene(e); });
        engine.loadScene(0);
        return true;
    };
    drawOffscreen(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  [&](engine::gl::GlRenderer& renderer, const engine::gl::OffscreenTarget& target) {
                      measureFrames(state, testScene, renderer, target);
                  });
}
BENCHMARK(BM_TestSceneFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The level scene's own effects: the far hills in their fog, the splash decals on the water and
// the computer runners' vision cones. Off: the hills and splashes are hidden and the cones stop
// looking. On: every splash of the course is set up (so its decal is drawn from the start) and
// developer mode shows its overlay and draws the cones.
void setEffects(engine::Engine& engine, bool on) {
    engine.frame(1.0f / 60); // the scene's components are created and the level chosen
    for (engine::SceneObject* root : engine.roots()) {
        if (root->name() != content::scene_names::kCourses) {
            continue;
        }
        for (engine::SceneObject* course : root->children()) {
            if (engine::SceneObject* scenery = course->findChild(content::kSceneryGroup)) {
                scenery->setActive(on);
            }
        }
    }
    for (Splash* splash : engine.each<Splash>().toVector()) {
        if (on) {
            splash->getComponent<content::SplashOnEntry>()->Done = true;
            splash->GetStart();
        } else {
            splash->sceneObject().setActive(false);
        }
    }
    for (FieldOfView* cone : engine.each<FieldOfView>().toVector()) {
        cone->setEnabled(on);
    }
    if (auto* overlay = engine.first<content::DeveloperOverlay>(); overlay != nullptr && on) {
        overlay->OnSwitchedDevMode(true);
        overlay->ToggleCones();
    }
}

// The frame times and draw calls of one whole race of a level (0-based), as the program plays it
// with --autoplay --seed 1: every frame of the race (start tap to the result) simulated and drawn.
// The race's medians say what a player sees most of the time; the slowest frame and the most
// draws show the worst moment.
// range(0) 0 plays it without the level scene's effects, 1 with them all on (setEffects).
constexpr int kRaceWidth = 540;
constexpr int kRaceHeight = 960;

void raceLevel(benchmark::State& state, int level, engine::gl::GlRenderer& renderer,
               const engine::gl::OffscreenTarget& target) {
    const bool effects = state.range(0) != 0;
    const engine::platform::PixelSize size{kRaceWidth, kRaceHeight};
    std::vector<double> frameSeconds;
    std::vector<int> drawCalls;
    for (auto _ : state) {
        engine::setPrefs(nullptr);
        engine::Engine engine;
        engine.random().seed(1);
        content::SceneOptions options;
        options.assetsFolder = content::assetsDirectory();
        options.fixedLevel = level;
        const auto registered = content::registerLevelScene(engine, options);
        if (!registered) {
            state.SkipWithError("the level scene cannot be registered");
            break;
        }
        engine.loadScene(registered.value->buildIndex);
        engine::SceneObject& player = engine.createObject("Autopilot");
        player.addComponent<modedash::Autopilot>();
        auto& reporter = player.addComponent<modedash::RaceReporter>();
        std::ostringstream summaries; // the race line, kept out of the benchmark's output
        reporter.setOutput(summaries);
        engine.keepAcrossLoads(player);
        setEffects(engine, effects);
        engine.system<engine::UiSystem>().setScreenSize(
            {static_cast<float>(kRaceWidth), static_cast<float>(kRaceHeight)});

        double raceSeconds = 0;
        // A race that never ends (a fault) is cut off after ten minutes of game time.
        while (reporter.finishedRaces() == 0 && engine.time().gameTime < 600) {
            const auto start = std::chrono::steady_clock::now();
            engine.frame(1.0f / 60);
            renderer.render(engine, size, size, target.framebuffer.get());
            glFinish();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            raceSeconds += seconds;
            frameSeconds.push_back(seconds);
            drawCalls.push_back(renderer.stats().drawCalls);
        }
        if (reporter.finishedRaces() == 0) {
            state.SkipWithError("the race did not finish");
            break;
        }
        state.SetIterationTime(raceSeconds);
    }
    if (frameSeconds.empty()) {
        return;
    }
    const auto median = [](auto values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["frames"] = static_cast<double>(frameSeconds.size());
    state.counters["fps_median"] = 1.0 / median(frameSeconds);
    state.counters["fps_slowest"] = 1.0 / *std::max_element(frameSeconds.begin(), frameSeconds.end());
    state.counters["draws_median"] = median(drawCalls);
    state.counters["draws_most"] = *std::max_element(drawCalls.begin(), drawCalls.end());
    // What the race left on the GPU: the textures and meshes drawn (uploaded on first use) and the
    // text atlases kept.
    const engine::gl::GpuMemory memory = renderer.gpuMemory();
    constexpr double kMegabyte = 1024.0 * 1024.0;
    state.counters["textures"] = static_cast<double>(memory.textures);
    state.counters["texture_mb"] = static_cast<double>(memory.textureBytes) / kMegabyte;
    state.counters["mesh_mb"] = static_cast<double>(memory.meshBytes) / kMegabyte;
    state.counters["font_mb"] = static_cast<double>(memory.fontBytes) / kMegabyte;
    state.counters["ui_atlas_mb"] = static_cast<double>(memory.pictureAtlasBytes) / kMegabyte;
}

void raceLevel(benchmark::State& state, int level) {
    drawOffscreen(state, kRaceWidth, kRaceHeight,
                  [&](engine::gl::GlRenderer& renderer, const engine::gl::OffscreenTarget& target) {
                      raceLevel(state, level, renderer, target);
                  });
}

void BM_LevelOneRace(benchmark::State& state) {
    raceLevel(state, 0);
}
BENCHMARK(BM_LevelOneRace)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LevelTenRace(benchmark::State& state) {
    raceLevel(state, 9);
}
BENCHMARK(BM_LevelTenRace)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runSoftwareGlBenchmarks(argc, argv);
}
