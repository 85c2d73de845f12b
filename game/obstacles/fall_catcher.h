#pragma once
// Puts a racer that has dropped through the course back on it. Once per physics step, every
// racer whose feet are below `LowestY` (under every surface of the course) is set down on the
// first surface straight above it (not another racer), or at y = 0 where there is none, and
// stands still there; it runs on in its mode from that spot.
//
//   course.addComponent<FallCatcher>();   // one on each course; only the active one acts

#include "engine/core/component.h"

class PlayerController;

class FallCatcher : public engine::ComponentOf<FallCatcher> {
  public:
    // Below every surface (the water basins' floor is at -1) and below the skateboard reset
    // zones (-6 to -8), which put a racer that drops through a ramp back at its target first.
    float LowestY = -10;
    float SearchFrom = 30; // height from which the surface above a racer is looked for

    void onPhysicsStep() override;

  private:
    void putBack(PlayerController& racer);
};
