#pragma once
// What the obstacle sections' trigger volumes share. A section is marked out by a volume at its
// entrance (Starting), one at its exit (Ending) and, for the kinds that keep checking a runner
// while it is inside, one spanning it (Middle). A volume does nothing to a runner itself: it
// recognises the racer on the entering collider's own object and calls that racer's operation
// for its kind and role. What the racer then does is the racer's business.
//
//   auto& volume = object.addComponent<Swimming>();
//   volume.SetProcess = Process::Middle;   // CheckSwimming on entering and at every physics step inside
//
// The routing table (routedOperation) is the one place that says which operation each kind of
// volume calls in each role; the two that take an argument, the skateboard's start (its target)
// and the hurdle's start (the hurdle), are called by their volumes.

#include "engine/core/component.h"

#include <cstdint>

namespace engine {
class Collider;
}
class PlayerController;

// The role of a volume within its section.
enum class Process : std::int32_t {
    Starting = 0, // entrance
    Ending = 1,   // exit
    Middle = 2,   // spans the section; re-checks the racers that stay inside
};

enum class ObstacleKind { SkateBoard, Swimming, Climbing, Crawling, Hurdles };

// A racer operation that takes nothing.
using RacerOperation = void (PlayerController::*)();

// The racer operation that a volume of `kind` calls in `role`, or nullptr when that role calls
// nothing (the middle of a wall, a role value outside 0..2) or calls one with an argument (the
// skateboard's and the hurdle's start).
RacerOperation routedOperation(ObstacleKind kind, Process role);

// The racer on the collider's own object. Parents and children are not searched, so the ragdoll
// limbs of a runner, which carry no racer, never count; only its main body does.
PlayerController* racerOn(const engine::Collider& collider);

// Base of the five routing volumes.
class ObstacleVolume : public engine::ComponentOf<ObstacleVolume> {
  public:
    Process SetProcess = Process::Starting;

  protected:
    ObstacleVolume() = default;
    ObstacleVolume(const ObstacleVolume&) = default;

    // Routes one collider by this volume's role: the racer on it gets the operation of the
    // routing table. Nothing happens for a collider without a racer.
    void route(ObstacleKind kind, engine::Collider& other);
};
