/*
 * Keeps three lists of bindings and runs the one that matches each pointer event. Press and
 * release go through Selectable first and then run their own list, while a click runs its list
 * alone. A click from code ends in the same handler as a pointer's, so it runs no press or release
 * bindings.
 */
#include "engine/ui/button.h"

#include <string>

namespace engine {
namespace {

std::string ownerName(const Button& button) {
    return "Button \"" + button.name() + "\"";
}

} // namespace

void Button::addClickBinding(Component& target, std::string method, Value argument) {
    clickBindings_.push_back({Ref<Component>(target), std::move(method), std::move(argument)});
}

void Button::addPressBinding(Component& target, std::string method, Value argument) {
    pressBindings_.push_back({Ref<Component>(target), std::move(method), std::move(argument)});
}

void Button::addReleaseBinding(Component& target, std::string method, Value argument) {
    releaseBindings_.push_back({Ref<Component>(target), std::move(method), std::move(argument)});
}

void Button::clearBindings() {
    clickBindings_.clear();
    pressBindings_.clear();
    releaseBindings_.clear();
}

bool Button::click() {
    if (!acceptsInput()) {
        return false;
    }
    onPointerClick({});
    return true;
}

void Button::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    invokeBindings(pressBindings_, ownerName(*this));
}

void Button::onPointerUp(const PointerEvent& event) {
    Selectable::onPointerUp(event);
    invokeBindings(releaseBindings_, ownerName(*this));
}

// Checks nothing itself: click() and the event system test acceptsInput() before calling it, and a
// new caller must too.
void Button::onPointerClick(const PointerEvent&) {
    invokeBindings(clickBindings_, ownerName(*this));
}

MethodTable Button::makeMethodTable() {
    return MethodTable().add("Click", &Button::click).add("SetInteractable", &Button::setInteractable);
}

} // namespace engine
