#pragma once
// The ragdoll of one character model. It collects the model's bone bodies at start and keeps them
// kinematic with their colliders off while the animation drives the skeleton. RagdollIn throws the
// model: the controller stops, the bodies fall under physics and each bone with a collider gets a
// velocity change. RagdollOut lets it get up: at the next early phase the model is put back under
// its hips, the animation starts again and, for RagdollToAnimationBlendTime seconds of game time,
// the late phase blends every bone from the pose the ragdoll had to the pose the animation gives.
//
//   racer.RD->RagdollIn(racer.transform().forward(), 25);   // thrown
//   if (racer.RD->State == ActiveState::IsActivated) { ... }  // lying on the ground: no moving
//   racer.RD->RagdollOut();                                   // 2 s later: get up
//
// The bones stand on layer 8 while animated and on layer 10 while thrown; which layers those
// collide with is the scene's physics setting.

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigid_body.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ActiveState : std::int32_t {
    BlendToAnimation = 0,      // animation on, bones blending from the stored ragdoll pose
    WaitForStablePosition = 1, // released; the get-up runs at the next early phase
    IsActivated = 2,           // ragdoll: animation off, bodies physics-driven
    IsAnimated = 3,            // the animation alone drives the skeleton
};

// The state's name as the race trace and the developer overlay show it.
const char* activeStateName(ActiveState state);

// A model's animation controller and key bones, set in the scene.
struct RD {
    engine::Ref<engine::AnimationController> m_Animator;
    engine::Ref<engine::Transform> HipsTransfrom;
    engine::Ref<engine::Transform> LeftUpperLegTransfroms;  // kept as scene data
    engine::Ref<engine::Transform> RightUpperLegTransfroms; // kept as scene data
};

// One transform of the model with the local pose the blend starts from and the one it last wrote.
struct TransformComponent {
    explicit TransformComponent(engine::Transform& transform) : Transform(transform) {}

    engine::Ref<engine::Transform> Transform;
    engine::Quat PrivRotation{0, 0, 0, 0};
    engine::Quat StoredRotation{0, 0, 0, 0};
    engine::Vec3 PrivPosition;
    engine::Vec3 StoredPosition;
};

// One bone body of the ragdoll, with the joint on its object as it was at collection.
struct RigidComponent {
    explicit RigidComponent(engine::RigidBody& body);

    engine::Ref<engine::RigidBody> RigidBody;
    engine::Ref<engine::CharacterJoint> Joint;
    engine::Vec3 ConnectedAnchorDefault;
};

class ActiveRD : public engine::ComponentOf<ActiveRD> {
  public:
    static constexpr int kAnimatedLayer = 8;
    static constexpr int kRagdollLayer = 10;

    ActiveRD() = default;
    // A copy gets transform records of its own, so that a cloned model's blend never writes
    // through the original's.
    ActiveRD(const ActiveRD& other);

    ActiveState State = ActiveState::BlendToAnimation;

  private:
    std::string AnimationName;
    float _ragdollingEndTime = 0;

  public:
    static constexpr float RagdollToAnimationBlendTime = 0.5f;

  private:
    std::vector<RigidComponent> _rigidbodys;
    std::vector<std::shared_ptr<TransformComponent>> _transforms;
    engine::Vec3 _storedHipsPosition;
    engine::Vec3 _storedHipsPositionPrivAnim;
    engine::Vec3 _storedHipsPositionPrivBlend;

  public:
    engine::Ref<engine::Transform> TargetPos; // kept as scene data
    RD Data;

    // Throws the model as a ragdoll: every bone with a collider changes its velocity by
    // Direction * Force at once, whatever its mass. Not guarded: a second call adds it again.
    void RagdollIn(engine::Vec3 Direction, float Force);
    // Lets a thrown model get up (only while IsActivated; otherwise nothing happens).
    void RagdollOut();
    // Collects the bodies and transforms again.
    void OnStart();

    void onFirstFrame() override;
    void onFrame() override;     // the get-up
    void onLateFrame() override; // the blend, after the controllers have posed the skeleton
    static engine::MethodTable makeMethodTable();

    // The bodies and transforms collected, for tests and diagnostics.
    size_t bodyCount() const { return _rigidbodys.size(); }
    size_t transformCount() const { return _transforms.size(); }

  private:
    void collectParts();
    void ActivateRagdollParts(bool Activate);
    void GetUp();
    float GetDistanceToFloor(float currentY);
    void MoveNodeWithoutChildren(engine::Vec3 shiftPos);
};
