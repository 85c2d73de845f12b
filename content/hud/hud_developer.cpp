// Developer options on the HUD: the hidden control in the top-right corner (held by a finger,
// the mouse or the chord Left Ctrl + Left Shift + D), the login panel with its password field,
// the off button and the overlay panel that developer mode shows (filled by the level scene).

#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/hud/hud_sections.h"
#include "engine/core/engine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_rect.h"
#include "utilities/developer_options.h"

namespace content::hud {
namespace {

using engine::Color;

// A dot per typed character: the field never shows the text.
constexpr char32_t kPasswordMask = U'\u00B7';

engine::InputField& buildPasswordField(engine::SceneObject& panel) {
    engine::SceneObject& box =
        element(panel, "PasswordField", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {760, 130}});
    addImage(box, hudPictures().counterBar, Color::white(), true);
    auto& field = box.addComponent<engine::InputField>();
    engine::SceneObject& textObject = element(box, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 110}});
    auto& text = textObject.addComponent<engine::Label>();
    text.setFontSize(72);
    text.setColor(palette::kInk);
    text.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
    engine::SceneObject& hintObject =
        element(box, "Placeholder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 110}});
    auto& hint = hintObject.addComponent<engine::Label>();
    hint.setText("TAP AND TYPE THE PASSWORD");
    hint.setFontSize(40);
    hint.setColor(palette::kGrey);
    hint.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
    field.setTextLabel(&text);
    field.setPlaceholder(&hint);
    field.setPasswordMode(true);
    field.setMaskCharacter(kPasswordMask);
    return field;
}

void buildLoginPanel(engine::SceneObject& canvas, HudParts& parts) {
    // Covers the screen and swallows taps, so the race behind cannot be played blind.
    engine::SceneObject& panel = stretched(canvas, "DeveloperLogin");
    addImage(panel, {}, Color::hex(0x1A1240, 0.55f), true);
    engine::SceneObject& card = element(panel, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {900, 720}});
    addImage(card, hudPictures().card, palette::kBanner);
    addText(card, "Title", "DEVELOPER LOGIN", 78, {{0.5f, 1}, {0.5f, 1}, {0, -70}, {860, 110}});
    if (!ORLAMO::DeveloperOptions::HasPassword()) {
        addText(card, "NoPassword", "THIS BUILD HAS NO DEVELOPER PASSWORD", 36,
                {{0.5f, 1}, {0.5f, 1}, {0, -170}, {860, 60}});
    }
    parts.passwordField = buildPasswordField(card);
    parts.loginButton = addButton(card, "LoginButton", {{0.5f, 0}, {0.5f, 0}, {-200, 70}, {340, 150}},
                                  hudPictures().buttonPill, palette::kGreen);
    addText(parts.loginButton->sceneObject(), "Caption", "LOG IN", 58,
            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {300, 100}});
    parts.cancelButton = addButton(card, "CancelButton", {{0.5f, 0}, {0.5f, 0}, {200, 70}, {340, 150}},
                                   hudPictures().buttonPill, palette::kGrey);
    addText(parts.cancelButton->sceneObject(), "Caption", "CANCEL", 58,
            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {300, 100}});
    panel.setActive(false);
    parts.loginPanel = panel;
}

} // namespace

void buildDeveloperControl(engine::SceneObject& canvas, HudParts& parts) {
    // Invisible, and below every other control: where one of them sits, it takes the tap.
    engine::SceneObject& corner = element(canvas, "DeveloperCorner", {{1, 1}, {1, 1}, {0, 0}, {120, 120}});
    addImage(corner, {}, Color::clear(), true);
    auto& control = corner.addComponent<engine::Button>();
    control.setTransition(engine::Selectable::Transition::None);
    control.setNavigation(engine::Selectable::NavigationMode::None);
    parts.developerControl = control;
}

void buildDeveloperPanels(engine::SceneObject& canvas, HudParts& parts) {
    engine::SceneObject& overlay = stretched(canvas, "DeveloperOverlay");
    overlay.setActive(false); // filled and shown by the level scene's developer overlay
    parts.developerOverlay = overlay;

    engine::Button& off = addButton(canvas, "DevModeOffButton", {{1, 1}, {1, 1}, {-20, -190}, {220, 100}},
                                    hudPictures().buttonPill, Color::hex(0xFF3B3B));
    addText(off.sceneObject(), "Caption", "DEV OFF", 44, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 3}, {200, 70}});
    off.sceneObject().setActive(false);
    parts.devModeOffButton = off;

    buildLoginPanel(canvas, parts);

    auto& options = canvas.engine().createObject("DeveloperOptions").addComponent<ORLAMO::DeveloperOptions>();
    options._loginPanel = *parts.loginPanel;
    options._devModeOffButton = off.sceneObject();
    options._passwordInputField = *parts.passwordField;
    parts.developerOptions = options;
}

} // namespace content::hud
