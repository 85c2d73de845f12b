#include "game/camera/camera_follow.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

namespace {

constexpr float kWonDistance = 110;
constexpr float kWonHeight = 45;
// Below this speed the camera sinks, by up to kLowSpeedDrop at a standstill.
constexpr float kFullHeightSpeed = 20;
constexpr float kLowSpeedDrop = 0.5f;

} // namespace

void CameraFollow::onFrame() {
    // Set again every frame while the level is won; nothing sets the values back.
    if (GameHandler* handler = GameHandler::Instance(); handler != nullptr && handler->LevelCompleted) {
        distance = kWonDistance;
        height = kWonHeight;
    }
}

void CameraFollow::onLateFrame() {
    engine::Transform* target = Target.tryGet();
    if (target == nullptr) {
        if (!missingTargetReported_) {
            engine::logError("CameraFollow on \"{}\": no Target is set; the camera stays where it is",
                             name());
            missingTargetReported_ = true;
        }
        return;
    }
    missingTargetReported_ = false;

    engine::Transform& camera = transform();
    if (camera.parent() != nullptr) {
        sceneObject().setParent(nullptr, true);
    }

    const engine::Vec3 targetPoint = target->position();
    if (!placed()) {
        targetPosition = targetPoint - camera.forward() * distance;
        camera.setPosition(targetPosition);
    }

    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = targetPoint.y + height;
    float currentYaw = camera.eulerAngles().y;
    float currentHeight = camera.position().y;

    // Real time: a slowed or stopped game clock must not slow the camera.
    const float delta = engine().time().realDeltaTime;

    currentYaw = engine::lerpAngle(currentYaw, wantedYaw, rotationDamping * delta);
    const float heightOffset = engine::lerp(-kLowSpeedDrop, 0.0f, speed / kFullHeightSpeed);
    currentHeight = engine::lerp(currentHeight, wantedHeight + heightOffset, heightDamping * delta);

    const engine::Quat yaw = engine::Quat::euler(0, currentYaw, 0);
    engine::Vec3 placement = targetPoint - yaw * engine::Vec3::forward() * distance;
    placement.y = currentHeight;
    camera.setPosition(placement);
    camera.lookAt(targetPoint, engine::Vec3::up());
}
