#pragma once
// The common part of everything a canvas draws (images and labels): a colour and whether the
// element catches the pointer. The event system hits the top-most graphic under the pointer and
// hands the event to the nearest selectable (button, slider, input field) at or above it; a
// graphic without one above it swallows the press, so a panel covers what lies behind it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/structure_cached.h"

namespace engine {

class UiRect;

class Graphic : public ComponentOf<Graphic> {
  public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    bool catchesPointer() const { return catchesPointer_; }
    void setCatchesPointer(bool catches) { catchesPointer_ = catches; }

    // The element's rectangle; nullptr when the object has no UiRect (then nothing is drawn).
    UiRect* rect() const;

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    explicit Graphic(bool catchesPointer) : catchesPointer_(catchesPointer) {}

  private:
    Color color_ = Color::white();
    bool catchesPointer_ = true;
    mutable StructureCached<UiRect*> rect_;
};

} // namespace engine
