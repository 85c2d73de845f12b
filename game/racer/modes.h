#pragma once
// The enumerations every subsystem of the game shares.

#include <cstdint>

// A racer's way of moving. A value indexes the racer's models and its per-mode tuning; the mode
// button of mode m sits at index m - 1, so Normal has no button.
enum class Mode : std::int32_t {
    Normal = 0,
    Skateboard = 1,
    Swimming = 2,
    WallClimbing = 3,
    Crawling = 4,
    HurdleJump = 5,
    HighJump = 6, // declared only: no section handles it
    SackRace = 7, // declared only: no section handles it
};

enum class SelectPlayer : std::int32_t {
    Player = 0,
    AI = 1,
};

enum class Inputs : std::int32_t {
    MobileInput = 0,
    KeyboardInput = 1,
};
