// One frame over many components with per-frame work, and the cost of due deferred calls.
// Figures are reported per call: divide the frame time by the number of calls it made.

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <benchmark/benchmark.h>

namespace {

class Mover : public engine::ComponentOf<Mover> {
  public:
    float speed = 1.0f;
    float travelled = 0.0f;
    void onFrame() override { travelled += speed * 0.016f; }
};

class Caller : public engine::ComponentOf<Caller> {
  public:
    int calls = 0;
    bool reschedule = true;
    void Tick() {
        ++calls;
        if (reschedule) {
            callLater("Tick", 0.0f); // due again next frame: the pending count stays the same
        }
    }
    static engine::MethodTable makeMethodTable() { return engine::MethodTable().add("Tick", &Caller::Tick); }
};

void FrameOverComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    for (int i = 0; i < count; ++i) {
        engine.createObject("mover").addComponent<Mover>();
    }
    engine.setFixedStep(0);
    engine.frame(0.016f);
    for (auto _ : state) {
        engine.frame(0.016f);
    }
    state.counters["ns_per_component_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOverComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Due calls only: each iteration schedules 1,000 calls outside the timed part, then runs the frame
// in which they all fall due.
void DueDeferredCalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    std::vector<Caller*> callers;
    for (int i = 0; i < count; ++i) {
        callers.push_back(&engine.createObject("caller").addComponent<Caller>());
        callers.back()->reschedule = false;
    }
    engine.setFixedStep(0);
    engine.frame(0.016f);
    for (auto _ : state) {
        state.PauseTiming();
        for (Caller* caller : callers) {
            caller->callLater("Tick", 0.0f);
        }
        state.ResumeTiming();
        engine.frame(0.016f);
    }
    state.counters["ns_per_due_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DueDeferredCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Scheduling by name: the name lookup and the queue insertion.
void ScheduleDeferredCall(benchmark::State& state) {
    engine::Engine engine;
    auto& caller = engine.createObject("caller").addComponent<Caller>();
    int pending = 0;
    for (auto _ : state) {
        caller.callLater("Tick", 1.0f);
        if (++pending == 1000) {
            pending = 0;
            state.PauseTiming();
            caller.cancelAllCalls();
            engine.setFixedStep(0);
            engine.frame(2.0f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ScheduleDeferredCall);

// The combination the engine must carry: 10,000 per-frame components and 1,000 calls due each frame.
void FrameWithComponentsAndCalls(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 10000; ++i) {
        engine.createObject("mover").addComponent<Mover>();
    }
    for (int i = 0; i < 1000; ++i) {
        engine.createObject("caller").addComponent<Caller>().callLater("Tick", 0.0f);
    }
    engine.setFixedStep(0);
    engine.frame(0.016f);
    for (auto _ : state) {
        engine.frame(0.016f);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 11000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithComponentsAndCalls)->Unit(benchmark::kMicrosecond);

} // namespace
