#pragma once
// The bridge from one character model to its racer. At start it finds the racer and the model's
// animation controller and hands its RD record to the model's ActiveRD. Every frame that its
// model is shown it makes the model's ragdoll the racer's while the racer is in CharacterMode,
// shows the skateboard props (ExtraObjects) only while the racer really skates on this model,
// and, once the race has started, feeds "IsRunning" (1 while racing, 0 after the finish).
//
//   auto& handle = model.addComponent<CharacterHandle>();
//   handle.CharacterMode = Mode::Skateboard;
//   handle.ActiveRD = {.m_Animator = controller, .HipsTransfrom = hips, ...};
//   handle.ExtraObjects = {board};
//
// Its argument-less operations are animation events, called by name by the model's clips; each
// forwards to the racer's operation of the same purpose by name (see the method table).

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/rig/active_rd.h"
#include "game/shared/modes.h"

#include <vector>

class PlayerController;

class CharacterHandle : public engine::ComponentOf<CharacterHandle> {
  private:
    engine::Ref<PlayerController> Player;

  public:
    Mode CharacterMode = Mode::Normal;

  private:
    engine::Ref<engine::AnimationController> m_Animator;

  public:
    // This model's ragdoll data (an RD record, named after the component it is handed to).
    RD ActiveRD;
    bool IsActive = false;
    std::vector<engine::Ref<engine::SceneObject>> ExtraObjects;

    // Animation events.
    void SkateJump();      // the racer jumps; DownForce follows 0.25 s later
    void DownForce();      // presses the racer down onto the landing (800, faster, with sound)
    void SplashParticle(); // a swim stroke's splash
    void SetClimb();       // over the top of a wall
    void Force();          // climbing or crawling: the racer's body rises at 8 units a second
    void StopForce();      // the racer's body stops
    void StopSkate();      // the end of a landing
    void Hurdle();         // the hurdle clear

    ::RD SetValue() const { return ActiveRD; }

    void onFirstFrame() override;
    void onFrame() override;
    static engine::MethodTable makeMethodTable();

  private:
    // Calls an operation of the racer (nothing without a racer).
    template <typename Call> void forward(Call&& call);
};

// PlayerController completes here so that copies of a handle can copy their Ref<PlayerController>.
#include "game/racer/player_controller.h"
