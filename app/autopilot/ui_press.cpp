/*
 * Turns a request to press a button into input events for the scene's event system, preferring a
 * bound key over a tap. It does not invoke the button's bindings itself, so the returned route
 * says how the input was sent and not that the button reacted. The search by binding supplies the
 * button for callers that know only the target and the method.
 */
#include "app/autopilot/ui_press.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <array>

namespace modedash {

namespace {

// The key names the program hands to the event system for the keys it knows.
constexpr std::array<std::string_view, 9> kKnownKeys = {"1",     "2",      "3",     "4", "5",
                                                        "Space", "Return", "Enter", "R"};

} // namespace

PressRoute pressButton(engine::Engine& engine, engine::Button& button) {
    engine::EventSystem* events = engine::EventSystem::current(engine);
    if (events == nullptr) {
        return PressRoute::None;
    }
    for (std::string_view key : kKnownKeys) {
        // Asks which button the key reaches now, so a key held by another button is never sent;
        // with several keys on this button, the first in the list is used.
        if (events->boundButton(key) == &button) {
            events->keyDown(key);
            events->keyUp(key);
            return PressRoute::Key;
        }
    }
    const auto* rect = button.getComponent<engine::UiRect>();
    const engine::Canvas* canvas = rect != nullptr ? rect->rootCanvas() : nullptr;
    if (canvas == nullptr || !canvas->isScreenSpace()) {
        return PressRoute::None;
    }
    // The screen rectangle counts rows from the bottom; windows report them from the top.
    const engine::Vec2 screen = engine.system<engine::UiSystem>().screenSize();
    const engine::Vec2 centre = rect->screenRect().center();
    // On a screen 960 high, a centre 200 above the bottom becomes row 760 from the top.
    const engine::Vec2 pixel{centre.x, screen.y - centre.y};
    events->pointerDown(pixel, screen);
    events->pointerUp(pixel, screen);
    return PressRoute::Pointer;
}

engine::Button* findBoundButton(engine::Engine& engine, const engine::Component& target,
                                std::string_view method) {
    for (engine::Button* button : engine.each<engine::Button>()) {
        for (const engine::UiBinding& binding : button->clickBindings()) {
            // Compares the target by address, so a binding to another component with the same
            // method name does not match.
            if (binding.method == method && binding.target.tryGet() == &target) {
                return button;
            }
        }
    }
    return nullptr;
}

} // namespace modedash
