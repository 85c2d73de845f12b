/*
 * Turns one SDL event into at most one InputEvent, with pointer positions in window pixels and
 * keys as names. Between calls it remembers which finger holds which pointer index, whether the
 * left button is down and whether the window is hidden. Events must therefore go through
 * translate() in SDL's order: a release or a finger's motion counts only after its press.
 * SdlDisplay::pollEvents() drains SDL's queue through it, passing the window size it read before
 * the first event.
 */
#include "engine/platform/sdl/sdl_input.h"

namespace engine::platform {

std::string keyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_SPACE:
        return "Space";
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return "Enter";
    case SDLK_ESCAPE:
        return "Escape";
    default:
        break;
    }
    // The ranges below rely on SDL's codes being consecutive: SDLK_KP_7 - SDLK_KP_1 is 6, and '1'
    // + 6 gives "7", the same name as the main row's 7.
    if (key >= SDLK_0 && key <= SDLK_9) {
        return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    }
    // SDL numbers keypad 0 after keypad 9, so it cannot be part of the range above.
    if (key == SDLK_KP_0) {
        return "0";
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    }
    const char* name = SDL_GetKeyName(key);
    return name != nullptr ? std::string(name) : std::string();
}

// Expects a finger that is not in the map yet, which translate() checks first; otherwise its own
// old index would count as taken.
int SdlInputTranslator::pointerFor(SDL_FingerID finger) {
    // The lowest pointer index not in use, so a lone finger is always pointer 0.
    int index = 0;
    // The map is ordered by finger id, not by index, so each increment restarts the scan. With
    // indices 1 and 0 held in map order, 0 is refused at the second entry, then 1 at the first,
    // and the new finger gets 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [id, used] : fingers_) {
            if (used == index) {
                taken = true;
                ++index;
                break;
            }
        }
    }
    fingers_[finger] = index;
    return index;
}

std::optional<InputEvent> SdlInputTranslator::translate(const SDL_Event& event, int windowWidth,
                                                        int windowHeight) {
    const auto w = static_cast<float>(windowWidth);
    const auto h = static_cast<float>(windowHeight);
    InputEvent out;
    switch (event.type) {
    case SDL_QUIT:
        out.kind = InputKind::Quit;
        return out;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            out.kind = InputKind::Quit;
            return out;
        }
        if (event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED) {
            const bool hide = event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                              event.window.event == SDL_WINDOWEVENT_MINIMIZED;
            // hidden_ changes only past this check, so hidden() agrees with the last Hidden or
            // Shown returned.
            if (hide == hidden_) {
                return std::nullopt;
            }
            hidden_ = hide;
            out.kind = hide ? InputKind::Hidden : InputKind::Shown;
            return out;
        }
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            out.kind = InputKind::Resized;
            out.width = event.window.data1;
            out.height = event.window.data2;
            return out;
        }
        return std::nullopt;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so holding a key gives one KeyDown; repeated characters still
        // arrive as SDL_TEXTINPUT.
        if (event.key.repeat != 0) {
            return std::nullopt;
        }
        out.kind = event.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        out.key = keyName(event.key.keysym.sym);
        return out;
    case SDL_TEXTINPUT:
        // For Text, key carries the typed UTF-8 text instead of a key name.
        out.kind = InputKind::Text;
        out.key = event.text.text;
        return out;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return std::nullopt;
        }
        if ((event.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) {
            return std::nullopt; // a second press without a release, or a release without a press
        }
        mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
        out.kind = mouseDown_ ? InputKind::PointerDown : InputKind::PointerUp;
        out.pointer = kMousePointer;
        out.position = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        return out;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return std::nullopt;
        }
        // Moves are reported whether or not the button is held.
        out.kind = InputKind::PointerMove;
        out.pointer = kMousePointer;
        out.position = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        return out;
    case SDL_FINGERDOWN: {
        if (fingers_.count(event.tfinger.fingerId) != 0) {
            return std::nullopt;
        }
        out.kind = InputKind::PointerDown;
        out.pointer = pointerFor(event.tfinger.fingerId);
        // SDL gives fingers as fractions of the window: x 0.25 in a window 800 wide becomes 200,
        // the same units as the mouse.
        out.position = {event.tfinger.x * w, event.tfinger.y * h};
        return out;
    }
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        auto found = fingers_.find(event.tfinger.fingerId);
        if (found == fingers_.end()) {
            return std::nullopt;
        }
        out.kind = event.type == SDL_FINGERUP ? InputKind::PointerUp : InputKind::PointerMove;
        out.pointer = found->second;
        out.position = {event.tfinger.x * w, event.tfinger.y * h};
        // Only now may the entry go, since the pointer index was read from it; erasing frees that
        // index for the next finger.
        if (event.type == SDL_FINGERUP) {
            fingers_.erase(found);
        }
        return out;
    }
    default:
        return std::nullopt;
    }
}

} // namespace engine::platform
