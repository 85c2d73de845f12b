#pragma once
// The rich-text label: a text drawn in the element's rectangle with a colour, a font size and
// an alignment. Layout and glyphs are the renderer's; the label holds what to draw.
//
//   auto& label = object.addComponent<engine::Label>();
//   label.setText("YOU WON !");
//   label.setFontSize(40);
//   label.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
//
// Labels do not catch the pointer unless asked, so a caption over a button leaves it pressable.

#include "engine/ui/graphic.h"

#include <string>

namespace engine {

class Label : public ComponentOf<Label, Graphic> {
  public:
    enum class HorizontalAlignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Middle, Bottom };

    Label() : ComponentOf<Label, Graphic>(false) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) {
        if (text != text_) {
            text_ = std::move(text);
            noteChange();
        }
    }

    float fontSize() const { return fontSize_; }
    void setFontSize(float size); // canvas units; 0 or less is refused with an error

    HorizontalAlignment horizontalAlignment() const { return horizontal_; }
    VerticalAlignment verticalAlignment() const { return vertical_; }
    void setHorizontalAlignment(HorizontalAlignment alignment) { setAlignment(alignment, vertical_); }
    void setVerticalAlignment(VerticalAlignment alignment) { setAlignment(horizontal_, alignment); }
    void setAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
        if (horizontal != horizontal_ || vertical != vertical_) {
            horizontal_ = horizontal;
            vertical_ = vertical;
            noteChange();
        }
    }

    static MethodTable makeMethodTable();

  private:
    std::string text_;
    float fontSize_ = 36;
    HorizontalAlignment horizontal_ = HorizontalAlignment::Left;
    VerticalAlignment vertical_ = VerticalAlignment::Top;
};

} // namespace engine
