#pragma once
// Selectables: the UI elements that react to the pointer (buttons, sliders, input fields).
// The event system hands them presses, drags, releases and clicks; it skips one that is hidden,
// disabled or not pressable (interactable() false).
//
// Bindings call an operation by name on a target component when something happens, with an
// optional argument: a mode button is bound to SetPlayer(int) of the runner with its mode number.
//
//   button.addClickBinding(player, "SetPlayer", 2);

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/value.h"
#include "engine/ui/graphic.h"

#include <string>
#include <vector>

namespace engine {

struct UiBinding {
    Ref<Component> target;
    std::string method;
    Value argument; // empty: the operation takes no argument (or, for sliders, the new value)
};

// Calls every binding in order. A binding whose target is gone logs a warning and is skipped;
// a wrong operation name or argument is logged by the call itself.
void invokeBindings(const std::vector<UiBinding>& bindings, std::string_view owner,
                    const Value& fallbackArgument = {});

// A pointer event as a selectable sees it: where the pointer is in world space (window pixels,
// bottom-left origin, for screen-space canvases).
struct PointerEvent {
    Vec3 position;
    int pointerId = 0;
};

class Selectable : public ComponentOf<Selectable> {
  public:
    enum class Transition { None, ColorTint };
    enum class NavigationMode { None, Horizontal, Vertical, Automatic };
    struct TintColors {
        Color normal = Color::white();
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    // "Pressable": false makes every press, click and key press on this element do nothing.
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);

    Transition transition() const { return transition_; }
    void setTransition(Transition transition) { transition_ = transition; }
    const TintColors& tintColors() const { return tintColors_; }
    void setTintColors(const TintColors& colors) { tintColors_ = colors; }
    // Keyboard and pad navigation between selectables; stored for the scene, not acted on.
    NavigationMode navigation() const { return navigation_; }
    void setNavigation(NavigationMode mode) { navigation_ = mode; }

    // The graphic the tint applies to; by default the first graphic on the same object.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic) { targetGraphic_ = Ref<Graphic>(graphic); }
    // The colour the target graphic is multiplied by in its current state.
    Color tint() const;

    bool isPressed() const { return pressed_; }
    // Whether it can take a press now: active, enabled and pressable.
    bool acceptsInput() const { return isActiveAndEnabled() && interactable_; }

    // Called by the event system, only while acceptsInput(); the base keeps the pressed state.
    virtual void onPointerDown(const PointerEvent& event);
    virtual void onPointerDrag(const PointerEvent& event);
    virtual void onPointerUp(const PointerEvent& event);
    virtual void onPointerClick(const PointerEvent& event);

    void onDisable() override { pressed_ = false; }

  protected:
    Selectable() = default;
    Selectable(const Selectable& other);

  private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    TintColors tintColors_;
    NavigationMode navigation_ = NavigationMode::Automatic;
    Ref<Graphic> targetGraphic_;
    mutable StructureCached<Graphic*> ownGraphic_; // the graphic on this object, when none is chosen
    bool pressed_ = false;
};

} // namespace engine
