#pragma once
// Sliders: a value kept within [minimum, maximum] and shown by a fill rectangle.
//
//   auto& slider = object.addComponent<engine::Slider>();
//   slider.setInteractable(false);
//   slider.setTransition(engine::Selectable::Transition::None);
//   slider.setNavigation(engine::Selectable::NavigationMode::None);
//   slider.setFillRect(fillRect);
//   slider.setDirection(engine::Slider::Direction::BottomToTop);
//   slider.setRange(0, 100);
//   slider.setValue(40);
//
// The fill follows every change of the value: when the fill rectangle's object carries a filled
// image, its fill amount becomes the normalised value; otherwise the fill rectangle's anchors are
// stretched from the start edge to the value. A pressable slider also follows the pointer.
// Value-change bindings get the new value as their argument unless they name one.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_rect.h"

#include <vector>

namespace engine {

class Slider : public ComponentOf<Slider, Selectable> {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float value);
    void setMaxValue(float value);
    void setRange(float min, float max);

    float value() const { return value_; }
    // Clamped to the range (rounded first with wholeNumbers); NaN is refused with an error.
    void setValue(float value);
    // 0 at the minimum, 1 at the maximum; 0 when the range is empty.
    float normalizedValue() const;
    void setNormalizedValue(float normalized);

    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);

    Direction direction() const { return direction_; }
    void setDirection(Direction direction);

    UiRect* fillRect() const { return fillRect_.tryGet(); }
    void setFillRect(UiRect* rect);
    UiRect* handleRect() const { return handleRect_.tryGet(); }
    void setHandleRect(UiRect* rect);

    void addValueChangedBinding(Component& target, std::string method, Value argument = {});
    const std::vector<UiBinding>& valueChangedBindings() const { return valueChangedBindings_; }

    // Puts the fill (and handle) where the value says; every change does this itself.
    void updateVisuals();

    void onCreate() override { updateVisuals(); }
    void onPointerDown(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;

    static MethodTable makeMethodTable();

  private:
    void assign(float value, bool notify);
    void followPointer(const PointerEvent& event);
    bool vertical() const;
    bool reversed() const;

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<UiRect> fillRect_;
    Ref<UiRect> handleRect_;
    std::vector<UiBinding> valueChangedBindings_;
};

} // namespace engine
