#pragma once
// The finish volume: drives the level progress bar while the race runs and tells every racer
// that enters it that it has finished (PlayerController::OnComplete decides the race).
// The bar's maximum is the racer's distance to the line at the first frame; its value is that
// maximum minus the current distance.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/racer/player_controller.h"
#include "game/shared/scene_instance.h"

class FinishLine : public engine::ComponentOf<FinishLine> {
  public:
    static FinishLine* Instance() { return SceneInstance<FinishLine>::get(); }

    engine::Ref<PlayerController> Player; // the racer the bar follows, found at the first frame

    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
};
