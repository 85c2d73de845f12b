/*
 * Spreads one set of fog parameters over the registered receivers, once per frame. Controllers
 * enter a registry when created and leave it when destroyed; the static functions act on the
 * oldest one still alive, so a later controller gains no receivers while an earlier one lives.
 * Both lists hold references that turn empty when their object dies, and such entries are dropped
 * as the lists are used.
 */
#include "engine/services/scene_fog_controller.h"

#include "engine/core/engine.h"
#include "engine/render/property_block.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {

void SceneFogRegistry::add(SceneFogController& controller) {
    controllers_.emplace_back(&controller);
}

void SceneFogRegistry::remove(SceneFogController& controller) {
    std::erase_if(controllers_,
                  [&](const Ref<SceneFogController>& ref) { return !ref || ref == &controller; });
}

SceneFogController* SceneFogRegistry::first() {
    // Dead entries go first so that the front is a live controller: with A and then B added, B is
    // returned once A is destroyed.
    std::erase_if(controllers_, [](const Ref<SceneFogController>& ref) { return !ref; });
    return controllers_.empty() ? nullptr : controllers_.front().tryGet();
}

SceneFogController* SceneFogController::find(Engine& engine) {
    SceneFogRegistry* registry = engine.findSystem<SceneFogRegistry>();
    return registry != nullptr ? registry->first() : nullptr;
}

bool SceneFogController::exists(Engine& engine) {
    const SceneFogController* controller = find(engine);
    // Only the oldest controller is asked: while it is disabled the answer is false, even if a
    // later one is enabled.
    return controller != nullptr && controller->isActiveAndEnabled();
}

void SceneFogController::registerReceiver(Engine& engine, FogReceiver& receiver) {
    SceneFogController* controller = find(engine);
    // Without a controller the request is not remembered, so a receiver has to register after one
    // was created.
    if (controller == nullptr || controller->isRegistered(receiver)) {
        return;
    }
    controller->receivers_.emplace_back(&receiver);
}

void SceneFogController::unregisterReceiver(Engine& engine, FogReceiver& receiver) {
    if (SceneFogController* controller = find(engine)) {
        std::erase_if(controller->receivers_, [&](const Ref<FogReceiver>& ref) { return ref == &receiver; });
    }
}

bool SceneFogController::isRegistered(const FogReceiver& receiver) const {
    return std::any_of(receivers_.begin(), receivers_.end(),
                       [&](const Ref<FogReceiver>& ref) { return ref.tryGet() == &receiver; });
}

int SceneFogController::receiverCount() const {
    // Counts live references rather than the list's size: with three registered and one just
    // destroyed this gives 2, though the list holds three entries until the next frame.
    return static_cast<int>(std::count_if(receivers_.begin(), receivers_.end(),
                                          [](const Ref<FogReceiver>& ref) { return ref.alive(); }));
}

void SceneFogController::onCreate() {
    engine().system<SceneFogRegistry>().add(*this);
}

void SceneFogController::onDestroy() {
    if (SceneFogRegistry* registry = engine().findSystem<SceneFogRegistry>()) {
        registry->remove(*this);
    }
}

void SceneFogController::onFrame() {
    // Receivers destroyed since the last frame have turned empty; drop them.
    std::erase_if(receivers_, [](const Ref<FogReceiver>& ref) { return !ref; });
    for (const Ref<FogReceiver>& ref : receivers_) {
        FogReceiver& receiver = *ref;
        // A disabled receiver has removed its overrides and must stay without them.
        if (!receiver.isActiveAndEnabled() || !receiver.takesSceneFog()) {
            continue;
        }
        Renderer* renderer = receiver.fogRenderer();
        PropertyBlock* block = receiver.fogPropertyBlock();
        if (renderer == nullptr || block == nullptr) {
            continue;
        }
        renderer->getPropertyBlock(*block); // keep what others wrote
        // Written between the read and the set, so that the scene's values replace the fog values
        // just read.
        parameters.writeTo(*block);
        renderer->setPropertyBlock(*block);
    }
}

} // namespace engine
