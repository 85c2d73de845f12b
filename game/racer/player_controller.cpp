/*
 * Runs a racer from its first frame to the finish: each frame the throttle VerticleInput eases
 * towards 1, Move turns it and ForwardSpeed into a new position, and the model matching
 * CurrentMode is shown. The section actions steer the same racer by writing ForwardSpeed,
 * CurrentMode and flags such as IsClimbing, which are read afresh on the next frame. A mode
 * request through SetPlayer(int) changes only the mode and plays its effects; the model swap
 * follows when onFrame calls SetPlayer(Mode). GameHandler holds the race state: StartGame opens
 * movement, and GameOver tells later finishers that the race is already lost.
 */
#include "game/racer/player_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/services/haptics.h"
#include "game/audio/audio_manager.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/obstacles/hurdles.h"
#include "game/shared/vector3_extentions.h"

#include <algorithm>

void PlayerController::onFirstFrame() {
    // GameHandler's set-up ran at creation, so DefaultMode is the level's by now.
    Handler = engine::Ref<GameHandler>(GameHandler::Instance());
    if (engine::Camera* camera = engine::Camera::main(engine())) {
        Cam = engine::Ref<engine::Transform>(camera->transform());
    }
    Rb = engine::Ref<engine::RigidBody>(getComponent<engine::RigidBody>());
    m_Animator = engine::Ref<engine::AnimationController>(
        sceneObject().getComponentInChildren<engine::AnimationController>());
    // Without a handler the mode keeps its initial value, and the racer never advances, because
    // onFrame moves it only once Handler->StartGame is set.
    if (Handler) {
        CurrentMode = Handler->DefaultMode;
    } else {
        engine::logError("PlayerController on \"{}\": no GameHandler in the scene", name());
    }
    // The player's runner keeps its initial speed until the start tap.
    if (PlayerType == SelectPlayer::AI) {
        GetValue();
    }
}

void PlayerController::onFrame() {
    if (Handler && Handler->StartGame) {
        // After the finish Move is no longer called, so only root motion or physics can still
        // shift the racer.
        if (IsLevelCompleted) {
            VerticleInput = 0;
        } else if (MoveStart || PlayerType == SelectPlayer::AI) {
            MoveStart = true;
            // At 0.02 s per frame the factor is 0.05, so a throttle of 0 becomes 0.05, then
            // 0.0975. The clamp matters from 0.4 s frames upwards, where the lerp would otherwise
            // overshoot 1.
            const float factor = std::clamp(engine().time().deltaTime * 2.5f, 0.0f, 1.0f);
            VerticleInput = engine::lerp(VerticleInput, 1.0f, factor);
            Move();
        }
    }
    // Runs before the start and after the finish too, and picks the overload that shows a model.
    // Code that assigns CurrentMode directly, as ResetHurdle does, relies on this call to get its
    // model shown.
    SetPlayer(CurrentMode);
    if (m_Canvas && Cam) {
        m_Canvas->transform().lookAt(*Cam);
    }
}

void PlayerController::OnStart() {
    MoveStart = true;
    GetValue();
}

// With no matching record ForwardSpeed keeps its old value, whereas TuningSpeed returns 0 in the
// same case.
void PlayerController::GetValue() {
    const auto mode = static_cast<int>(CurrentMode);
    if (!Values || mode < 0 || mode >= static_cast<int>(Values->ClassValues.size())) {
        engine::logError("PlayerController on \"{}\": no tuning for mode {}", name(), mode);
        return;
    }
    ForwardSpeed = Values->ClassValues[static_cast<size_t>(mode)].Speed;
}

float PlayerController::TuningSpeed(Mode record) const {
    const auto index = static_cast<int>(record);
    if (!Values || index < 0 || index >= static_cast<int>(Values->ClassValues.size())) {
        engine::logError("PlayerController on \"{}\": no tuning for mode {}", name(), index);
        return 0;
    }
    return Values->ClassValues[static_cast<size_t>(index)].Speed;
}

// Only IsActivated blocks movement and mode requests; in the other ragdoll states both go on.
bool PlayerController::RagdollHasControl() const {
    // A racer whose model has no ragdoll blender (yet) is always animated.
    const ActiveRD* rd = RD.tryGet();
    return rd != nullptr && rd->State == ActiveState::IsActivated;
}

void PlayerController::Move() {
    engine::Transform& self = transform();
    m_Move = self.forward() * VerticleInput;
    if (RagdollHasControl() || m_Move == engine::Vec3::zero()) {
        return;
    }
    engine::Vec3 direction = self.forward();
    // Gravity is set again on every climbing frame, so a mode switch on the wall takes effect at
    // once. Once IsClimbing is cleared nothing here touches gravity, so the code that ends the
    // climb must leave it as needed.
    if (IsClimbing) {
        if (Rb) {
            Rb->setUseGravity(CurrentMode != Mode::WallClimbing);
        }
        direction = self.up();
    }
    // The position is written directly, not through the body's velocity. At speed 10, throttle 0.5
    // and a 0.02 s frame the step is 0.1 units.
    self.setPosition(self.position() +
                     direction * (engine().time().deltaTime * (ForwardSpeed * VerticleInput)));
}

// A mode without an entry in Characters hides every model and leaves m_Animator as it was.
void PlayerController::SetPlayer(Mode TargetMode) {
    for (size_t k = 0; k < Characters.size(); ++k) {
        engine::SceneObject* model = Characters[k].tryGet();
        if (model == nullptr) {
            continue;
        }
        if (static_cast<int>(k) == static_cast<int>(TargetMode)) {
            model->setActive(true);
            engine::AnimationController* controller = ControllerOf(*model);
            if (m_Animator.tryGet() != controller) {
                m_Animator = engine::Ref<engine::AnimationController>(controller);
            }
        } else {
            model->setActive(false);
        }
    }
}

engine::AnimationController* PlayerController::ControllerOf(engine::SceneObject& model) {
    // The cache is checked against the scene's structure version alone, so it must be forgotten
    // when the model changes, or it could hand back the previous model's controller.
    if (controllerModel_ != &model) {
        controllerModel_ = &model;
        controllerLookup_.forget();
    }
    return controllerLookup_.get(engine().structureVersion(),
                                 [&] { return model.getComponentInParent<engine::AnimationController>(); });
}

// ForwardSpeed is left alone here: a new mode gets its speed from the section actions or from
// GetValue.
void PlayerController::SetPlayer(int i) {
    if (i == static_cast<int>(CurrentMode) || RagdollHasControl() || ResetCharacter) {
        return;
    }
    const bool isPlayer = PlayerType == SelectPlayer::Player;
    if (isPlayer) {
        if (LevelHandler* panel = LevelHandler::Instance()) {
            panel->CloseTutorial(i);
        } else {
            engine::logError("PlayerController on \"{}\": no LevelHandler in the scene", name());
        }
    }
    // StartClimbing ignores the wall for the player's runner while this is set, so a mode change
    // makes climbing possible again.
    ClimbClear = false;
    SetBool("IsSketing", false);
    if (i >= 0 && i <= static_cast<int>(Mode::HurdleJump)) {
        CurrentMode = static_cast<Mode>(i);
        if (CurrentMode == Mode::Skateboard && m_Animator) {
            m_Animator->setBool("IsSketing", true);
        }
    }
    if (CharacterParticle) {
        CharacterParticle->play();
    }
    if (isPlayer) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->Play("Blast");
            audio->OnVibrate(static_cast<int>(engine::HapticKind::Selection));
        } else {
            engine::logError("PlayerController on \"{}\": no AudioManager in the scene", name());
        }
        if (_ViewShaker) {
            _ViewShaker->shakeOnce(5, 5, 0.1f, 1);
        }
    }
}

// The player check sits here so that section code can ask for a sound without testing which kind
// of racer it runs for.
void PlayerController::PlayerSound(SoundCall call, const std::string& sound) {
    if (!IsPlayer()) {
        return;
    }
    AudioManager* audio = AudioManager::Instance();
    if (audio == nullptr) {
        engine::logError("PlayerController on \"{}\": no AudioManager in the scene", name());
        return;
    }
    switch (call) {
    case SoundCall::Play:
        audio->Play(sound);
        break;
    case SoundCall::Pause:
        audio->Pause(sound);
        break;
    case SoundCall::UnPause:
        audio->UnPause(sound);
        break;
    case SoundCall::Stop:
        audio->Stop(sound);
        break;
    }
}

void PlayerController::ShowObjectOf(const engine::Ref<engine::ParticleSystem>& particles, bool show) {
    if (engine::ParticleSystem* system = particles.tryGet()) {
        if (show) {
            Vector3Extentions::SetEnable(system->sceneObject());
        } else {
            Vector3Extentions::SetDisable(system->sceneObject());
        }
    }
}

void PlayerController::SetBool(const std::string& AnimationID, bool Value) {
    for (const auto& animator : Animators) {
        if (animator) {
            animator->setBool(AnimationID, Value);
        }
    }
}

void PlayerController::SetTrigger(const std::string& AnimationID) {
    for (const auto& animator : Animators) {
        if (animator) {
            animator->setTrigger(AnimationID);
        }
    }
}

void PlayerController::SetFloat(const std::string& AnimationID, float Value) {
    for (const auto& animator : Animators) {
        if (animator) {
            animator->setFloat(AnimationID, Value);
        }
    }
}

// While this is on, the clips move the models themselves. ResetClimb and StopHurdle switch it off
// and put the models back under the racer; OnComplete leaves it on for the final clip.
void PlayerController::SetRootMotion(bool Value) {
    for (const auto& animator : Animators) {
        if (animator) {
            animator->setApplyRootMotion(Value);
        }
    }
}

// The wait is in real time, so game time scaling does not stretch it, and nothing is rechecked
// when it ends. A racer leaving the wire 0.1 s after entering drops to 0, gets the entry's crawl
// speed at 0.5 s and the Normal speed at 0.9 s.
engine::Routine PlayerController::SetSpeed(float SpeedValue, float WaitTime) {
    co_await engine::realSeconds(WaitTime);
    ForwardSpeed = SpeedValue;
}

void PlayerController::OnComplete() {
    GameHandler* handler = Handler.tryGet();
    // Asks for the handler again in case none was found at the first frame. If there is still
    // none, the racer is not marked as finished and keeps running.
    if (handler == nullptr) {
        handler = GameHandler::Instance();
    }
    if (handler == nullptr) {
        engine::logError("PlayerController on \"{}\": no GameHandler in the scene", name());
        return;
    }
    const auto hideCanvas = [this] {
        if (m_Canvas) {
            m_Canvas->sceneObject().setActive(false);
        }
    };
    // Say two computer runners arrive before the player: the first finds no result, dances and
    // sets GameOver; the second finds GameOver and cries; the player then cries too and OnGameOver
    // is called.
    if (PlayerType == SelectPlayer::Player) {
        IsLevelCompleted = true;
        hideCanvas();
        if (handler->GameOver) {
            SetBool("IsCrying", true);
            SetRootMotion(true);
            handler->OnGameOver();
        } else {
            SetBool("IsDancing", true);
            SetRootMotion(true);
            handler->OnLevelCompleted();
        }
        return;
    }
    if (Rb) {
        // A kinematic body ignores forces and gravity, so the finished runner is not pushed about
        // by physics.
        Rb->setKinematic(true);
        Rb->setUseGravity(true);
    }
    IsLevelCompleted = true;
    hideCanvas();
    if (handler->LevelCompleted || handler->GameOver) {
        SetBool("IsCrying", true);
        SetRootMotion(true);
    } else {
        // The first racer home is a computer runner: the level is lost, but the loss is shown
        // only when the player's runner arrives.
        SetBool("IsDancing", true);
        SetRootMotion(true);
        handler->GameOver = true;
    }
}

// These strings are what callLater and the button bindings look up, so renaming one means changing
// its callers as well, for instance "HurdleFall" in StartHurdle. SetPlayer needs the cast because
// it is overloaded; the entry is the request taking a mode number.
engine::MethodTable PlayerController::makeMethodTable() {
    return engine::MethodTable()
        .add("OnStart", &PlayerController::OnStart)
        .add("GetValue", &PlayerController::GetValue)
        .add("Move", &PlayerController::Move)
        .add("SetPlayer", static_cast<void (PlayerController::*)(int)>(&PlayerController::SetPlayer))
        .add("SetTrigger", &PlayerController::SetTrigger)
        .add("SetRootMotion", &PlayerController::SetRootMotion)
        .add("OnComplete", &PlayerController::OnComplete)
        .add("SlowSpeed", &PlayerController::SlowSpeed)
        .add("Fall", &PlayerController::Fall)
        .add("ResetRagdoll", &PlayerController::ResetRagdoll)
        .add("SettleCharacter", &PlayerController::SettleCharacter)
        .add("HurdleFall", &PlayerController::HurdleFall)
        .add("ResetHurdle", &PlayerController::ResetHurdle)
        .add("OnStartAI", &PlayerController::OnStartAIWith)
        .add("RandomBehaviourAI", &PlayerController::RandomBehaviourAI);
}
