#pragma once
// The two components the course builder leaves in the scene for the game to find:
//
// VolumeSlot marks an empty object where a trigger volume goes (a section's start, middle or
// end, a skateboard reset zone, a tutorial zone, the finish). It records the box, so whoever
// fits the volume's behaviour adds a trigger Collider from colliderSettings() and its own
// component next to the slot:
//
//   for (auto* slot : course.getComponentsInChildren<content::VolumeSlot>(true)) {
//       slot->sceneObject().addComponent<engine::Collider>(slot->colliderSettings());
//   }
//
// The water surface object carries the game's WaterSurface marker (game/obstacles).

#include "content/level/level_data.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/obstacles/water_surface.h"

#include <vector>

namespace content {

// What a volume does. The first three follow the order of a section volume's role (entrance,
// exit, spanning the section).
enum class VolumeRole { Starting, Ending, Middle, SkateReset, Tutorial, Finish };

const char* volumeRoleName(VolumeRole role);

class VolumeSlot : public engine::ComponentOf<VolumeSlot> {
  public:
    VolumeRole role = VolumeRole::Starting;
    SectionKind kind = SectionKind::Water; // the section the volume belongs to (section roles and tutorials)
    int section = -1;                      // index of that section in the course; -1 for the finish
    int lane = -1;            // racer ID whose lane a hurdle's start volume covers; -1 across the track
    Mode mode = Mode::Normal; // the mode a tutorial zone teaches, or the section's mode
    engine::Vec3 center;      // box centre in the object's space
    engine::Vec3 size = engine::Vec3::one();
    // Filled for a hurdle's start volume: the hurdle in its lane.
    engine::Ref<engine::SceneObject> hurdle;
    // Filled for a skateboard start volume: the recovery point of each racer, by ID.
    std::vector<engine::Ref<engine::SceneObject>> targets;

    engine::ColliderSettings colliderSettings() const {
        return {.shape = engine::ColliderShape::Box, .center = center, .size = size, .isTrigger = true};
    }
};

} // namespace content
