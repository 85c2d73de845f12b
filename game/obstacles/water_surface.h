#pragma once
// Marks a water basin's surface object, so the game's water effects can find it.

#include "engine/core/component.h"

class WaterSurface : public engine::ComponentOf<WaterSurface> {};
