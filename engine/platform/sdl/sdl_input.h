#pragma once
// Turns SDL events into InputEvents. Internal to the SDL backend (it includes SDL); the display
// uses it, and tests feed it hand-made SDL events.
//
// SDL reports a touch also as a synthetic mouse event; those are dropped here, so each touch is
// one press. A finger that is already down does not press again. Hiding and minimising give one
// Hidden, and showing or restoring the window after that one Shown (SDL's own "shown" at the
// window's opening, or a restore from maximised, is no change of visibility and gives nothing).

#include "engine/platform/input_event.h"

#include <SDL.h>

#include <map>
#include <optional>

namespace engine::platform {

class SdlInputTranslator {
  public:
    // windowWidth and windowHeight: the window's size in window pixels (touch positions arrive as
    // 0..1 fractions of it, mouse positions with y down).
    std::optional<InputEvent> translate(const SDL_Event& event, int windowWidth, int windowHeight);

    int fingersDown() const { return static_cast<int>(fingers_.size()); }
    bool hidden() const { return hidden_; }

  private:
    int pointerFor(SDL_FingerID finger);

    std::map<SDL_FingerID, int> fingers_; // finger -> pointer index
    bool mouseDown_ = false;
    bool hidden_ = false;
};

// The key name used in InputEvent::key for an SDL key code.
std::string keyName(SDL_Keycode key);

} // namespace engine::platform
