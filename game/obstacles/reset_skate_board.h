#pragma once
// A volume that puts any racer reaching it back on its skateboard at its recovery point
// (the racer's ResetRagdoll), whatever the racer's mode or state. The course places one under
// each skateboard dip, to catch a racer that somehow drops through it.

#include "engine/core/component.h"

namespace engine {
class Collider;
}

class ResetSkateBoard : public engine::ComponentOf<ResetSkateBoard> {
  public:
    void onTriggerEnter(engine::Collider& other) override;
};
