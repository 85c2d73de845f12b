#include "game/obstacles/obstacle_volume.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/racer/player_controller.h"

#include <array>

namespace {

using P = PlayerController;

// The operations by kind (rows, in ObstacleKind order) and role (columns, in Process order). The
// skateboard's start (StartSkating) and the hurdle's start (StartHurdle) take an argument and are
// called by SkateBoard and Hurdles themselves. A hurdle has no check of its own: a middle hurdle
// volume asks for the swimming check, which acts only on a racer still flagged as swimming.
constexpr std::array<std::array<RacerOperation, 3>, 5> kRouting = {{
    {nullptr, &P::StopSkating, &P::CheckSkating},
    {&P::StartSwimming, &P::StopSwimming, &P::CheckSwimming},
    {&P::StartClimbing, &P::StopClimbing, nullptr},
    {&P::StartCrawling, &P::StopCrawling, &P::CheckCrawling},
    {nullptr, &P::StopHurdle, &P::CheckSwimming},
}};

} // namespace

RacerOperation routedOperation(ObstacleKind kind, Process role) {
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

void ObstacleVolume::route(ObstacleKind kind, engine::Collider& other) {
    PlayerController* racer = racerOn(other);
    if (racer == nullptr) {
        return;
    }
    if (const RacerOperation operation = routedOperation(kind, SetProcess)) {
        (racer->*operation)();
    }
}
