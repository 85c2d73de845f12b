#pragma once
// The five racers of the level scene: the player's runner (ID 0, "YOU") and four computer
// runners (ID 1-4), each a scene root with its per-mode tuning, a rigid body that stays upright,
// a capsule, one character model per mode in its colour, the three particle systems, an overhead
// name tag and its skate recovery point.

#include "content/level/level_data.h"
#include "engine/core/math.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
class PlayerController;

namespace content {

struct RacerLook {
    const char* objectName; // the racer's root object
    const char* tag;        // text of the overhead name tag
    engine::Color color;    // the racer's colour: name tag and effects
};

// The look of racer ID 0..4, in ID order.
const std::array<RacerLook, 5>& racerLooks();

// Builds racer `id` (0 is the player's runner) standing at `position`, facing +z, with its six
// character models from the controller files in `animationDirectory`.
PlayerController& buildRacer(engine::Engine& engine, int id, engine::Vec3 position,
                             const std::vector<ModeTuning>& tuning, const std::string& animationDirectory);

} // namespace content
