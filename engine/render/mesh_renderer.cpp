/*
 * Couples a mesh with a material and measures the mesh's box in world space.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshHandle mesh, MaterialHandle material) : mesh_(std::move(mesh)) {
    setSharedMaterial(std::move(material));
}

Bounds MeshRenderer::worldBounds() const {
    Bounds world;
    if (!mesh_ || mesh_->bounds().empty()) {
        return world;
    }
    const Bounds local = mesh_->bounds();
    const Transform& placement = transform();
    // All eight corners are needed: under rotation any of them can become the extreme one, so
    // transforming min and max alone would miss some.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 point{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                         (corner & 4) ? local.max.z : local.min.z};
        world.encapsulate(placement.transformPoint(point));
    }
    return world;
}

} // namespace engine
