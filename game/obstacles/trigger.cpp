/*
 * The two paths are independent: SetPropertise writes into the racer held by _Player, while
 * entering just raises a flag and does not store the racer that came in.
 */
#include "game/obstacles/trigger.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/obstacles/obstacle_volume.h"

void Trigger::SetPropertise() {
    // Tested first, so a volume of another mode logs nothing about a missing _Player.
    if (SetState != Mode::Skateboard) {
        return;
    }
    PlayerController* racer = _Player.tryGet();
    if (racer == nullptr) {
        engine::logError("Trigger on \"{}\": no _Player is set", name());
        return;
    }
    racer->TargetPos = TargetPos;
    racer->TargetRot = TargetRot;
}

void Trigger::onTriggerEnter(engine::Collider& other) {
    if (!IsInvoke && racerOn(other) != nullptr) {
        IsInvoke = true;
    }
}

engine::MethodTable Trigger::makeMethodTable() {
    return engine::MethodTable().add("SetPropertise", &Trigger::SetPropertise);
}
