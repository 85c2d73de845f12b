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
// `clearance`, which keeps the near plane out too); when that would bring it right onto the
// runner (a wall just behind it), it looks down on the runner from above instead. The damping goes
// on from the place it would have had, so the camera springs back as soon as the view is free.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

#include <cstdint>
#include <optional>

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
    // Where the camera goes instead of `wanted`: on the line from `pivot` towards it as far out as
    // the obstacles allow, or, when that is too close to the runner, over what is in the way.
    engine::Vec3 clearPlace(engine::Vec3 pivot, engine::Vec3 wanted);
    // How far along the line from `pivot` the camera has room, or none.
    std::optional<float> clearDistance(engine::Vec3 pivot, engine::Vec3 direction, float length);
    bool clearAt(engine::Vec3 place);
    bool seesFrom(engine::Vec3 place, engine::Vec3 pivot); // nothing between the two

    bool missingTargetReported_ = false;
    bool pulledIn_ = false;
    float followYaw_ = 0; // the yaw and height the damping moved the camera to, pulled in or not
    float followHeight_ = 0;
};
