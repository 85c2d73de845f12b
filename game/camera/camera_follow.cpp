#include "game/camera/camera_follow.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

#include <algorithm>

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
    // A pull-in keeps the yaw (the camera moves on the line towards the target) but not the
    // height, so the damping goes on from the height the camera would have had.
    float currentYaw = camera.eulerAngles().y;
    float currentHeight = pulledIn_ ? followHeight_ : camera.position().y;

    // Real time: a slowed or stopped game clock must not slow the camera.
    const float delta = engine().time().realDeltaTime;

    currentYaw = engine::lerpAngle(currentYaw, wantedYaw, rotationDamping * delta);
    const float heightOffset = engine::lerp(-kLowSpeedDrop, 0.0f, speed / kFullHeightSpeed);
    currentHeight = engine::lerp(currentHeight, wantedHeight + heightOffset, heightDamping * delta);

    const engine::Quat yaw = engine::Quat::euler(0, currentYaw, 0);
    engine::Vec3 placement = targetPoint - yaw * engine::Vec3::forward() * distance;
    placement.y = currentHeight;
    followHeight_ = currentHeight;
    const engine::Vec3 place = clearPlace(targetPoint + engine::Vec3::up() * pivotHeight, placement);
    pulledIn_ = !(place == placement);
    camera.setPosition(place);
    camera.lookAt(targetPoint, engine::Vec3::up());
}

bool CameraFollow::clearAt(engine::Vec3 place) {
    return engine::overlapSphere(engine(), {.center = place, .radius = clearance, .layers = obstacleLayers})
        .empty();
}

engine::Vec3 CameraFollow::clearPlace(engine::Vec3 pivot, engine::Vec3 wanted) {
    const engine::Vec3 line = wanted - pivot;
    const float length = line.length();
    if (length < 1e-4f) {
        return wanted;
    }
    const engine::Vec3 direction = line / length;
    // Nearest surface between the target and the camera's place; a pivot that is itself inside
    // a collider does not see that one, which then only the clearance test below can catch.
    float reach = length;
    if (auto hit = engine::raycast(engine(), {.origin = pivot,
                                              .direction = direction,
                                              .maxDistance = length + clearance,
                                              .layers = obstacleLayers})) {
        reach = std::max(0.0f, hit->distance - clearance);
    }
    if (reach >= length && clearAt(wanted)) {
        return wanted;
    }
    // Come in from the reach in steps of half the clearance to the first free place; if there is
    // none before the target (the target itself stands inside something), go out instead.
    const float step = std::max(clearance * 0.5f, 0.05f);
    for (float distance = std::min(reach, length); distance > step; distance -= step) {
        if (clearAt(pivot + direction * distance)) {
            return pivot + direction * distance;
        }
    }
    for (float distance = std::min(reach, length) + step; distance < length; distance += step) {
        if (clearAt(pivot + direction * distance)) {
            return pivot + direction * distance;
        }
    }
    return wanted;
}
