#pragma once
// Building blocks of the course builder (internal to content/course). Every position given here
// is in the course root's space; a Place remembers where its object sits in that space, so the
// helpers can set local positions under unrotated, unscaled groups.

#include "content/course/course_builder.h"
#include "content/course/course_layout.h"
#include "content/course/course_parts.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <string>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content::course_detail {

struct Place {
    engine::SceneObject* object = nullptr;
    engine::Vec3 origin; // the object's position in course space
};

// An empty group object at `at`.
Place group(engine::Engine& engine, Place parent, std::string name, engine::Vec3 at);

// A box of the shared unit cube scaled to `size`, drawn with `material`; `solid` adds a static
// box collider of the same extent (it follows the scale).
engine::SceneObject& block(engine::Engine& engine, Place parent, std::string name, engine::Vec3 center,
                           engine::Vec3 size, const engine::MeshHandle& cube,
                           const engine::MaterialHandle& material, bool solid);

// A slab `thickness` thick and `width` wide whose top surface runs straight from (z0, y0) to
// (z1, y1) at lateral centre x: ramps, slopes and kickers.
struct SlabLine {
    float z0, y0, z1, y1;
};
engine::SceneObject& slab(engine::Engine& engine, Place parent, std::string name, SlabLine line, float x,
                          float width, float thickness, const engine::MeshHandle& cube,
                          const engine::MaterialHandle& material, bool solid);

// An empty object at the box's centre with a trigger Collider of the box and a VolumeSlot that
// records it.
VolumeSlot& slot(engine::Engine& engine, Place parent, std::string name, const VolumeBox& box,
                 VolumeRole role);

// A section's geometry and volume slots under a new "Section <index + 1> <kind>" group.
engine::SceneObject& buildSection(engine::Engine& engine, Place root, const SectionLayout& section, int index,
                                  const CourseLook& look);

} // namespace content::course_detail
