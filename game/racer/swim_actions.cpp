// The racer's water section. In Swimming mode the player's runner enters at 12.5, swims at 27.5
// a second later and at 28 inside the middle volume; in any other mode (and every computer
// runner at first) it struggles at 12.5 with "IsCanSwim" 1 until it switches. A computer runner
// starts its delayed change to Swimming at the entrance and swims at 20 once it has switched.
// Leaving the water: 5, then the Normal speed a second of real time later; the mode stays.

#include "engine/anim/animation_controller.h"
#include "game/racer/player_controller.h"
#include "game/shared/vector3_extentions.h"

namespace {

constexpr float kEntrySpeed = 12.5f; // entering, and struggling in another mode
constexpr float kSwimSpeedSoon = 27.5f;
constexpr float kSwimSpeedSoonAfter = 1; // real seconds
constexpr float kPlayerSwimSpeed = 28;
constexpr float kComputerSwimSpeed = 20;
constexpr float kLeavingSpeed = 5;
constexpr float kBackToRunAfter = 1; // real seconds

constexpr float kSwimsProperly = 0; // "IsCanSwim": 0 swims, 1 struggles
constexpr float kStruggles = 1;

} // namespace

void PlayerController::StartSwimming() {
    if (!IsPlayer()) {
        startRoutine(ChangePlayer(Mode::Swimming));
        if (IsSwimming) {
            return;
        }
        IsSwimming = true;
    } else if (CurrentMode == Mode::Swimming) {
        if (IsSwimming) {
            return;
        }
        ModeError = false;
        IsSwimming = true;
        ForwardSpeed = kEntrySpeed;
        SetTrigger("StartSwimming");
        SetBool("IsSwimming", true);
        if (m_Animator) {
            m_Animator->setFloat("IsCanSwim", kSwimsProperly);
        }
        startRoutine(SetSpeed(kSwimSpeedSoon, kSwimSpeedSoonAfter));
        return;
    } else {
        if (IsSwimming) {
            return;
        }
        IsSwimming = true;
        ModeError = true;
    }
    // The struggle: every model learns it, so a model shown later struggles too until the check.
    ForwardSpeed = kEntrySpeed;
    SetFloat("IsCanSwim", kStruggles);
    SetBool("IsSwimming", true);
    SetTrigger("StartSwimming");
}

void PlayerController::CheckSwimming() {
    if (!IsSwimming) {
        return;
    }
    if (CurrentMode != Mode::Swimming) {
        ModeError = true;
        ForwardSpeed = kEntrySpeed;
        SetFloat("IsCanSwim", kStruggles);
        return;
    }
    if (m_Animator) {
        m_Animator->setFloat("IsCanSwim", kSwimsProperly);
    }
    ModeError = false;
    ForwardSpeed = IsPlayer() ? kPlayerSwimSpeed : kComputerSwimSpeed;
}

void PlayerController::StopSwimming() {
    if (!IsSwimming) {
        return;
    }
    IsSwimming = false;
    ForwardSpeed = kLeavingSpeed;
    SetBool("IsSwimming", false);
    SetBool("IsNotSwimming", false);
    // A model that was hidden in the water (the runner swam in another mode) still holds the
    // water's "StartSwimming"; shown on land later, it would start a swim there.
    for (const auto& animator : Animators) {
        if (animator) {
            animator->resetTrigger("StartSwimming");
        }
    }
    startRoutine(SetSpeed(TuningSpeed(Mode::Normal), kBackToRunAfter));
}

void PlayerController::SwimParticle() {
    PlayerSound(SoundCall::Play, "WaterSplash");
    if (!Values || Values->ClassValues.size() <= static_cast<size_t>(Mode::Swimming)) {
        return;
    }
    const engine::Ref<engine::SceneObject>& splash =
        Values->ClassValues[static_cast<size_t>(Mode::Swimming)].Particle;
    if (splash) {
        Vector3Extentions::SetEnable(splash);
    }
}
