#pragma once
// The finish volume: drives the level progress bar while the race runs and tells every racer
// that enters it that it has finished (PlayerController::OnComplete decides the race).
// The bar's maximum is the racer's distance to the line at the first frame; its value is that
// maximum minus the current distance.
//
// The line is the volume's face towards the start (the volume's forward axis points down the
// course). Racers that reach it in the same physics step finish in the order they crossed it,
// judged from where each stood before and after the step (see FinishArrivals), not in the order
// their trigger calls come.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/racer/player_controller.h"
#include "game/shared/scene_instance.h"

class FinishLine : public engine::ComponentOf<FinishLine> {
  public:
    static FinishLine* Instance() { return SceneInstance<FinishLine>::get(); }

    engine::Ref<PlayerController> Player; // the racer the bar follows, found at the first frame

    // When, between a racer's positions before and after a step, the front of its collider
    // reached the line: 0 at `before` (also when it was over the line already), 1 at `after`
    // (also when it did not move towards the line).
    float crossingMoment(const engine::Collider& racer, engine::Vec3 before, engine::Vec3 after) const;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    // Queues the arrival of a racer; FinishArrivals finishes it after the step's trigger calls.
    void onTriggerEnter(engine::Collider& other) override;
};
