/*
 * Drives an input field through direct calls and through the event system, and checks the stored
 * text, the text its label shows and the placeholder. The fixture builds the field at the centre
 * of the canvas with two child labels, so a tap at (540, 960) focuses it. Typed text takes the
 * path from the event system to the focused field and on to the label, while setText and
 * insertText need no focus.
 */
#include "ui_fixture.h"

#include "engine/core/log.h"
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

class InputFieldTest : public UiScene {
  protected:
    engine::InputField* field = nullptr;
    engine::Label* shown = nullptr;
    engine::Label* placeholder = nullptr;

    void SetUp() override {
        UiScene::SetUp();
        engine::Image& background = box("PasswordField", {600, 100});
        field = &background.sceneObject().addComponent<engine::InputField>();
        // Both labels are children of the field's own object, so cloning that object brings them
        // along; the copy test depends on this.
        auto& textRect =
            rect("Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {600, 100}, {0, 0}, &background.sceneObject());
        shown = &textRect.sceneObject().addComponent<engine::Label>();
        auto& hintRect =
            rect("Hint", {0, 0}, {1, 1}, {0.5f, 0.5f}, {600, 100}, {0, 0}, &background.sceneObject());
        placeholder = &hintRect.sceneObject().addComponent<engine::Label>();
        placeholder->setText("Password");
        field->setTextLabel(shown);
        field->setPlaceholder(placeholder);
    }

    // Goes through the event system, not the field, so the text arrives only while the field has
    // the focus.
    void type(std::string_view text) {
        events->textInput(text);
        engine.frame(1.0f / 60);
    }
};

TEST_F(InputFieldTest, APasswordFieldShowsOneMaskPerCharacterAndNeverItsText) {
    field->setPasswordMode(true);
    struct Case {
        const char* text;
        const char* shownText;
    };
    // The ä and ö take two bytes each in UTF-8, so "pässwörd" is 10 bytes but 8 masks. The empty
    // row comes last and must clear the masks left by the row before it.
    const Case cases[] = {
        {"hunter2", "*******"},
        {"abcdefghijklmno", "***************"},
        {"pässwörd", "********"}, // characters, not bytes
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field->setText(c.text);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->displayText(), c.shownText);
        EXPECT_EQ(shown->text(), c.shownText);
    }
    field->setText("secret");
    // A new mask must redraw the label at once, with no further setText.
    field->setMaskCharacter(U'•');
    EXPECT_EQ(shown->text(), "••••••");
    for (const engine::UiDrawItem& item : ui().drawList()) {
        EXPECT_EQ(item.text.find("secret"), std::string::npos);
    }
    field->setPasswordMode(false);
    EXPECT_EQ(shown->text(), "secret");
}

TEST_F(InputFieldTest, TheCharacterLimitCutsSetAndTypedText) {
    field->setCharacterLimit(5);
    field->setText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Five characters are kept, here 10 bytes, and the cut falls before the three-byte €.
    field->setText("äöüßé€x");
    EXPECT_EQ(field->text(), "äöüßé");
    // Lowering the limit trims text that is already there; lifting it below does not bring the
    // lost characters back.
    field->setCharacterLimit(3);
    EXPECT_EQ(field->text(), "äöü");
    field->setCharacterLimit(0); // no limit
    field->insertText("0123456789");
    EXPECT_EQ(field->text(), "äöü0123456789");

    engine::LogCapture log;
    // Each of these three calls is refused with one error: a negative limit, a lead byte with
    // nothing after it, and a byte that UTF-8 never uses. Limit and text stay as they were.
    field->setCharacterLimit(-1);
    field->setText("bad \xC3");
    field->insertText("\xFF");
    EXPECT_EQ(log.count(engine::LogLevel::Error), 3);
    EXPECT_EQ(field->characterLimit(), 0);
    EXPECT_EQ(field->text(), "äöü0123456789");
}

TEST_F(InputFieldTest, ATapFocusesTheFieldForTypingAndBackspace) {
    field->setPasswordMode(true);
    type("ignored"); // not focused yet
    EXPECT_EQ(field->text(), "");
    tap({540, 960});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events->focusedField(), field);
    type("pa");
    type("ß");
    EXPECT_EQ(field->text(), "paß");
    // Backspace removes the whole ß, although it is two bytes long.
    events->keyDown("Backspace");
    events->keyUp("Backspace");
    engine.frame(1.0f / 60);
    EXPECT_EQ(field->text(), "pa");

    // While the field has the focus, bound keys type instead of pressing their buttons.
    engine::Button& modeOne = modeButton("Mode1", 1, {100, 100}, {0, -800});
    events->bindKey("1", modeOne);
    // The button now has a press binding besides its click binding, so even a key press without a
    // release would leave a record.
    modeOne.addPressBinding(*target, "SetIsDown", true);
    events->bindChord({"Left Ctrl", "1"}, modeOne);
    events->keyDown("Left Ctrl");
    events->keyDown("1");
    events->keyUp("1");
    // The key events add no character themselves; the single "1" comes from this text input.
    type("1");
    events->keyUp("Left Ctrl");
    EXPECT_EQ(field->text(), "pa1");
    EXPECT_TRUE(target->calls.empty()) << "neither the key nor the chord pressed the button";
    events->keyDown("Backspace");
    engine.frame(1.0f / 60);

    // A tap elsewhere takes the focus away, and the key presses its button again.
    tap({100, 100});
    EXPECT_FALSE(field->isFocused());
    type("x");
    EXPECT_EQ(field->text(), "pa");
    events->keyDown("1");
    events->keyUp("1");
    engine.frame(1.0f / 60);
    // The press binding fires on key down and the click binding on release, hence this order.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"SetIsDown(true)", "SetPlayer(1)"}));

    // An unpressable field takes no focus.
    field->setInteractable(false);
    tap({540, 960});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ThePlaceholderShowsOnlyWhileTheFieldIsEmpty) {
    EXPECT_TRUE(placeholder->sceneObject().activeSelf());
    field->setText("x");
    EXPECT_FALSE(placeholder->sceneObject().activeSelf());
    field->setText("");
    EXPECT_TRUE(placeholder->sceneObject().activeSelf());
}

TEST_F(InputFieldTest, ACopiedFieldWritesToItsOwnLabel) {
    field->setPasswordMode(true);
    engine::SceneObject& copy = engine.clone(field->sceneObject(), canvasObject);
    auto* copiedField = copy.getComponent<engine::InputField>();
    ASSERT_NE(copiedField, nullptr);
    ASSERT_NE(copiedField->textLabel(), nullptr);
    EXPECT_NE(copiedField->textLabel(), shown);
    copiedField->setText("abc");
    // The masks show that password mode was cloned too.
    EXPECT_EQ(copiedField->textLabel()->text(), "***");
    EXPECT_EQ(shown->text(), "");
}

} // namespace
} // namespace uitest
