// The racer's skateboard section: the run from the start volume over the ramp, the jump and the
// landing, and the fall of a racer that is not on its board, with its recovery at the section's
// target point two seconds later.
//
// A run: StartSkating (2.5, then 15 after 2 s of real time) -> CheckSkating at every physics step
// in the middle volume (25; a computer runner 20) -> the rig's jump (Jump, and DownForce with 35
// 0.25 s later) -> StopSkating (12.5) -> SlowSpeed pushes down every 0.025 s until the rig's
// end-of-landing event clears IsStopSkating, or at the latest kLandingLimit after StopSkating.
//
// The run ends at 12.5: neither the run's timed 15 nor a jump's down-force that comes after the
// end volume (a short run, a late jump) raises the speed any more, and the landing push can neither go on for
// ever (a model hidden in mid-landing never raises the end-of-landing event) nor drive the racer through the
// track.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/racer/player_controller.h"

#include <optional>

namespace {

// Speeds of a skate run, world units per second at full throttle.
constexpr float kRunStartSpeed = 2.5f;
constexpr float kRunSpeed = 15;
constexpr float kRunSpeedAfter = 2; // real seconds until kRunSpeed
constexpr float kPlayerRampSpeed = 25;
constexpr float kComputerRampSpeed = 20;
constexpr float kJumpSpeed = 35;
constexpr float kLandingSpeed = 12.5f;
constexpr float kRecoverySpeed = 12.5f;

constexpr float kFallDelay = 0.02f;
constexpr float kRecoveryDelay = 2;
constexpr float kSettleDelay = 1;
constexpr float kSlowSpeedFirst = 0.1f;
constexpr float kSlowSpeedRepeat = 0.025f;
constexpr float kLandingPush = 1500;
// The landing clip lasts 0.6 s; a landing whose end-of-landing event has not come by this many
// game seconds after StopSkating ends here.
constexpr float kLandingLimit = 1.0f;
// The fastest the landing push lets a racer drop, units a second: at 50 physics steps a second
// it moves 0.3 units a step, less than the track's thickness, so the track always catches it.
constexpr float kLandingDropLimit = 15;
constexpr float kRandomChangeMin =
    1; // seconds from a computer runner's skate start to its random mode change
constexpr float kRandomChangeMax = 2;

constexpr float kJumpLift = 2.5f; // velocity change along world up
constexpr float kJumpPitch = 6;   // degrees about the racer's x axis
constexpr float kThrowForce = 25;

} // namespace

void PlayerController::StartSkating(engine::Transform& Target) {
    if (engine::Transform* area = TargetArea.tryGet()) {
        area->setPosition(Target.position());
    } else {
        engine::logError("PlayerController on \"{}\": no TargetArea to move to the skateboard target",
                         name());
    }
    if (CurrentMode != Mode::Skateboard) {
        callLater("Fall", kFallDelay);
        if (IsPlayer()) {
            ModeError = false;
        }
        return;
    }
    if (IsSkating) {
        return;
    }
    if (!IsPlayer() && !DontFallAgain && !FallAI) {
        FallAI = true;
        callLater("RandomBehaviourAI", engine().random().range(kRandomChangeMin, kRandomChangeMax));
    }
    IsSkating = true;
    ForwardSpeed = kRunStartSpeed;
    SetBool("IsOnStair", true);
    SetTrigger("StartSkating");
    startRoutine(RunSpeed());
}

// The run's timed change to 15, like SetSpeed but only for a run still on the ramp: a short run
// (one started again at the target point after a fall) has ended at 12.5 by then.
engine::Routine PlayerController::RunSpeed() {
    co_await engine::realSeconds(kRunSpeedAfter);
    if (IsSkating) {
        ForwardSpeed = kRunSpeed;
    }
}

void PlayerController::CheckSkating() {
    if (!IsSkating && !IsStopSkating) {
        // Inside the ramp without a run: a player's runner on its board goes back to the target
        // point to start the run properly; anyone else falls.
        if (IsPlayer() && CurrentMode == Mode::Skateboard) {
            ResetRagdoll();
        } else if (IsPlayer()) {
            callLater("Fall", kFallDelay);
        }
        return;
    }
    if (IsPlayer()) {
        ModeError = false;
    }
    if (CurrentMode != Mode::Skateboard) {
        PlayerSound(SoundCall::Stop, "SkateBoard");
        callLater("Fall", kFallDelay);
        return;
    }
    ForwardSpeed = IsPlayer() ? kPlayerRampSpeed : kComputerRampSpeed;
    ShowObjectOf(SkidParticle, IsSkating);
}

void PlayerController::StopSkating() {
    if (CurrentMode != Mode::Skateboard || !IsSkating) {
        return;
    }
    PlayerSound(SoundCall::Stop, "SkateBoard");
    ShowObjectOf(SkidParticle, false);
    IsSkating = false;
    IsStopSkating = true;
    transform().setRotation(engine::Quat::identity());
    SetTrigger("StopSkating");
    SetBool("IsOnStair", false);
    ForwardSpeed = kLandingSpeed;
    landingEndsAt_ = engine().time().gameTime + kLandingLimit;
    callLater("SlowSpeed", kSlowSpeedFirst);
}

void PlayerController::SlowSpeed() {
    DownForce(false, kLandingPush, false);
    if (Rb && Rb->velocity().y < -kLandingDropLimit) {
        const engine::Vec3 velocity = Rb->velocity();
        Rb->setVelocity({velocity.x, -kLandingDropLimit, velocity.z});
    }
    if (IsStopSkating && engine().time().gameTime >= landingEndsAt_) {
        IsStopSkating = false; // the end-of-landing event did not come
    }
    if (IsStopSkating) {
        callLater("SlowSpeed", kSlowSpeedRepeat);
    } else {
        cancelCalls("SlowSpeed");
    }
}

void PlayerController::Jump() {
    if (Rb) {
        Rb->addVelocityChange({0, kJumpLift, 0});
    }
    transform().setRotation(engine::Quat::euler(kJumpPitch, 0, 0));
}

void PlayerController::DownForce(bool IncreaseSpeed, float Force, bool Sound) {
    if (Sound && CurrentMode == Mode::Skateboard && !ModeError) {
        PlayerSound(SoundCall::Play, "SkateBoard");
    }
    if (Rb) {
        Rb->setVelocity(Rb->velocity() + engine::Vec3{0, -1, 0} * (Force * engine().time().deltaTime));
    }
    // Only a run still on the ramp speeds up: after the end volume the run has ended at 12.5.
    if (IncreaseSpeed && IsSkating) {
        ForwardSpeed = kJumpSpeed;
    }
}

void PlayerController::Fall() {
    ActiveRD* rd = RD.tryGet();
    if (CurrentMode == Mode::Skateboard || rd == nullptr || rd->State != ActiveState::IsAnimated) {
        return;
    }
    PlayerSound(SoundCall::Pause, "Theme");
    PlayerSound(SoundCall::Play, "Fall");
    ShowObjectOf(SkidParticle, false);
    rd->RagdollIn(transform().forward(), kThrowForce);
    callLater("ResetRagdoll", kRecoveryDelay);
}

void PlayerController::ResetRagdoll() {
    if (CharacterParticle) {
        CharacterParticle->play();
    }
    PlayerSound(SoundCall::Play, "Blast");
    PlayerSound(SoundCall::UnPause, "Theme");
    SetBool("IsOnStair", false);
    if (ActiveRD* rd = RD.tryGet()) {
        rd->RagdollOut();
    }
    IsSkating = false;
    CurrentMode = Mode::Skateboard;
    ForwardSpeed = kRecoverySpeed;
    if (engine::Transform* area = TargetArea.tryGet()) {
        transform().setPosition(area->position());
        // Put back standing: whatever speed the body had where it was does not come along.
        if (Rb) {
            Rb->setVelocity(engine::Vec3::zero());
        }
    } else {
        engine::logError("PlayerController on \"{}\": no TargetArea to put the racer back at", name());
    }
    ResetCharacter = true;
    FallAI = false;
    callLater("SettleCharacter", kSettleDelay);
}

void PlayerController::SettleCharacter() {
    ResetCharacter = false;
}
