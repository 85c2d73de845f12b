/*
 * Keeps a text as UTF-8 bytes and mirrors it into a label and a placeholder, both optional. New
 * text, typed text and a changed limit all end in setText, which checks the bytes, cuts to the
 * limit, stores and refreshes. Deletion shortens the stored text directly, at a character start,
 * so displayText can split it again without looking at the result of the check.
 */
#include "engine/ui/input_field.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <vector>

namespace engine {
namespace {

// Byte offsets where each UTF-8 character starts; false when the text is not valid UTF-8.
bool characterStarts(std::string_view text, std::vector<size_t>& starts) {
    starts.clear();
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = 0;
        if (lead < 0x80) {
            // 0xC0 and 0xC1 could only spell ASCII the long way, so two-byte leads start at 0xC2.
            length = 1;
        } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return false;
        }
        // Tested before the loop below, which would otherwise read past the end of a text cut off
        // inside a character.
        if (at + length > text.size()) {
            return false;
        }
        for (size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        starts.push_back(at);
        at += length;
    }
    return true;
}

// Puts six bits in each continuation byte and the rest in the lead byte: 0x20AC becomes E2 82 AC.
// Nothing is checked here; validMask keeps surrogates and values above 0x10FFFF away.
std::string encode(char32_t character) {
    std::string out;
    const auto c = static_cast<std::uint32_t>(character);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool validMask(char32_t mask) {
    return mask > 0x1F && mask <= 0x10FFFF && (mask < 0xD800 || mask > 0xDFFF) && mask != 0x7F;
}

} // namespace

void InputField::setText(std::string text) {
    std::vector<size_t> starts;
    if (!characterStarts(text, starts)) {
        logError("InputField on \"{}\": the text is not valid UTF-8", name());
        return;
    }
    // starts[limit] is the byte offset of the first surplus character, and the size test makes
    // sure that index exists. With limit 2, "aéb" has starts 0, 1, 3 and is cut to 3 bytes, "aé".
    if (characterLimit_ > 0 && starts.size() > static_cast<size_t>(characterLimit_)) {
        text.resize(starts[static_cast<size_t>(characterLimit_)]);
    }
    text_ = std::move(text);
    refreshLabel();
}

void InputField::setCharacterLimit(int limit) {
    if (limit < 0) {
        logError("InputField on \"{}\": character limit {} is below 0", name(), limit);
        return;
    }
    characterLimit_ = limit;
    // Cuts the stored text again; raising the limit does not bring back characters cut earlier.
    setText(text_);
}

void InputField::setPasswordMode(bool password) {
    password_ = password;
    refreshLabel();
}

void InputField::setMaskCharacter(char32_t mask) {
    if (!validMask(mask)) {
        logError("InputField on \"{}\": the mask is not a printable character", name());
        return;
    }
    mask_ = mask;
    refreshLabel();
}

std::string InputField::displayText() const {
    if (!password_) {
        return text_;
    }
    std::vector<size_t> starts;
    characterStarts(text_, starts);
    const std::string one = encode(mask_);
    std::string shown;
    shown.reserve(one.size() * starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        shown += one;
    }
    return shown;
}

void InputField::setTextLabel(Label* label) {
    textLabel_ = Ref<Label>(label);
    refreshLabel();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = Ref<Graphic>(placeholder);
    refreshLabel();
}

void InputField::insertText(std::string_view utf8) {
    std::vector<size_t> starts;
    // The piece is checked alone, so a refused one leaves the text as it was. setText then drops
    // what exceeds the limit: "abcd" plus "xyz" under limit 5 gives "abcdx".
    if (!characterStarts(utf8, starts)) {
        logError("InputField on \"{}\": typed text is not valid UTF-8", name());
        return;
    }
    setText(text_ + std::string(utf8));
}

void InputField::deleteBackward() {
    std::vector<size_t> starts;
    characterStarts(text_, starts);
    if (starts.empty()) {
        return;
    }
    // Cuts at the first byte of the last character: "aé" has starts 0 and 1, so both bytes of é
    // go.
    text_.resize(starts.back());
    refreshLabel();
}

void InputField::onDisable() {
    Selectable::onDisable();
    focused_ = false;
}

void InputField::refreshLabel() const {
    if (Label* label = textLabel_.tryGet()) {
        label->setText(displayText());
    }
    if (Graphic* placeholder = placeholder_.tryGet()) {
        SceneObject& shown = placeholder->sceneObject();
        // Switches the object just when its state differs, so typing further characters leaves it
        // alone.
        if (shown.activeSelf() != text_.empty()) {
            shown.setActive(text_.empty());
        }
    }
}

MethodTable InputField::makeMethodTable() {
    return MethodTable()
        .add("SetText", &InputField::setText)
        .add("SetInteractable", &InputField::setInteractable);
}

} // namespace engine
