// The racer's climbing wall. The volume at the wall's foot stops the racer (speed 0, and its
// velocity zeroed unless it arrives climbing); from then on its movement points up, with gravity
// off only in WallClimbing mode, and it rises only through the climbing model's pull events (the
// character handle's Force and StopForce). A racer in another mode stays at the foot until it
// switches; its models have all been told to climb, so the climbing model climbs as soon as it
// is shown. The volume at the top hands over to the climb-over clip, which moves the model by
// root motion onto the wall; its last event, ResetClimb, brings the racer to where the model is.

#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/racer/player_controller.h"

namespace {

constexpr float kHoldSpeedAfter = 0.5f;    // real seconds: the timed change that keeps the speed at 0
constexpr float kStopVelocityAfter = 0.5f; // game seconds after the top volume
constexpr float kStraightenTime = 1.2f;    // the model's turn back to upright after the climb-over

} // namespace

void PlayerController::StartClimbing() {
    if (!IsPlayer()) {
        startRoutine(ChangePlayer(Mode::WallClimbing));
        if (IsClimbing) {
            return;
        }
    } else {
        if (ClimbClear) {
            return; // this racer has topped a wall and not changed mode since
        }
        if (CurrentMode == Mode::WallClimbing) {
            if (!IsClimbing) {
                ForwardSpeed = 0;
                IsClimbing = true;
                SetTrigger("IsClimbing");
                SetBool("StartClimbing", true);
                startRoutine(SetSpeed(0, kHoldSpeedAfter));
            }
            ModeError = false;
            return;
        }
        ModeError = true;
        if (IsClimbing) {
            return;
        }
    }
    // At the foot of the wall.
    IsClimbing = true;
    ForwardSpeed = 0;
    if (Rb) {
        Rb->setVelocity(engine::Vec3::zero());
    }
    SetTrigger("IsClimbing");
    SetBool("StartClimbing", true);
    startRoutine(SetSpeed(0, kHoldSpeedAfter));
}

void PlayerController::StopClimbing() {
    if (!IsClimbing) {
        return;
    }
    ClimbClear = true;
    SetRootMotion(true);
    SetBool("StartClimbing", false);
    IsClimbing = false;
    if (Rb) {
        Rb->setUseGravity(false);
        Rb->setKinematic(true);
    }
    startRoutine(StopVelocity());
}

engine::Routine PlayerController::StopVelocity() {
    co_await engine::gameSeconds(kStopVelocityAfter);
    if (Rb) {
        Rb->setVelocity(engine::Vec3::zero());
    }
}

void PlayerController::ResetClimb() {
    engine::AnimationController* shown = m_Animator.tryGet();
    if (shown == nullptr) {
        engine::logError("PlayerController on \"{}\": ResetClimb without a shown model", name());
        return;
    }
    engine::Transform& model = shown->transform();
    engine::Transform& self = transform();
    // The climb-over carried the model onto the wall: the racer follows it there (keeping its
    // lane), and the model comes back under the racer without moving on screen.
    const engine::Vec3 top = model.position();
    self.setPosition({self.position().x, top.y, top.z});
    model.setLocalPosition(engine::Vec3::zero());
    if (Rb) {
        Rb->setKinematic(false);
    }
    for (const auto& animator : Animators) {
        engine::AnimationController* other = animator.tryGet();
        if (other == nullptr || other == shown) {
            continue;
        }
        other->transform().setLocalPosition(engine::Vec3::zero());
        other->transform().setLocalRotation(engine::Quat::identity());
    }
    if (Rb) {
        Rb->setUseGravity(true);
    }
    engine::rotateTo(model.sceneObject(), engine::Vec3::zero(), {.time = kStraightenTime});
    SetRootMotion(false);
    ForwardSpeed = TuningSpeed(Mode::Normal);
}
