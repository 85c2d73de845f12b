#pragma once
// Turns the browser's touch, mouse and key events into InputEvents, as the desktop backend does
// with SDL's: each finger is one pointer (0, 1, ... in the order they touched) for as long as
// it is down, and a finger that is already down does not press again. Internal to the web
// backend; the display feeds it what emscripten's HTML5 callbacks report.

#include "engine/platform/input_event.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

enum class TouchPhase { Start, Move, End };

class WebInputTranslator {
  public:
    // A finger of the browser's touch event (its identifier) at a canvas position in CSS pixels.
    std::optional<InputEvent> touch(TouchPhase phase, long identifier, Vec2 position);
    // The mouse; pressed is the new state of its main button (phase Start or End), a move otherwise.
    std::optional<InputEvent> mouse(TouchPhase phase, Vec2 position);
    // A key of the browser's KeyboardEvent.key ("a", " ", "Enter", ...).
    InputEvent key(bool down, const std::string& browserKey) const;

    int fingersDown() const { return static_cast<int>(fingers_.size()); }

  private:
    std::map<long, int> fingers_; // identifier -> pointer index
    bool mouseDown_ = false;
};

// The key name used in InputEvent::key for a KeyboardEvent.key.
std::string browserKeyName(const std::string& browserKey);

} // namespace engine::platform
