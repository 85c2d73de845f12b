#pragma once
// The common part of everything a canvas draws (images and labels): a colour and whether the
// element catches the pointer. The event system hits the top-most graphic under the pointer and
// hands the event to the nearest selectable (button, slider, input field) at or above it; a
// graphic without one above it swallows the press, so a panel covers what lies behind it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/structure_cached.h"

#include <cstdint>

namespace engine {

class UiRect;

class Graphic : public ComponentOf<Graphic> {
  public:
    Color color() const { return color_; }
    void setColor(Color color) {
        if (!sameBits(color, color_)) {
            color_ = color;
            noteChange();
        }
    }

    bool catchesPointer() const { return catchesPointer_; }
    void setCatchesPointer(bool catches) { catchesPointer_ = catches; }

    // The element's rectangle; nullptr when the object has no UiRect (then nothing is drawn).
    UiRect* rect() const;

    // Grows with every change of what the element shows: its colour, and a label's text, size
    // and alignment. Setting a value it already has (bit for bit) is no change.
    std::uint64_t version() const { return version_; }

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    explicit Graphic(bool catchesPointer) : catchesPointer_(catchesPointer) {}
    void noteChange() { ++version_; }

  private:
    Color color_ = Color::white();
    bool catchesPointer_ = true;
    std::uint64_t version_ = 0;
    mutable StructureCached<UiRect*> rect_;
};

} // namespace engine
