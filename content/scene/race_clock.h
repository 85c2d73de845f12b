#pragma once
// Runs the HUD's race clock with the race: the start tap shows the clock (its backing and its
// label are switched on) and resumes it, and the
// player's runner crossing the finish pauses it, so the clock keeps showing the time the race
// took (the time the program's race line prints, to the second).
//
//   auto& driver = object.addComponent<content::RaceClock>();
//   driver.Flow = handler;  driver.Player = player;
//   driver.Backing = hud.raceClockBacking;  driver.Clock = hud.raceClock;

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"
#include "utilities/timer.h"

namespace content {

class RaceClock : public engine::ComponentOf<RaceClock> {
  public:
    engine::Ref<GameHandler> Flow;
    engine::Ref<PlayerController> Player;
    engine::Ref<engine::Image> Backing;
    engine::Ref<ORLAMO::Timer> Clock;

    void onFrame() override;

  private:
    bool started_ = false;
    bool stopped_ = false;
};

} // namespace content
