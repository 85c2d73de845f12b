/*
 * Provides a component that turns the hooks and named calls it receives into "label.what" strings,
 * and helpers to attach it and to count entries. Its overrides and operations go through note,
 * which drops the entry while no journal is set. The journal belongs to the test and is held as a
 * plain pointer.
 */
#pragma once
// Test components that record what the engine did to them.

#include "engine/core/engine.h"

#include <string>
#include <vector>

namespace enginetest {

using Journal = std::vector<std::string>;

// Writes "<name>.<hook>" into a shared journal for every hook it gets.
class Recorder : public engine::ComponentOf<Recorder> {
  public:
    Journal* journal = nullptr;
    std::string label = "r";

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onPhysicsStep() override { note("physics"); }
    void onDestroy() override { note("destroy"); }
    void onQuit() override { note("quit"); }

    void Ping() { note("Ping"); }
    void Count(int value) { note("Count" + std::to_string(value)); }
    // Tenfold and cut to a whole number to keep the text exact: 0.5 gives Scale5, 2 gives Scale20.
    void Scale(float value) { note("Scale" + std::to_string(static_cast<int>(value * 10))); }
    void Pair(const engine::ValueList& values) { note("Pair" + std::to_string(values.size())); }
    engine::Routine Waits(float seconds) {
        note("waits-start");
        co_await engine::gameSeconds(seconds);
        note("waits-end");
    }

    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable()
            .add("Ping", &Recorder::Ping)
            .add("Count", &Recorder::Count)
            .add("Scale", &Recorder::Scale)
            .add("Pair", &Recorder::Pair)
            .add("Waits", &Recorder::Waits);
    }

    void note(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(label + "." + what);
        }
    }
};

inline Recorder& addRecorder(engine::SceneObject& object, Journal& journal, std::string label) {
    // Without the batch, an active object's hooks would run inside addComponent, before journal
    // and label are set, and be lost. They run when the batch closes on return.
    engine::Engine::CreationBatch batch(object.engine());
    auto& recorder = object.addComponent<Recorder>();
    recorder.journal = &journal;
    recorder.label = std::move(label);
    return recorder;
}

// Counts whole-string matches, so "a.frame" does not count "aa.frame".
inline int countOf(const Journal& journal, const std::string& entry) {
    int n = 0;
    for (const auto& line : journal) {
        n += line == entry ? 1 : 0;
    }
    return n;
}

} // namespace enginetest
