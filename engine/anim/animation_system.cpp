#include "engine/anim/animation_system.h"

#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {}

void AnimationSystem::add(AnimationController& controller) {
    controllers_.emplace_back(&controller);
}

void AnimationSystem::remove(AnimationController& controller) {
    // Only emptied here: a controller may go while the phase walks the list; the phase sweeps.
    for (Ref<AnimationController>& entry : controllers_) {
        if (entry.tryGet() == &controller) {
            entry.reset();
        }
    }
}

int AnimationSystem::controllerCount() const {
    return static_cast<int>(
        std::count_if(controllers_.begin(), controllers_.end(),
                      [](const Ref<AnimationController>& entry) { return entry.alive(); }));
}

ControllerLoad AnimationSystem::load(const std::string& path) {
    if (auto found = files_.find(path); found != files_.end()) {
        return ControllerLoad{found->second, {}};
    }
    ControllerLoad loaded = loadControllerFile(path);
    if (loaded) {
        files_.emplace(path, loaded.data);
    }
    return loaded;
}

void AnimationSystem::onAnimationPhase() {
    const float deltaTime = engine_.time().deltaTime;
    // Clip events may create controllers (appended, evaluated from the next frame) or destroy
    // them (their handles turn empty), so walk by index over the controllers known at the start.
    const size_t count = controllers_.size();
    for (size_t i = 0; i < count && i < controllers_.size(); ++i) {
        AnimationController* controller = controllers_[i].tryGet();
        if (controller != nullptr && controller->isActiveAndEnabled()) {
            controller->evaluate(deltaTime);
        }
    }
    std::erase_if(controllers_, [](const Ref<AnimationController>& entry) { return !entry.alive(); });
}

} // namespace engine
