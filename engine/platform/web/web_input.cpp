/*
 * Keeps the press state that browser events lack: which finger holds which pointer index, and
 * whether the mouse button is down. touch() and mouse() return nothing for an event that does not
 * fit that state, such as a second press or a release without one. key() keeps no state and relies
 * on its caller to filter repeats.
 */
#include "engine/platform/web/web_input.h"

#include <algorithm>
#include <cctype>

namespace engine::platform {

std::string browserKeyName(const std::string& browserKey) {
    // Older browsers say "Spacebar" and "Esc"; both spellings must give one name.
    if (browserKey == " " || browserKey == "Spacebar") {
        return "Space";
    }
    if (browserKey == "Esc") {
        return "Escape";
    }
    // Letters lose their case, so "a" and "A" (with Shift) are the same key. A letter such as "é"
    // takes two bytes in UTF-8 and passes unchanged. The casts matter because isalpha() and
    // toupper() are undefined for negative values.
    if (browserKey.size() == 1 && std::isalpha(static_cast<unsigned char>(browserKey[0])) != 0) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(browserKey[0]))));
    }
    return browserKey; // "Enter", "Escape", "0".."9" and the rest as the browser names them
}

std::optional<InputEvent> WebInputTranslator::touch(TouchPhase phase, long identifier, Vec2 position) {
    InputEvent event;
    event.position = position;
    const auto found = fingers_.find(identifier);
    switch (phase) {
    case TouchPhase::Start: {
        if (found != fingers_.end()) {
            return std::nullopt;
        }
        // The lowest pointer index no finger holds.
        int pointer = 0;
        // With pointers 0 and 2 held, 0 is refused and 1 is given out; a lone finger gets 0.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [pointer](const auto& finger) { return finger.second == pointer; })) {
            ++pointer;
        }
        fingers_[identifier] = pointer;
        event.kind = InputKind::PointerDown;
        event.pointer = pointer;
        return event;
    }
    case TouchPhase::Move:
        if (found == fingers_.end()) {
            return std::nullopt;
        }
        event.kind = InputKind::PointerMove;
        event.pointer = found->second;
        return event;
    case TouchPhase::End:
        if (found == fingers_.end()) {
            return std::nullopt;
        }
        event.kind = InputKind::PointerUp;
        event.pointer = found->second;
        // Erased after its index is read; the index is then free for the next touch.
        fingers_.erase(found);
        return event;
    }
    return std::nullopt;
}

std::optional<InputEvent> WebInputTranslator::mouse(TouchPhase phase, Vec2 position) {
    InputEvent event;
    event.position = position;
    event.pointer = kMousePointer;
    switch (phase) {
    case TouchPhase::Start:
        if (mouseDown_) {
            return std::nullopt;
        }
        mouseDown_ = true;
        event.kind = InputKind::PointerDown;
        return event;
    case TouchPhase::Move:
        // Moves pass with the button up or down.
        event.kind = InputKind::PointerMove;
        return event;
    case TouchPhase::End:
        if (!mouseDown_) {
            return std::nullopt;
        }
        mouseDown_ = false;
        event.kind = InputKind::PointerUp;
        return event;
    }
    return std::nullopt;
}

InputEvent WebInputTranslator::key(bool down, const std::string& browserKey) const {
    InputEvent event;
    event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    event.key = browserKeyName(browserKey);
    return event;
}

} // namespace engine::platform
