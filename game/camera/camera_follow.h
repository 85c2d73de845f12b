#pragma once
// The chase camera: sits on the scene's camera and follows `Target` from behind and above. The
// yaw and the height lag behind the target's with their own damping; the horizontal distance
// behind the target along the damped yaw is exact, and the camera always looks at the target.
// It moves in the late phase, after everything else of the frame, and on real time, so a slowed
// or stopped game clock does not slow it. Once the level is won it pulls back to a wide view.
//
// The camera never shows the inside of course geometry: where a collider on `obstacleLayers`
// stands between the target and the camera's place, or the place itself is inside one, the
// camera comes in along the line from the target towards its place until it is clear (by
// `clearance`, which keeps the near plane out too). The damping carries on from the place it
// would have had, so the camera springs back as soon as the view is free.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

#include <cstdint>

namespace engine {
class RigidBody;
}
class PlayerController;

enum class CameraState : std::int32_t {
    Follow = 0,
    Death = 1,
};

class CameraFollow : public engine::ComponentOf<CameraFollow> {
  public:
    CameraState State = CameraState::Follow; // no behaviour reads it
    engine::Ref<engine::Transform> Target;   // the followed object: the player's runner

  private:
    engine::Ref<engine::RigidBody> Rb; // no behaviour reads or sets it

  public:
    float distance = 25;       // horizontal distance behind the target along the damped yaw
    float height = 2.5f;       // height above the target's position
    float heightDamping = 5;   // rate of the height's approach, per second
    float rotationDamping = 3; // rate of the yaw's approach, per second

  private:
    // The first placement; zero means the camera is not placed yet.
    engine::Vec3 targetPosition = engine::Vec3::zero();

  public:
    float speed = 0;                      // lowers the camera by up to 0.5 below 20; nothing writes it
    bool StopFollowing = false;           // no behaviour reads it
    engine::Ref<PlayerController> Player; // no behaviour reads it

    // Colliders the camera must neither look through nor be inside (the scene leaves out the
    // runners and their ragdolls). Triggers never count.
    engine::LayerMask obstacleLayers = engine::kAllLayers;
    float pivotHeight = 1;  // the pull-in line starts this far above the target's position
    float clearance = 0.4f; // free space kept round the camera
    bool pulledIn() const { return pulledIn_; }

    // False until the first late phase has placed the camera.
    bool placed() const { return !(targetPosition == engine::Vec3::zero()); }

    void onFrame() override;
    void onLateFrame() override;

  private:
    // The camera's place on the line from `pivot` to `wanted`, as far out as the obstacles allow.
    engine::Vec3 clearPlace(engine::Vec3 pivot, engine::Vec3 wanted);
    bool clearAt(engine::Vec3 place);

    bool missingTargetReported_ = false;
    bool pulledIn_ = false;
    float followHeight_ = 0; // the height the damping moved the camera to, pulled in or not
};
