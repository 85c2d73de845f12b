#pragma once
// The runner: one per racer object, for the player's runner and each computer runner alike
// (PlayerType tells them apart). Once the race has started it eases its throttle towards 1 and
// moves along its own forward axis (up while climbing); every frame it shows the model of its
// current mode. The mode buttons call SetPlayer(int) with their mode number.
//
//   racer.PlayerType = SelectPlayer::AI;
//   racer.Values = propertise;                 // per-mode speeds
//   racer.Characters = {normal, skate, swim};   // one model per Mode value
//   button.addClickBinding(racer, "SetPlayer", 2);
//
// Animation parameters go to every controller in Animators, so a model shown later continues
// from the same parameter state. Sounds, haptics and camera shakes are for the player's runner only.

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/structure_cached.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/services/camera_shake.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/camera/camera_follow.h"
#include "game/rig/active_rd.h"
#include "game/rig/propertise.h"
#include "game/shared/modes.h"
#include "game/shared/scene_instance.h"

#include <string>
#include <vector>

class GameHandler;
class Hurdles;

class PlayerController : public engine::ComponentOf<PlayerController> {
  public:
    // The scene's first active racer; no game code relies on which one that is.
    static PlayerController* Instance() { return SceneInstance<PlayerController>::get(); }

  private:
    engine::Ref<GameHandler> Handler; // taken at the first frame

  public:
    int ID = 0; // racer number, 0-based

  private:
    engine::Ref<engine::Transform> Cam; // the main camera, taken at the first frame
    engine::Vec3 m_CamForward;
    engine::Vec3 m_Move; // movement of the last frame
    engine::Vec3 m_GroundNormal;
    // Fields of the racer's declared field list that no operation uses: kept so that the list
    // stays whole (and the turning defaults stay what it gives).
    [[maybe_unused]] float m_MovingTurnSpeed = 360;
    [[maybe_unused]] float m_StationaryTurnSpeed = 180;
    [[maybe_unused]] float m_TurnAmount = 0;
    [[maybe_unused]] float m_ForwardAmount = 0;

  public:
    bool OnPressedDown = false;

  private:
    [[maybe_unused]] float HorizontalInput = 0; // in the declared field list; no operation uses it

  public:
    SelectPlayer PlayerType = SelectPlayer::Player;
    float VerticleInput = 0; // throttle, 0 to 1
    engine::Ref<Propertise> Values;
    Mode CurrentMode = Mode::Normal;
    bool ModeError = false; // inside a section in a mode that does not fit it
    engine::Ref<CameraFollow> CameraHandle;
    engine::Ref<engine::CameraShake> _ViewShaker;
    engine::Ref<engine::AnimationController> m_Animator; // controller of the model shown now
    engine::Ref<engine::RigidBody> Rb;
    engine::Ref<ActiveRD> RD; // ragdoll of the model shown now
    bool IsDeath = false;
    Inputs InputType = Inputs::MobileInput;
    bool InvertedAxis = false;
    float ForwardSpeed = 10; // world units per second at full throttle
    float Distance = 0;
    engine::Vec3 TargetRot;
    engine::Vec3 TargetPos;
    bool MoveStart = false;
    bool IsSkating = false;
    bool IsStopSkating = false;
    bool IsSwimming = false;
    bool IsClimbing = false;
    bool IsCrawling = false;
    bool IsJumping = false;
    bool IsLevelCompleted = false;
    bool ClimbClear = false;
    // The wall whose top set ClimbClear (its section object, noted by the wall's volumes): only
    // that wall's foot is passed by; another wall is climbed in climbing mode.
    engine::Ref<engine::SceneObject> ClimbClearWall;
    engine::Ref<engine::Canvas> m_Canvas; // overhead canvas, turned to the camera every frame
    engine::Ref<engine::Label> CrowdText;
    std::vector<engine::Ref<engine::SceneObject>> Characters; // one model per Mode value
    std::vector<engine::Ref<engine::AnimationController>> Animators;
    engine::Ref<engine::ParticleSystem> CharacterParticle;
    engine::Ref<engine::ParticleSystem> SkidParticle;
    engine::Ref<engine::ParticleSystem> MudParticle;
    bool ResetCharacter = false; // while set, mode-change requests are refused
    bool FallAI = false;
    bool DontFallAgain = false;
    engine::Ref<engine::Transform> TargetArea;

    // Starts the player's runner: it begins to move and takes its mode's speed.
    void OnStart();
    // ForwardSpeed <- the current mode's tuning speed.
    void GetValue();
    // One frame of movement along the forward axis (up while climbing).
    void Move();
    // Shows the model of TargetMode, hides the others and takes the shown model's controller.
    void SetPlayer(Mode TargetMode);
    // A request to change to mode i; refused (with no effect at all) for the current mode, while
    // the ragdoll has control, or while ResetCharacter is set. 6, 7 and numbers outside 0..7 keep
    // the mode but still play the change effects.
    void SetPlayer(int i);

    // Broadcast setters: every controller in Animators, in order.
    void SetBool(const std::string& AnimationID, bool Value);
    void SetTrigger(const std::string& AnimationID);
    void SetFloat(const std::string& AnimationID, float Value);
    void SetRootMotion(bool Value);

    // The racer has crossed the finish; decides the race for the player's runner.
    void OnComplete();

    // The section operations that the obstacle volumes and the character rig call are virtual,
    // so that a stand-in racer can take those calls.

    // --- Skateboard section (skate_actions.cpp) -------------------------------------------------
    // The start volume: moves the recovery point TargetArea to `Target` and starts the skate run,
    // or, in another mode than Skateboard, schedules the fall.
    virtual void StartSkating(engine::Transform& Target);
    // The middle volume, on entering and at every physics step inside: the run's speed, or a fall.
    virtual void CheckSkating();
    // The end volume: the run ends and the landing begins.
    virtual void StopSkating();
    // The landing push, repeated every 0.025 s until the rig ends the landing.
    void SlowSpeed();
    // The skateboard model's jump off the ramp (an animation event).
    virtual void Jump();
    // A push down of Force x frame time; with IncreaseSpeed the speed goes to 35.
    virtual void DownForce(bool IncreaseSpeed, float Force, bool Sound);
    // Throws the model as a ragdoll (a deferred call); the recovery follows 2 s later.
    void Fall();
    // Back on the skateboard at the recovery point; mode changes are refused for a second.
    void ResetRagdoll();
    void SettleCharacter();

    // --- Water, wall and barbed wire (swim_actions.cpp, climb_actions.cpp, crawl_actions.cpp) ---
    // Water: the start volume starts the swim (or the struggle, in another mode), the middle
    // volume re-checks the mode at every physics step, the end volume drops to 5 and then, a
    // second later, to the Normal speed.
    virtual void StartSwimming();
    virtual void CheckSwimming();
    virtual void StopSwimming();
    // A swim stroke's splash (an animation event of the swimming model).
    virtual void SwimParticle();
    // Wall: the foot's volume stops the racer; in WallClimbing mode the climbing model's events
    // lift it. The volume at the top hands over to the climb-over's root motion, whose end
    // (ResetClimb, an animation event) puts the racer on top.
    virtual void StartClimbing();
    virtual void StopClimbing();
    virtual void ResetClimb();
    // Barbed wire: crawl at full speed in Crawling mode, creep in any other.
    virtual void StartCrawling();
    virtual void CheckCrawling();
    virtual void StopCrawling();

    // --- Hurdles (hurdle_actions.cpp) --------------------------------------------------------------
    // The start volume of CurrentHurdle: a jump in HurdleJump mode; in another mode the racer is
    // thrown at 0.2 s and the hurdle topples at 0.25 s.
    virtual void StartHurdle(engine::Ref<Hurdles> CurrentHurdle);
    // The jump's take-off (an animation event of the hurdle model).
    virtual void HurdleJump();
    // Deferred calls of a hit: the throw, and the get-up 2 s later in HurdleJump mode.
    void HurdleFall();
    void ResetHurdle();
    // The end volume, for every racer whatever its mode: models put back straight, speed 15.
    virtual void StopHurdle();

    // --- Computer runners (computer_runner.cpp) ----------------------------------------------------
    // After the delayed mode change: a runner that has already left the section enters the
    // section's state again where it is.
    void OnStartAI(Mode SelectMode);
    // A computer runner's one random mode change of the level.
    void RandomBehaviourAI();

    void onFirstFrame() override;
    void onFrame() override;
    static engine::MethodTable makeMethodTable();

  protected:
    // The timed speed change: after WaitTime seconds of real time, ForwardSpeed <- SpeedValue.
    // Several may be pending; each applies when its own wait ends. Started by the section actions.
    engine::Routine SetSpeed(float SpeedValue, float WaitTime);
    // After 0.5 s of game time: body velocity <- zero (the climb-over's start).
    engine::Routine StopVelocity();
    engine::Routine RunSpeed(); // a skate run's timed change to 15, while the run lasts
    // A computer runner's delayed mode change: 2 or 3 whole seconds of game time, then the
    // request (refused ones are not retried), then OnStartAI.
    engine::Routine ChangePlayer(Mode SelectMode);
    // After 0.25 s of game time the hurdle topples, whatever the racer does meanwhile.
    engine::Routine FallHurdle(engine::Ref<Hurdles> Current);

  private:
    bool RagdollHasControl() const;
    // The controller above the shown model, looked up again only when the model or the scene's
    // shape changed (the lookup runs every frame).
    engine::AnimationController* ControllerOf(engine::SceneObject& model);
    engine::StructureCached<engine::AnimationController*> controllerLookup_;
    const engine::SceneObject* controllerModel_ = nullptr;
    // The speed of tuning record `record` (a Mode value), or 0 with an error when there is none.
    float TuningSpeed(Mode record) const;
    bool IsPlayer() const { return PlayerType == SelectPlayer::Player; }
    // The sound desk, for the player's runner only (computer runners make no sound).
    enum class SoundCall { Play, Pause, UnPause, Stop };
    void PlayerSound(SoundCall call, const std::string& sound);
    // The by-name form of OnStartAI, whose argument travels as a number.
    void OnStartAIWith(int SelectMode) { OnStartAI(static_cast<Mode>(SelectMode)); }
    double landingEndsAt_ = 0; // game time by which a skate landing ends at the latest
    // Shows the object of a particle system, or hides it.
    static void ShowObjectOf(const engine::Ref<engine::ParticleSystem>& particles, bool show);
};
