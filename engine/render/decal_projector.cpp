/*
 * Maps a world point into a decal's box, measured in the projector's position and rotation like an
 * orthographic camera's view.
 */
#include "engine/render/decal_projector.h"

#include "engine/core/transform.h"

namespace engine {

Vec3 DecalProjector::projectPoint(Vec3 world, bool& inside) const {
    const Vec3 local = transform().rotation().inverse() * (world - transform().position());
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspectRatio;
    // An axis without a positive half size reports the middle, 0.5, to avoid dividing by zero, and
    // inside is then false.
    const Vec3 projected{halfWidth > 0 ? 0.5f + 0.5f * local.x / halfWidth : 0.5f,
                         halfHeight > 0 ? 0.5f + 0.5f * local.y / halfHeight : 0.5f, local.z};
    inside = halfWidth > 0 && halfHeight > 0 && projected.x >= 0 && projected.x <= 1 && projected.y >= 0 &&
             projected.y <= 1 && local.z >= nearClip && local.z <= farClip;
    return projected;
}

} // namespace engine
