#pragma once
// The outcome of the race of a level flow controller, as its flags show it. A loss is decided
// when the first computer runner finishes, but it is the race's result only once the player's
// runner has crossed too (that is when the loss banner shows).

class GameHandler;
class PlayerController;

namespace modedash {

enum class RaceResult { None, Won, Lost };

RaceResult raceResult(const GameHandler& handler);

// The level flow controller's player's runner, else the scene's first racer of type Player.
PlayerController* playerRunner(const GameHandler& handler);

} // namespace modedash
