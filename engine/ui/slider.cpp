/*
 * Turns a value in a range into the position of a fill and a handle, and pointer positions back
 * into values. Setters for the value, the range and rounding meet in assign, which clamps, stores,
 * updates the visuals and then runs the bindings if the value changed. A press or drag goes
 * through followPointer and setNormalizedValue to the same place.
 */
#include "engine/ui/slider.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::setMinValue(float value) {
    setRange(value, max_);
}

void Slider::setMaxValue(float value) {
    setRange(min_, value);
}

void Slider::setRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) {
        logError("Slider on \"{}\": range limits must be numbers", name());
        return;
    }
    min_ = min;
    max_ = max;
    assign(value_, true);
}

void Slider::setValue(float value) {
    if (std::isnan(value)) {
        logError("Slider on \"{}\": value is not a number", name());
        return;
    }
    assign(value, true);
}

float Slider::normalizedValue() const {
    // Guards the division below. The negated test also catches NaN, as when both limits are the
    // same infinity.
    if (!(std::abs(max_ - min_) > 0)) {
        return 0;
    }
    // Works for a range that runs downwards too: from 10 to 0, the value 7.5 gives -2.5 / -10 =
    // 0.25.
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float normalized) {
    if (std::isnan(normalized)) {
        logError("Slider on \"{}\": value is not a number", name());
        return;
    }
    assign(lerpUnclamped(min_, max_, clamp01(normalized)), true);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    assign(value_, true);
}

void Slider::setDirection(Direction direction) {
    direction_ = direction;
    updateVisuals();
}

void Slider::setFillRect(UiRect* rect) {
    fillRect_ = Ref<UiRect>(rect);
    updateVisuals();
}

void Slider::setHandleRect(UiRect* rect) {
    handleRect_ = Ref<UiRect>(rect);
    updateVisuals();
}

void Slider::addValueChangedBinding(Component& target, std::string method, Value argument) {
    valueChangedBindings_.push_back({Ref<Component>(target), std::move(method), std::move(argument)});
}

void Slider::assign(float value, bool notify) {
    // min and max may come in either order; the value stays between them.
    float kept = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers_) {
        kept = std::round(kept);
        // Rounding can step outside the range, so it is clamped again: in 0 to 2.6, the value 2.6
        // rounds to 3 and comes back to 2.6.
        kept = std::clamp(kept, std::min(min_, max_), std::max(min_, max_));
    }
    const bool changed = kept < value_ || kept > value_;
    value_ = kept;
    // The value is stored and shown before the bindings run, so one that reads the slider or sets
    // it again finds it up to date.
    updateVisuals();
    if (changed && notify) {
        invokeBindings(valueChangedBindings_, "Slider \"" + name() + "\"", Value(value_));
    }
}

bool Slider::vertical() const {
    return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

void Slider::updateVisuals() {
    const float amount = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    auto along = [axis](Vec2& v) -> float& { return axis == 0 ? v.x : v.y; };

    if (UiRect* fill = fillRect_.tryGet()) {
        Image* image = fill->sceneObject().getComponent<Image>();
        if (image != nullptr && image->type() == Image::Type::Filled) {
            // The image's own fill method and origin decide where it grows from; direction_ has no
            // part here.
            image->setFillAmount(amount);
        } else {
            Vec2 low{0, 0};
            Vec2 high{1, 1};
            if (reversed()) {
                along(low) = 1 - amount;
            } else {
                along(high) = amount;
            }
            fill->setAnchors(low, high);
        }
    }
    if (UiRect* handle = handleRect_.tryGet()) {
        Vec2 low{0, 0};
        Vec2 high{1, 1};
        // Both anchors meet at one point along the axis, so the handle's length there comes from
        // its size delta alone.
        along(low) = along(high) = reversed() ? 1 - amount : amount;
        handle->setAnchors(low, high);
    }
}

void Slider::followPointer(const PointerEvent& event) {
    // The fill moves inside its parent's rectangle; without a fill the slider's own counts.
    const UiRect* area = sceneObject().getComponent<UiRect>();
    // The fill's own rectangle may shrink with the value, so its parent gives the steady scale to
    // measure on.
    if (const UiRect* fill = fillRect_.tryGet()) {
        if (const SceneObject* parent = fill->sceneObject().parent()) {
            if (const UiRect* parentRect = parent->getComponent<UiRect>()) {
                area = parentRect;
            }
        }
    }
    if (area == nullptr) {
        return;
    }
    const Vec2 local = area->toLocal(event.position);
    const Rectangle bounds = area->localRect();
    const float extent = vertical() ? bounds.height : bounds.width;
    if (!(extent > 0)) {
        return;
    }
    // Measured from the low edge, not from the pivot: with width 200 and pivot 0.5, bounds.x is
    // -100, so a local.x of -50 gives 50 / 200 = 0.25. A pointer beyond the ends is clamped by
    // setNormalizedValue.
    float amount = vertical() ? (local.y - bounds.y) / extent : (local.x - bounds.x) / extent;
    if (reversed()) {
        amount = 1 - amount;
    }
    setNormalizedValue(amount);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    followPointer(event);
}

void Slider::onPointerDrag(const PointerEvent& event) {
    followPointer(event);
}

MethodTable Slider::makeMethodTable() {
    return MethodTable().add("SetValue", &Slider::setValue).add("SetInteractable", &Slider::setInteractable);
}

} // namespace engine
