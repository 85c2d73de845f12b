#pragma once
// How the five mode buttons look: object name, caption, colour and the icon drawn for each mode,
// from Skateboard (mode 1) to HurdleJump (mode 5). The button of mode m is the (m - 1)-th.

#include "engine/anim/controller_data.h"
#include "engine/core/math.h"
#include "engine/ui/picture.h"

#include <string>

namespace content {

inline constexpr int kModeButtonCount = 5;

struct ModeButtonLook {
    const char* objectName; // the mode's name, so a scene dump reads "ControlPanel/ModeButtons/Swimming"
    const char* caption;    // the short text under the button
    engine::Color color;    // the button's face colour
};

// The look of the button of mode 1..5; any other mode logs an error and gives the first.
const ModeButtonLook& modeButtonLook(int mode);

// The bools of a mode button's controller that the level panel and the tutorial set and read
// back: without them no button could ever be pressed during a tutorial.
inline constexpr const char* kModeButtonParameters[] = {"IsSelected", "IsSuggested"};

// "" when `data` declares every one of kModeButtonParameters as a bool, else an error
// "<file>: parameters: …" naming the first that is missing.
std::string modeButtonControllerProblem(const engine::ControllerData& data);

// A white icon on a transparent square of `size` pixels for mode 1..5; any other mode logs an
// error and gives an empty handle.
engine::PictureHandle drawModeIcon(int mode, int size);

} // namespace content
