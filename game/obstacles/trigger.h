#pragma once
// A marker volume. It notes the first racer that enters it (IsInvoke; nothing resets it or reads
// it), and SetPropertise, for scene event bindings, hands a Skateboard zone's target rotation
// and position to its racer, which keeps them.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/shared/modes.h"

namespace engine {
class Collider;
}
class PlayerController;

class Trigger : public engine::ComponentOf<Trigger> {
  public:
    bool IsInvoke = false;
    Mode SetState = Mode::Normal;
    engine::Ref<PlayerController> _Player;
    engine::Vec3 TargetRot;
    engine::Vec3 TargetPos;

    // With SetState Skateboard: copies TargetPos and TargetRot into _Player's; otherwise nothing.
    void SetPropertise();

    void onTriggerEnter(engine::Collider& other) override;
    static engine::MethodTable makeMethodTable();
};

// PlayerController completes here so that copies of a Trigger can copy their Ref<PlayerController>.
#include "game/racer/player_controller.h"
