#pragma once
// A hurdle's volume, and the hurdle it owns. The Starting volume hands the racer this hurdle
// (StartHurdle), the Ending volume calls StopHurdle; it acts on entering only, whatever its role.
// Fall topples the hurdle: every piece turns physics-driven and is pushed along the world's
// forward axis, whichever way the hurdle faces. A fallen hurdle stays fallen.
//
//   auto& volume = object.addComponent<Hurdles>();
//   volume.HurdlePart = {hurdleBody};   // kinematic while the hurdle stands
//   volume.Fall();                      // the racer's hurdle fall calls this

#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "game/obstacles/obstacle_volume.h"

#include <vector>

class Hurdles : public engine::ComponentOf<Hurdles, ObstacleVolume> {
  public:
    std::vector<engine::Ref<engine::RigidBody>> HurdlePart;

    void SetTrigger(engine::Collider& other);
    // Each piece in order: physics-driven, then a velocity change of (0, 0, n) with its own
    // whole-number n drawn from 10 to 19, whatever its mass.
    void Fall();

    void onTriggerEnter(engine::Collider& other) override;
    static engine::MethodTable makeMethodTable();
};
