/*
 * Picks the camera a frame is drawn from and converts between world space and 0..1 viewport space.
 * Both conversions work in the camera's local frame, from its position and rotation alone, and
 * undo each other when given the same aspect (width over height).
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"

#include <cmath>

namespace engine {

Camera* Camera::main(const Engine& engine) {
    for (Camera* camera : engine.each<Camera>()) {
        if (camera->isMainCamera) {
            return camera;
        }
    }
    return nullptr;
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspect) const {
    const Vec3 local = transform().rotation().inverse() * (world - transform().position());
    if (orthographic) {
        return {0.5f + 0.5f * local.x / (orthographicSize * aspect), 0.5f + 0.5f * local.y / orthographicSize,
                local.z};
    }
    // Half the view's height at depth 1. At 60 degrees it is about 0.577, so a point 5.77 up and
    // 10 ahead lands on the top edge, y = 1.
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // A point on the camera's own plane has no projection; nudging the depth keeps the result finite.
    const float depth = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    return {0.5f + 0.5f * local.x / (depth * tanHalf * aspect), 0.5f + 0.5f * local.y / (depth * tanHalf),
            local.z};
}

void Camera::viewportPointToRay(Vec2 viewport, float aspect, Vec3& origin, Vec3& direction) const {
    const Quat rotation = transform().rotation();
    const Vec3 position = transform().position();
    const float sx = viewport.x * 2 - 1;
    const float sy = viewport.y * 2 - 1;
    if (orthographic) {
        origin = position + rotation * Vec3{sx * orthographicSize * aspect, sy * orthographicSize, nearPlane};
        direction = rotation * Vec3::forward();
        return;
    }
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    const Vec3 local{sx * tanHalf * aspect, sy * tanHalf, 1};
    // The local z is 1, so scaling by nearPlane puts the origin exactly on the near plane;
    // normalizing first would break that.
    origin = position + rotation * (local * nearPlane);
    direction = (rotation * local).normalized();
}

} // namespace engine
