/*
 * Links a character model to the racer found above it, with traffic in both directions. Each
 * frame, racer state flows down into the ragdoll link, the props and the animator parameters; clip
 * events flow up as calls on the racer or writes to its body. Both directions depend on the
 * references that onFirstFrame looks up, and each use checks them again, so a model without a
 * racer does nothing.
 */
#include "game/rig/character_handle.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/level/game_handler.h"
#include "game/shared/vector3_extentions.h"

namespace {

// How long after the jump the push down onto the landing comes.
constexpr float kDownForceDelay = 0.25f;
constexpr float kLandingForce = 800;
// The upward speed of a climb or crawl push.
constexpr float kClimbSpeed = 8;

// Empty slots are skipped because the helpers call get() on the reference without checking it.
void showAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool show) {
    for (const auto& object : objects) {
        if (!object) {
            continue;
        }
        if (show) {
            Vector3Extentions::SetEnable(object);
        } else {
            Vector3Extentions::SetDisable(object);
        }
    }
}

} // namespace

// The strings are the lookup keys for clip events, and "DownForce" is also the key SkateJump
// schedules, so a renamed key must change in both places.
engine::MethodTable CharacterHandle::makeMethodTable() {
    return engine::MethodTable()
        .add("SkateJump", &CharacterHandle::SkateJump)
        .add("DownForce", &CharacterHandle::DownForce)
        .add("SplashParticle", &CharacterHandle::SplashParticle)
        .add("SetClimb", &CharacterHandle::SetClimb)
        .add("Force", &CharacterHandle::Force)
        .add("StopForce", &CharacterHandle::StopForce)
        .add("StopSkate", &CharacterHandle::StopSkate)
        .add("Hurdle", &CharacterHandle::Hurdle);
}

void CharacterHandle::onFirstFrame() {
    Player = engine::Ref<PlayerController>(sceneObject().getComponentInParent<PlayerController>());
    m_Animator = engine::Ref<engine::AnimationController>(
        sceneObject().getComponentInParent<engine::AnimationController>());
    // The leading :: picks the component class; plain ActiveRD is this handle's RD record.
    if (auto* ragdoll = getComponent<::ActiveRD>()) {
        ragdoll->Data = ActiveRD;
    } else {
        engine::logWarning("CharacterHandle on \"{}\": no ActiveRD on the model", name());
    }
    // A model without a racer above it (a preview on its own) only plays: its events do nothing.
}

void CharacterHandle::onFrame() {
    PlayerController* racer = Player.tryGet();
    if (racer == nullptr) {
        return;
    }
    // A handle whose mode does not match leaves racer->RD alone, so the link stays on the last
    // matching model.
    if (racer->CurrentMode == CharacterMode) {
        IsActive = true;
        racer->RD = engine::Ref<::ActiveRD>(getComponent<::ActiveRD>());
    } else {
        IsActive = false;
    }

    engine::AnimationController* racerAnimator = racer->m_Animator.tryGet();
    // The test is on this handle's own mode, not the racer's current one. Only a Skateboard handle
    // touches ExtraObjects.
    if (CharacterMode != Mode::Skateboard) {
        if (racerAnimator != nullptr) {
            racerAnimator->setBool("IsSketing", false);
        }
    } else {
        // Either source counts as skating: with the flag false and IsSkating true the props show,
        // unless ModeError is set.
        const bool skating =
            (racerAnimator != nullptr && racerAnimator->getBool("IsSketing")) || racer->IsSkating;
        showAll(ExtraObjects, !racer->ModeError && skating);
    }

    const GameHandler* handler = GameHandler::Instance();
    if (handler != nullptr && handler->StartGame) {
        if (engine::AnimationController* animator = m_Animator.tryGet()) {
            animator->setFloat("IsRunning", racer->IsLevelCompleted ? 0.0f : 1.0f);
        }
    }
}

template <typename Call> void CharacterHandle::forward(Call&& call) {
    if (PlayerController* racer = Player.tryGet()) {
        call(*racer);
    }
}

void CharacterHandle::SkateJump() {
    forward([](PlayerController& racer) { racer.Jump(); });
    // Scheduled even without a racer; DownForce then finds none and does nothing.
    callLater("DownForce", kDownForceDelay);
}

void CharacterHandle::DownForce() {
    forward([](PlayerController& racer) { racer.DownForce(true, kLandingForce, true); });
}

void CharacterHandle::SplashParticle() {
    forward([](PlayerController& racer) { racer.SwimParticle(); });
}

void CharacterHandle::SetClimb() {
    forward([](PlayerController& racer) { racer.ResetClimb(); });
}

void CharacterHandle::Force() {
    PlayerController* racer = Player.tryGet();
    if (racer == nullptr || !racer->Rb) {
        return;
    }
    if (racer->CurrentMode == Mode::WallClimbing || racer->CurrentMode == Mode::Crawling) {
        // Replaces the whole velocity: (0, -3, 5) becomes (0, 8, 0), so sideways and forward
        // motion stop too.
        racer->Rb->setVelocity({0, kClimbSpeed, 0});
    }
}

void CharacterHandle::StopForce() {
    PlayerController* racer = Player.tryGet();
    if (racer != nullptr && racer->Rb) {
        // Unlike Force, this applies in every mode and also cancels a fall.
        racer->Rb->setVelocity(engine::Vec3::zero());
    }
}

void CharacterHandle::StopSkate() {
    if (PlayerController* racer = Player.tryGet()) {
        racer->IsStopSkating = false;
    }
}

void CharacterHandle::Hurdle() {
    forward([](PlayerController& racer) { racer.HurdleJump(); });
}
