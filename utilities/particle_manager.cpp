/*
 * Turns an enumeration value into a copy of a confetti template. The inherited creation step runs
 * OnAwake, which fills the template list; SpawnConfetti then uses the enumerator's number as the
 * list index, so load order must match the enumeration. A request made before that load meets an
 * empty list, logs an error and returns an empty handle.
 */
#include "utilities/particle_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <string>

namespace ORLAMO {

const char* particleTypeName(ParticleType type) {
    switch (type) {
    case ParticleType::ConfettiBlastRainbow:
        return "ConfettiBlastRainbow";
    case ParticleType::ConfettiDirectionalRainbow:
        return "ConfettiDirectionalRainbow";
    case ParticleType::ConfettiShowerRainbow:
        return "ConfettiShowerRainbow";
    }
    // Reached by a value cast from outside the enumeration; SpawnConfetti then logs its number, so
    // 7 appears as "7".
    return nullptr;
}

void ParticleManager::OnAwake() {
    Singleton::OnAwake();
    _allConfetti = engine().loadTemplates(kFolder);
}

engine::Ref<engine::ParticleSystem>
ParticleManager::SpawnConfetti(ParticleType particleType, engine::Vec3 position, engine::Quat rotation) {
    const int index = static_cast<int>(particleType);
    const char* name = particleTypeName(particleType);
    const std::string shown = name != nullptr ? name : std::to_string(index);
    // With three templates, 0 to 2 pass. Negatives must stop here, since the cast to size_t below
    // would make -1 a huge index.
    if (index < 0 || index >= static_cast<int>(_allConfetti.size())) {
        // A folder with fewer templates than types: the same report as an empty slot rather than
        // a read past the end of the list.
        engine::logError("The Particle {} Prefab is not found. Please import the correct package.", shown);
        return {};
    }
    engine::SceneObject* original = _allConfetti[static_cast<size_t>(index)].tryGet();
    if (original == nullptr) {
        engine::logError("The Particle {} Prefab is not found. Please import the correct package.", shown);
        return {};
    }
    engine::SceneObject& copy = engine().clone(*original, position, rotation);
    engine::ParticleSystem* system = copy.getComponent<engine::ParticleSystem>();
    if (system == nullptr) {
        engine::logError("The confetti template \"{}\" has no particle system on its root", original->name());
    }
    return system;
}

} // namespace ORLAMO
