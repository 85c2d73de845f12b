#pragma once
// How the five mode buttons look: object name, caption, colour and the icon drawn for each mode,
// from Skateboard (mode 1) to HurdleJump (mode 5). The button of mode m is the (m - 1)-th.

#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace content {

inline constexpr int kModeButtonCount = 5;

struct ModeButtonLook {
    const char* objectName; // the mode's name, so a scene dump reads "ControlPanel/ModeButtons/Swimming"
    const char* caption;    // the short text under the button
    engine::Color color;    // the button's face colour
};

// The look of the button of mode 1..5; any other mode logs an error and gives the first.
const ModeButtonLook& modeButtonLook(int mode);

// A white icon on a transparent square of `size` pixels for mode 1..5; any other mode logs an
// error and gives an empty handle.
engine::TextureHandle drawModeIcon(int mode, int size);

} // namespace content
