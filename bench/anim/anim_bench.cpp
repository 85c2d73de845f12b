// Frames of animated runners as a race has them: each racer carries the six mode models, shows
// one, and moves every frame, so that its bones' world poses are composed again for the physics
// step that tracks their motion. Figures are per frame; divide by the runners for one skeleton.

#include "content/characters/runner_model.h"
#include "content/level/assets_folder.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Racers {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<engine::SceneObject*> roots;
};

// `runners` racers in a row, each showing its Normal model; `running` sets them running.
Racers buildRacers(int runners, bool running) {
    engine::setLogToStderr(false);
    Racers made;
    const std::string animation = content::assetsDirectory() + "/animation";
    for (int r = 0; r < runners; ++r) {
        engine::SceneObject& racer = made.engine->createObject("Racer");
        racer.transform().setLocalPosition({static_cast<float>(r) * 2, 0, 0});
        auto models = content::buildRunnerModels(*made.engine, racer, engine::Color::white(), animation);
        if (!models) {
            return Racers{};
        }
        for (const content::RunnerModel& model : *models.value) {
            engine::AnimationController* controller = model.controller.tryGet();
            controller->setLoopPhase(0.2 * r);
            controller->setFloat("IsRunning", running ? 1.0f : 0.0f);
            model.object.tryGet()->setActive(model.mode == Mode::Normal);
        }
        made.roots.push_back(&racer);
    }
    made.engine->runFrames(30, 1.0f / 60); // past the fade into the running state
    return made;
}

void RunnersFrame(benchmark::State& state) {
    Racers racers = buildRacers(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!racers.engine) {
        state.SkipWithError("the runner models cannot be built");
        return;
    }
    for (auto _ : state) {
        for (engine::SceneObject* root : racers.roots) {
            root->transform().translate({0, 0, 0.15f});
        }
        racers.engine->frame(1.0f / 60);
    }
    state.counters["ns_per_runner"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(racers.roots.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RunnersFrame)
    ->ArgNames({"runners", "running"})
    ->Args({5, 1})
    ->Args({5, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
