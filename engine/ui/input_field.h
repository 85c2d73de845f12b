#pragma once
// Text input fields: a text with an optional character limit, shown through a label. In
// password mode the label shows one mask character per character typed, never the text.
//
//   auto& field = object.addComponent<engine::InputField>();
//   field.setTextLabel(&textLabel);
//   field.setPasswordMode(true);
//   field.setCharacterLimit(15);
//
// A tap on the field gives it the keyboard focus; the event system then sends it typed text and
// "Backspace". Lengths count characters (UTF-8 code points), not bytes.

#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

#include <string>
#include <string_view>

namespace engine {

class InputField : public ComponentOf<InputField, Selectable> {
  public:
    const std::string& text() const { return text_; }
    // Cut to the character limit; invalid UTF-8 is refused with an error.
    void setText(std::string text);

    // 0 means no limit. Negative limits are refused with an error. A lower limit cuts the text.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);

    bool passwordMode() const { return password_; }
    void setPasswordMode(bool password);
    char32_t maskCharacter() const { return mask_; }
    void setMaskCharacter(char32_t mask);

    // What the field shows: the text, or the mask repeated once per character.
    std::string displayText() const;

    // The label that shows displayText(), and an optional placeholder shown while the text is
    // empty (its object is switched on and off).
    Label* textLabel() const { return textLabel_.tryGet(); }
    void setTextLabel(Label* label);
    Graphic* placeholder() const { return placeholder_.tryGet(); }
    void setPlaceholder(Graphic* placeholder);

    // Typing, as the event system delivers it to the focused field.
    void insertText(std::string_view utf8);
    void deleteBackward();

    // Set by the event system, which sends typing to the focused field only.
    bool isFocused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }

    void onCreate() override { refreshLabel(); }
    void onDisable() override;

    static MethodTable makeMethodTable();

  private:
    void refreshLabel() const;

    std::string text_;
    int characterLimit_ = 0;
    bool password_ = false;
    char32_t mask_ = U'*';
    Ref<Label> textLabel_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
};

} // namespace engine
