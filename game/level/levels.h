#pragma once
// One row of the level table: the modes a level offers, the mode every racer starts in, and the
// level's colours.

#include "engine/core/math.h"
#include "game/shared/modes.h"

#include <string>
#include <vector>

struct Levels {
    std::string Name;
    std::vector<Mode> AvailableMode;
    Mode DefaultMode = Mode::Normal;
    engine::Color RenderColor;
    engine::Color FogColor;
};
