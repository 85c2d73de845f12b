#include "game/camera/camera_follow.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

#include <algorithm>
#include <optional>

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
    // After a pull-in the damping goes on from the yaw and height the camera would have had.
    float currentYaw = pulledIn_ ? followYaw_ : camera.eulerAngles().y;
    float currentHeight = pulledIn_ ? followHeight_ : camera.position().y;

    // Real time: a slowed or stopped game clock must not slow the camera.
    const float delta = engine().time().realDeltaTime;

    currentYaw = engine::lerpAngle(currentYaw, wantedYaw, rotationDamping * delta);
    const float heightOffset = engine::lerp(-kLowSpeedDrop, 0.0f, speed / kFullHeightSpeed);
    currentHeight = engine::lerp(currentHeight, wantedHeight + heightOffset, heightDamping * delta);

    const engine::Quat yaw = engine::Quat::euler(0, currentYaw, 0);
    engine::Vec3 placement = targetPoint - yaw * engine::Vec3::forward() * distance;
    placement.y = currentHeight;
    followYaw_ = currentYaw;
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

std::optional<float> CameraFollow::clearDistance(engine::Vec3 pivot, engine::Vec3 direction, float length) {
    // The nearest surface between the pivot and the place; then in, in steps of half the
    // clearance, to the first place with room round it.
    float reach = length;
    if (auto hit = engine::raycast(engine(), {.origin = pivot,
                                              .direction = direction,
                                              .maxDistance = length + clearance,
                                              .layers = obstacleLayers})) {
        reach = std::min(length, std::max(0.0f, hit->distance - clearance));
    }
    const float step = std::max(clearance * 0.5f, 0.05f);
    for (float distance = reach; distance > step; distance -= step) {
        if (clearAt(pivot + direction * distance)) {
            return distance;
        }
    }
    return std::nullopt;
}

bool CameraFollow::seesFrom(engine::Vec3 place, engine::Vec3 pivot) {
    const engine::Vec3 line = place - pivot;
    const float length = line.length();
    return length < 1e-4f ||
           !engine::raycast(
               engine(),
               {.origin = pivot, .direction = line, .maxDistance = length, .layers = obstacleLayers});
}

engine::Vec3 CameraFollow::clearPlace(engine::Vec3 pivot, engine::Vec3 wanted) {
    constexpr int kMaxRise = 48;     // half units: how far the pivot may rise out of a piece
    constexpr float kClosest = 2.5f; // nearer than this, the camera would be in the runner's face
    constexpr float kLowestOverhead = 3;
    constexpr float kHighestOverhead = 16;
    constexpr float kOverheadBack = 0.15f; // back per unit of height, looking almost straight down

    // A pivot inside something (a runner passing through a piece it does not touch) rises out of
    // it first, so that the camera looks on from outside.
    for (int i = 0; i < kMaxRise && !clearAt(pivot); ++i) {
        pivot = pivot + engine::Vec3::up() * 0.5f;
    }
    const engine::Vec3 line = wanted - pivot;
    const float length = line.length();
    if (length < 1e-4f) {
        return wanted;
    }
    const engine::Vec3 direction = line / length;
    const std::optional<float> along = clearDistance(pivot, direction, length);
    if (along && (*along >= kClosest || *along >= length)) {
        return pivot + direction * *along;
    }
    // Something stands right behind the runner (it has just come past a wall): look down on it
    // from above instead, as low as gives a free view.
    engine::Vec3 back{direction.x, 0, direction.z};
    back = back.length() > 1e-4f ? back.normalized() : engine::Vec3::zero();
    for (float height = kLowestOverhead; height <= kHighestOverhead; height += 1) {
        const engine::Vec3 place = pivot + engine::Vec3::up() * height + back * (height * kOverheadBack);
        if (clearAt(place) && seesFrom(place, pivot)) {
            return place;
        }
    }
    // Nowhere better: as far out as the way allows.
    return along ? pivot + direction * *along : wanted;
}
