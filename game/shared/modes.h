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

// The mode's name as the data files and the trace write it ("Normal", "Skateboard", ...).
constexpr const char* modeName(Mode mode) {
    switch (mode) {
    case Mode::Normal:
        return "Normal";
    case Mode::Skateboard:
        return "Skateboard";
    case Mode::Swimming:
        return "Swimming";
    case Mode::WallClimbing:
        return "WallClimbing";
    case Mode::Crawling:
        return "Crawling";
    case Mode::HurdleJump:
        return "HurdleJump";
    case Mode::HighJump:
        return "HighJump";
    case Mode::SackRace:
        return "SackRace";
    }
    return "?";
}
