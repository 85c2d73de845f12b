// The racer's hurdles. In HurdleJump mode the start volume plays the jump, mirrored one time in
// two, at 15, and the jump clip's take-off speeds the racer up to 25. In any other mode the racer
// hits the hurdle: it is thrown at 0.2 s (unless it switched in time), the hurdle topples at
// 0.25 s whatever happens, and 2 s after the throw the racer gets up in HurdleJump mode one unit
// further on. Every racer leaves through the end volume at 15 with its models straight.

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "game/obstacles/hurdles.h"
#include "game/racer/player_controller.h"

namespace {

constexpr float kJumpStartSpeed = 15;
constexpr float kTakeOffSpeed = 25;
constexpr float kLeavingSpeed = 15;
constexpr float kGetUpSpeed = 15;

constexpr float kThrowAfter = 0.2f;   // game seconds from the start volume
constexpr float kToppleAfter = 0.25f; // game seconds from the start volume
constexpr float kGetUpAfter = 2;      // game seconds from the throw
constexpr float kThrowForce = 10;
constexpr float kGetUpAhead = 1; // along the world's forward axis

} // namespace

void PlayerController::StartHurdle(engine::Ref<Hurdles> CurrentHurdle) {
    if (CurrentMode == Mode::HurdleJump) {
        SetBool("Mirror", engine().random().range(0, 2) == 0);
        PlayerSound(SoundCall::Play, "HurdleJump");
        ModeError = false;
        SetTrigger("StartHurdle");
        ForwardSpeed = kJumpStartSpeed;
        return;
    }
    startRoutine(FallHurdle(std::move(CurrentHurdle)));
    callLater("HurdleFall", kThrowAfter);
    ModeError = true;
}

engine::Routine PlayerController::FallHurdle(engine::Ref<Hurdles> Current) {
    co_await engine::gameSeconds(kToppleAfter);
    if (Hurdles* hurdle = Current.tryGet()) {
        hurdle->Fall();
    }
}

void PlayerController::HurdleJump() {
    ForwardSpeed = kTakeOffSpeed;
}

void PlayerController::HurdleFall() {
    ActiveRD* rd = RD.tryGet();
    if (CurrentMode == Mode::HurdleJump || rd == nullptr || rd->State != ActiveState::IsAnimated) {
        return;
    }
    PlayerSound(SoundCall::Play, "AnimalHit");
    ForwardSpeed = 0;
    rd->RagdollIn(transform().forward(), kThrowForce);
    callLater("ResetHurdle", kGetUpAfter);
}

void PlayerController::ResetHurdle() {
    if (CharacterParticle) {
        CharacterParticle->play();
    }
    if (ActiveRD* rd = RD.tryGet()) {
        rd->RagdollOut();
    }
    // Set directly: no change effects, no tutorial close, no refusal window.
    CurrentMode = Mode::HurdleJump;
    ForwardSpeed = kGetUpSpeed;
    transform().setPosition(transform().position() + engine::Vec3{0, 0, kGetUpAhead});
}

void PlayerController::StopHurdle() {
    SetRootMotion(false);
    SetBool("Mirror", false);
    ModeError = false;
    ForwardSpeed = kLeavingSpeed;
    // The jump may have moved or turned a model: all of them go back straight under the racer.
    for (const auto& animator : Animators) {
        if (engine::AnimationController* controller = animator.tryGet()) {
            controller->transform().setLocalPosition(engine::Vec3::zero());
            controller->transform().setLocalRotation(engine::Quat::identity());
        }
    }
    if (Rb) {
        Rb->setUseGravity(true);
    }
}
