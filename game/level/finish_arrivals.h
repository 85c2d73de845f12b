#pragma once
// Who crossed the finish first when several racers reach it in the same physics step.
//
// The trigger calls of a step come in the order the colliders were made, which says nothing
// about who was ahead. So a finish line does not finish a racer at its trigger call: it queues
// the arrival here with the moment of the crossing within the step (0 at the previous step's
// end, 1 at this one's), and after the step's trigger calls this system finishes the queued
// racers, earliest crossing first; a dead heat goes to the player's runner. It also remembers where every
// racer stood at the end of each step, which is the "before" of the next one.
//
//   engine.system<FinishArrivals>().queue(racer, line.crossingMoment(racer, before, after));
//
// Warning: it must step after the physics world (whose step makes the trigger calls); its
// constructor makes the world first, and the engine steps its systems in the order they were made.

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <optional>
#include <vector>

namespace engine {
class Engine;
}

class PlayerController;

class FinishArrivals final : public engine::EngineSystem {
  public:
    // Crossings closer than this are a dead heat (the resolution of a race's timing).
    static constexpr float kDeadHeatSeconds = 0.001f;

    explicit FinishArrivals(engine::Engine& engine);

    // The racer reached the line at `moment` (0..1) of the step that just ran. A racer that is
    // queued twice keeps its first arrival.
    void queue(PlayerController& racer, float moment);
    // Finishes the queued racers, earliest crossing first; equal moments keep the queue's order.
    // The player's runner goes first when it crossed less than kDeadHeatSeconds after the first.
    void settle();
    size_t queued() const { return queue_.size(); }

    // Where the racer stood at the end of the previous step; nothing for a racer that was not
    // there at its end (made since, or no step has run).
    std::optional<engine::Vec3> previousPosition(const PlayerController& racer) const;

    void onPhysicsStep(float fixedStep) override;
    void onSceneUnloading() override;

  private:
    struct Arrival {
        engine::Ref<PlayerController> racer;
        float moment = 1;
    };
    struct Seen {
        engine::Ref<PlayerController> racer;
        engine::Vec3 position;
    };

    engine::Engine& engine_;
    std::vector<Arrival> queue_;
    std::vector<Seen> positions_;
};
