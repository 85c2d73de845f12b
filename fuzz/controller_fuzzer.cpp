// The animation controller file reader, and playback of whatever it accepts: a controller on a
// small rig is driven through every state and through frames long and short, with its float
// parameters swept, so that sampling, blending, transitions and events meet every file.
#include "engine/anim/animation_controller.h"
#include "engine/anim/controller_file.h"
#include "engine/core/engine.h"
#include "fuzz/fuzz_checks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quietLog();
    return 0;
}

namespace {

// Whatever a clip event calls by name lands on no operation: the call logs and is skipped.
void play(const std::shared_ptr<const engine::ControllerData>& shared) {
    const engine::ControllerData& data = *shared;
    engine::Engine engine;
    engine::SceneObject& model = engine.createObject("Model");
    engine::SceneObject& hips = engine.createObject("Hips", &model);
    engine.createObject("Spine", &hips);
    engine.createObject("LeftUpperLeg", &hips);
    auto& controller = model.addComponent<engine::AnimationController>();
    controller.setController(shared);
    controller.setApplyRootMotion(true);

    const float steps[] = {1.0f / 60, 0.25f, 1.0f / 60, 2.0f};
    for (const engine::AnimationState& state : data.states) {
        controller.playState(state.name);
        for (const engine::AnimationParameter& parameter : data.parameters) {
            switch (parameter.type) {
            case engine::AnimationParameterType::Float:
                controller.setFloat(parameter.name, parameter.defaultValue + 0.75f);
                break;
            case engine::AnimationParameterType::Bool:
                controller.setBool(parameter.name, !controller.getBool(parameter.name));
                break;
            case engine::AnimationParameterType::Trigger:
                controller.setTrigger(parameter.name);
                break;
            }
        }
        for (float step : steps) {
            engine.frame(step);
        }
        const engine::Vec3 position = model.transform().localPosition();
        fuzzcheck::check(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z),
                         "root motion stays finite", state.name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ControllerLoad loaded = engine::parseControllerText(text, "controller.json");
    if (!loaded) {
        fuzzcheck::checkErrorNamesAField(loaded.error, "controller.json");
        return 0;
    }
    play(loaded.data);
    return 0;
}
