#pragma once
// The confetti spawner: loads the confetti effect templates of the resource folder "Confettis"
// once, when it is created, and copies one of them to a given place on request.
//
//   ORLAMO::ParticleManager::Instance()->SpawnConfetti(ORLAMO::ParticleType::ConfettiBlastRainbow,
//                                                      position, engine::Quat::identity());
//
// The folder holds one template per ParticleType, in the enumeration's order, each with a
// particle system on its root. A copy plays as its particle system is set up; the manager never
// starts, stops or destroys it.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "utilities/singleton.h"

#include <vector>

namespace ORLAMO {

enum class ParticleType {
    ConfettiBlastRainbow = 0,
    ConfettiDirectionalRainbow = 1,
    ConfettiShowerRainbow = 2
};

// "ConfettiBlastRainbow" ...; the number for a value outside the enumeration.
const char* particleTypeName(ParticleType type);

class ParticleManager : public Singleton<ParticleManager> {
  public:
    static constexpr const char* kFolder = "Confettis";

    std::vector<engine::Ref<engine::SceneObject>> _allConfetti; // indexed by ParticleType

    // A copy of the template of `particleType` at the place, with no parent; nothing (after an
    // error in the log) when there is no such template.
    engine::Ref<engine::ParticleSystem> SpawnConfetti(ParticleType particleType, engine::Vec3 position,
                                                      engine::Quat rotation);

  protected:
    void OnAwake() override;
};

} // namespace ORLAMO
