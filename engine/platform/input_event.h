#pragma once
// What the window reports to the program: pointer presses of the mouse and of each touch, key
// presses, resizes, the window being hidden (minimised) and shown again, and the wish to quit.
// Platform-neutral, so the program and its tests can make them by hand.
//
// Pointer positions are window pixels with (0, 0) at the top-left corner and y down, as windows
// report them and as the UI event system takes them.

#include "engine/core/math.h"

#include <string>

namespace engine::platform {

enum class InputKind {
    Quit,
    Resized,
    Hidden,
    Shown,
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,
    KeyUp,
    Text
};

inline constexpr int kMousePointer = -1;

struct InputEvent {
    InputKind kind = InputKind::Quit;
    int pointer = kMousePointer; // the mouse, or 0, 1, ... for fingers in the order they touched
    Vec2 position;               // window pixels, y down
    // For KeyDown and KeyUp: "Space", "Enter", "Escape", "0".."9", "A".."Z", or the platform's
    // key name. For Text: the typed text, UTF-8.
    std::string key;
    int width = 0, height = 0; // for Resized: the new window size
};

} // namespace engine::platform
