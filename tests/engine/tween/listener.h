#pragma once
// A component that records the tween callbacks it receives.

#include "engine/core/engine.h"

#include <string>
#include <vector>

namespace tweentest {

class Listener : public engine::ComponentOf<Listener> {
  public:
    std::vector<std::string> calls; // operation names, in order
    std::vector<float> floats;
    std::vector<engine::Vec3> vectors;
    std::vector<engine::Color> colours;
    std::vector<int> arguments;

    void Started(int argument) {
        calls.push_back("Started");
        arguments.push_back(argument);
    }
    void Done() { calls.push_back("Done"); }
    void OnFloat(float value) {
        calls.push_back("OnFloat");
        floats.push_back(value);
    }
    void OnVector(engine::Vec3 value) {
        calls.push_back("OnVector");
        vectors.push_back(value);
    }
    void OnColour(engine::Color value) {
        calls.push_back("OnColour");
        colours.push_back(value);
    }

    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable()
            .add("Started", &Listener::Started)
            .add("Done", &Listener::Done)
            .add("OnFloat", &Listener::OnFloat)
            .add("OnVector", &Listener::OnVector)
            .add("OnColour", &Listener::OnColour);
    }

    int count(const std::string& name) const {
        int n = 0;
        for (const auto& call : calls) {
            n += call == name ? 1 : 0;
        }
        return n;
    }
};

} // namespace tweentest
