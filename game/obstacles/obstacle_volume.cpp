#include "game/obstacles/obstacle_volume.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/racer/player_controller.h"

#include <array>

namespace {

// Operation names by kind (rows, in ObstacleKind order) and role (columns, in Process order).
// A hurdle has no check of its own: a middle hurdle volume asks for the swimming check, which
// acts only on a racer that is still flagged as swimming.
constexpr std::array<std::array<const char*, 3>, 5> kRouting = {{
    {"StartSkating", "StopSkating", "CheckSkating"},
    {"StartSwimming", "StopSwimming", "CheckSwimming"},
    {"StartClimbing", "StopClimbing", nullptr},
    {"StartCrawling", "StopCrawling", "CheckCrawling"},
    {"StartHurdle", "StopHurdle", "CheckSwimming"},
}};

} // namespace

const char* routedOperation(ObstacleKind kind, Process role) {
    const auto row = static_cast<size_t>(kind);
    const auto column = static_cast<size_t>(static_cast<std::int32_t>(role));
    if (row >= kRouting.size() || column >= kRouting[row].size()) {
        return nullptr;
    }
    return kRouting[row][column];
}

PlayerController* racerOn(const engine::Collider& collider) {
    return collider.sceneObject().getComponent<PlayerController>();
}

void ObstacleVolume::route(ObstacleKind kind, engine::Collider& other, const engine::Value& argument) {
    PlayerController* racer = racerOn(other);
    if (racer == nullptr) {
        return;
    }
    if (const char* operation = routedOperation(kind, SetProcess)) {
        callRacer(*racer, operation, argument);
    }
}

void ObstacleVolume::callRacer(PlayerController& racer, const char* operation,
                               const engine::Value& argument) {
    engine::callByName(racer, operation, argument);
}
