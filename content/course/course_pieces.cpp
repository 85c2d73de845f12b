/*
 * Creates the objects a course is assembled from: empty groups, scaled boxes, tilted boxes and
 * trigger volumes. Callers give positions in course space, and each helper subtracts the parent's
 * origin to get the local position. That holds only while parents are neither rotated nor scaled,
 * so pieces belong under groups, not under blocks.
 */
#include "content/course/course_pieces.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

#include <cmath>

namespace content {

const char* volumeRoleName(VolumeRole role) {
    switch (role) {
    case VolumeRole::Starting:
        return "Starting";
    case VolumeRole::Ending:
        return "Ending";
    case VolumeRole::Middle:
        return "Middle";
    case VolumeRole::SkateReset:
        return "SkateReset";
    case VolumeRole::Tutorial:
        return "Tutorial";
    case VolumeRole::Finish:
        return "Finish";
    }
    return "?";
}

namespace course_detail {

using engine::Vec3;

// The returned Place keeps the course-space origin for the children: in a group at z = 100, a
// piece at z = 100.5 gets local z = 0.5.
Place group(engine::Engine& engine, Place parent, std::string name, Vec3 at) {
    engine::SceneObject& object = engine.createObject(std::move(name), parent.object);
    object.transform().setLocalPosition(at - parent.origin);
    return {&object, at};
}

engine::SceneObject& block(engine::Engine& engine, Place parent, std::string name, Vec3 center, Vec3 size,
                           const engine::MeshHandle& cube, const engine::MaterialHandle& material,
                           bool solid) {
    engine::SceneObject& object = engine.createObject(std::move(name), parent.object);
    object.transform().setLocalPosition(center - parent.origin);
    // The mesh is a unit cube, so the scale is the size in world units.
    object.transform().setLocalScale(size);
    object.addComponent<engine::MeshRenderer>(cube, material);
    if (solid) {
        object.addComponent<engine::Collider>(engine::ColliderSettings{.shape = engine::ColliderShape::Box});
    }
    return object;
}

// Expects z0 below z1. With the ends of a sloping line swapped, the tilted up direction points
// downwards and the slab would lie above the line.
engine::SceneObject& slab(engine::Engine& engine, Place parent, std::string name, SlabLine line, float x,
                          float width, float thickness, const engine::MeshHandle& cube,
                          const engine::MaterialHandle& material, bool solid) {
    const Vec3 from{x, line.y0, line.z0};
    const Vec3 to{x, line.y1, line.z1};
    const Vec3 along = to - from;
    const engine::Quat tilt = engine::Quat::fromToRotation(Vec3::forward(), along.normalized());
    // The top face runs along the line, so the centre sits half a thickness below its middle.
    const Vec3 center = (from + to) * 0.5f - (tilt * Vec3::up()) * (thickness * 0.5f);
    // The length is measured along the slope: a rise of 3 over a run of 4 needs a slab 5 long.
    engine::SceneObject& object = block(engine, parent, std::move(name), center,
                                        {width, thickness, along.length()}, cube, material, solid);
    // Turning the object about its own centre leaves the position computed above valid.
    object.transform().setLocalRotation(tilt);
    return object;
}

VolumeSlot& slot(engine::Engine& engine, Place parent, std::string name, const VolumeBox& box,
                 VolumeRole role) {
    engine::SceneObject& object = engine.createObject(std::move(name), parent.object);
    object.transform().setLocalPosition(box.center - parent.origin);
    auto& added = object.addComponent<VolumeSlot>();
    added.role = role;
    added.size = box.size;
    // Must follow the size assignment, because the settings are built from the slot's fields at
    // this moment. A caller that changes the centre or size later has to apply them to the
    // collider again, as buildFinish does.
    object.addComponent<engine::Collider>(added.colliderSettings());
    return added;
}

} // namespace course_detail
} // namespace content
