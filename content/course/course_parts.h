#pragma once
// What the course builder leaves in the scene beside the geometry:
//
// VolumeSlot records, on every trigger volume of a course (a section's start, middle or end, a
// skateboard reset zone, a tutorial zone, the finish), what the volume is for and its box. The
// builder gives each volume its trigger Collider (colliderSettings()) and, for the sections, the
// game's volume component (SkateBoard, Swimming, climbing, Crawling, Hurdles, ResetSkateBoard);
// the level scene fits the finish line and the tutorial zones. The autopilot and the race trace
// read the slots to know where the sections are:
//
//   for (auto* slot : engine.each<content::VolumeSlot>()) { if (slot->role == VolumeRole::Starting) ... }
//
// The water surface object carries the game's WaterSurface marker (game/obstacles).

#include "content/level/level_data.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/obstacles/water_surface.h"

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

    engine::ColliderSettings colliderSettings() const {
        return {.shape = engine::ColliderShape::Box, .center = center, .size = size, .isTrigger = true};
    }
};

} // namespace content
