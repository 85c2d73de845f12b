/*
 * Holds the press state and tint of pressable elements and runs their bindings. Pointer events
 * switch pressed_, which tint consults after the transition and the interactable flag; the drag
 * and click handlers are empty hooks for derived classes.
 */
#include "engine/ui/selectable.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void invokeBindings(const std::vector<UiBinding>& bindings, std::string_view owner,
                    const Value& fallbackArgument) {
    // A copy: a called operation may change or clear the list it came from.
    const std::vector<UiBinding> calls = bindings; // NOLINT(performance-unnecessary-copy-initialization)
    for (const UiBinding& binding : calls) {
        Component* target = binding.target.tryGet();
        if (target == nullptr) {
            logWarning("{}: the target of the binding \"{}\" is gone", owner, binding.method);
            continue;
        }
        callByName(*target, binding.method, binding.argument.empty() ? fallbackArgument : binding.argument);
    }
}

// pressed_ and ownGraphic_ are left out: a copy starts unpressed, and the cached graphic belongs
// to the other's object, so it is looked up anew.
Selectable::Selectable(const Selectable& other)
    : ComponentOf(other), interactable_(other.interactable_), transition_(other.transition_),
      tintColors_(other.tintColors_), navigation_(other.navigation_), targetGraphic_(other.targetGraphic_) {}

void Selectable::setInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        // An element switched off during a press would otherwise show as pressed when switched on
        // again, if no release reached it.
        pressed_ = false;
    }
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* chosen = targetGraphic_.tryGet()) {
        return chosen;
    }
    // The graphic found is kept until the structure version changes.
    return ownGraphic_.get(engine().structureVersion(),
                           [this] { return sceneObject().getComponent<Graphic>(); });
}

Color Selectable::tint() const {
    if (transition_ == Transition::None) {
        return Color::white();
    }
    if (!interactable_) {
        return tintColors_.disabled;
    }
    return pressed_ ? tintColors_.pressed : tintColors_.normal;
}

void Selectable::onPointerDown(const PointerEvent&) {
    pressed_ = true;
}

void Selectable::onPointerDrag(const PointerEvent&) {}

void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Selectable::onPointerClick(const PointerEvent&) {}

} // namespace engine
