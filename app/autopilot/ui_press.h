#pragma once
// Presses UI buttons the way the program's input does: through the scene's event system, by the
// key bound to the button when there is one (as a player's key press), else by a tap at the
// centre of the button on the screen. The press is queued and handled in the event system's next
// onFrame, with the same checks as any tap: a hidden or not pressable button gets nothing.
//
//   if (engine::Button* start = modedash::findBoundButton(engine, handler, "OnStart")) {
//       modedash::pressButton(engine, *start);
//   }

#include <string_view>

namespace engine {
class Button;
class Component;
class Engine;
} // namespace engine

namespace modedash {

enum class PressRoute { None, Key, Pointer };

// Queues a key press (down and up) or a tap on the button. None when the scene has no event
// system, or the button has no key and no rectangle on a screen-space canvas.
PressRoute pressButton(engine::Engine& engine, engine::Button& button);

// The first active button whose click bindings call `method` on `target`, or nullptr.
engine::Button* findBoundButton(engine::Engine& engine, const engine::Component& target,
                                std::string_view method);

} // namespace modedash
