/*
 * Derives a race's outcome afresh from the handler's and the runner's flags on each call, keeping
 * no state, so callers must latch the first result themselves.
 */
#include "app/autopilot/race_result.h"

#include "engine/core/engine.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

namespace modedash {

PlayerController* playerRunner(const GameHandler& handler) {
    if (PlayerController* player = handler.Player.tryGet()) {
        return player;
    }
    for (PlayerController* racer : handler.engine().each<PlayerController>()) {
        if (racer->PlayerType == SelectPlayer::Player) {
            return racer;
        }
    }
    return nullptr;
}

RaceResult raceResult(const GameHandler& handler) {
    // Tested first, so a win stands even if GameOver is set as well.
    if (handler.LevelCompleted) {
        return RaceResult::Won;
    }
    if (handler.GameOver) {
        const PlayerController* player = playerRunner(handler);
        if (player != nullptr && player->IsLevelCompleted) {
            return RaceResult::Lost;
        }
    }
    return RaceResult::None;
}

} // namespace modedash
