#pragma once
// The ragdoll of one character model. For now it carries only its state, which the racer reads:
// while the state is IsActivated the ragdoll has control, so the racer neither moves nor
// changes mode.
//
//   if (ActiveRD* rd = racer.RD.tryGet(); rd != nullptr && rd->State == ActiveState::IsActivated) { ... }

#include "engine/core/component.h"

#include <cstdint>

enum class ActiveState : std::int32_t {
    BlendToAnimation = 0,
    WaitForStablePosition = 1,
    IsActivated = 2,
    IsAnimated = 3,
};

class ActiveRD : public engine::ComponentOf<ActiveRD> {
  public:
    ActiveState State = ActiveState::BlendToAnimation;
};
