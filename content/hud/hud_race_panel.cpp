// The in-race panel: level progress along the top, the tutorial caption, and the row of mode
// buttons along the bottom.

#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/hud/hud_sections.h"
#include "content/hud/hud_widgets.h"
#include "content/hud/race_place.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace content::hud {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kModeButtonSize = 176;
// Wide enough that a selected button (popping up to 1.12) and a suggested neighbour (pulsing up
// to 1.1, its glow further) never touch.
constexpr float kModeButtonSpacing = 28;
constexpr float kSelectedFrame = 186; // the dark band over a selected button's rim
constexpr float kSelectedRing = 172;  // the white ring on it
const Color kCaptionPlate = Color::hex(0x1A1240, 0.8f);

void buildProgress(engine::SceneObject& panel, HudParts& parts) {
    const HudPictures& pictures = hudPictures();
    engine::SceneObject& progress =
        element(panel, "LevelProgress", {{0.5f, 1}, {0.5f, 1}, {0, -110}, {840, 120}});

    engine::SceneObject& bar =
        element(progress, "LevelSlider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 46}});
    addImage(bar, pictures.track, palette::kShade);
    engine::SceneObject& fillArea = stretched(bar, "Fill");
    auto& fillRect = *fillArea.getComponent<engine::UiRect>();
    fillRect.setOffsetMin({6, 6});
    fillRect.setOffsetMax({-6, -6});
    engine::Image& fill = addImage(fillArea, pictures.track, palette::kYellow);
    fill.setType(engine::Image::Type::Filled);
    fill.setFillMethod(engine::Image::FillMethod::Horizontal);
    fill.setFillOrigin(engine::Image::FillOrigin::Left);

    auto& slider = bar.addComponent<engine::Slider>();
    slider.setInteractable(false);
    slider.setTransition(engine::Selectable::Transition::None);
    slider.setNavigation(engine::Selectable::NavigationMode::None);
    slider.setDirection(engine::Slider::Direction::LeftToRight);
    slider.setFillRect(&fillRect);
    slider.setRange(0, 1);
    slider.setValue(0);
    parts.LevelSlider = slider;

    engine::SceneObject& current =
        element(progress, "CurrentLevel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-350, 0}, {120, 120}});
    addImage(current, pictures.badge, palette::kOrange);
    parts.LevelCountText =
        addText(current, "LevelCountText", "1", 60, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 100}});

    engine::SceneObject& next =
        element(progress, "NextLevel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {350, 0}, {120, 120}});
    addImage(next, pictures.badge, palette::kIndigo);
    parts.NextLevelCountText =
        addText(next, "NextLevelCountText", "2", 60, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 100}});
}

// The runner's place in the race, on a badge at the top left under the progress bar.
void buildPlace(engine::SceneObject& panel, HudParts& parts) {
    engine::SceneObject& badge = element(panel, "Place", {{0, 1}, {0, 1}, {40, -260}, {220, 120}});
    addImage(badge, hudPictures().counterBar, kCaptionPlate);
    engine::Label& text =
        addText(badge, "PlaceText", "", 76, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 110}});
    auto& place = badge.addComponent<RacePlace>();
    place.Text = text;
    parts.place = place;
}

void buildTutorialCaption(engine::SceneObject& panel, HudParts& parts) {
    engine::SceneObject& caption =
        element(panel, "TutorialText", {{0.5f, 0}, {0.5f, 0}, {0, 560}, {960, 120}});
    addImage(caption, hudPictures().captionBar, palette::kShade);
    addText(caption, "Caption", "TAP THE GLOWING BUTTON !", 56,
            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {920, 100}});
    caption.setActive(false); // shown by a tutorial zone
    parts.TutorialText = caption;
}

engine::Button& buildModeButton(engine::SceneObject& row, int mode, float x,
                                const std::string& controllerFile, HudParts& parts) {
    const HudPictures& pictures = hudPictures();
    const ModeButtonLook& look = modeButtonLook(mode);
    engine::Button& button = addButton(
        row, look.objectName, {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, 30}, {kModeButtonSize, kModeButtonSize}},
        pictures.buttonDisc, look.color);
    engine::SceneObject& object = button.sceneObject();

    // The tutorial pointer must stay the first child: the panel finds it by position.
    engine::SceneObject& pointer =
        element(object, "Pointer", {{0.5f, 0.5f}, {0.5f, 0}, {0, 100}, {100, 125}});
    addImage(pointer, pictures.pointer, Color::white());
    pointer.setActive(false);

    // Rings the controller scales in: a glow while suggested; while selected, a white ring on a
    // dark band over the rim, which stands out on every colour of track behind it.
    // The glow pulses to 1.2 of its size on a button pulsing to 1.1; at 150 units it stays clear
    // of a neighbour even then, and so does the selected band on a button popping to 1.12.
    engine::SceneObject& glow =
        element(object, "SuggestedGlow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150}});
    addImage(glow, pictures.glow, palette::kYellow);
    glow.transform().setLocalScale({0, 0, 1});
    engine::SceneObject& frame = element(
        object, "SelectedFrame", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSelectedFrame, kSelectedFrame}});
    addImage(frame, pictures.glow, Color{palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.9f});
    frame.transform().setLocalScale({0, 0, 1});
    engine::SceneObject& ring =
        element(object, "SelectedRing", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSelectedRing, kSelectedRing}});
    addImage(ring, pictures.ring, Color::white());
    ring.transform().setLocalScale({0, 0, 1});

    engine::SceneObject& icon = element(object, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 6}, {104, 104}});
    addImage(icon, pictures.modeIcons[static_cast<size_t>(mode - 1)], Color::white(), true);
    // The caption sits on a dark plate: a white word alone is lost on a pale track.
    engine::SceneObject& plate =
        element(object, "CaptionPlate", {{0.5f, 0.5f}, {0.5f, 1}, {0, -96}, {176, 56}});
    addImage(plate, pictures.captionBar, kCaptionPlate);
    addText(object, "Caption", look.caption, 40, {{0.5f, 0.5f}, {0.5f, 1}, {0, -94}, {220, 56}});

    // The key that presses the button, on a cap at its top-left; the HUD's key binder writes it.
    engine::SceneObject& cap = element(object, "KeyCap", {{0, 1}, {0.5f, 0.5f}, {18, -18}, {64, 64}});
    addImage(cap, pictures.badge, palette::kInk);
    parts.modeKeyCaps[static_cast<size_t>(mode - 1)] =
        addText(cap, "Key", std::to_string(mode), 42, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 56}});

    auto& controller = object.addComponent<engine::AnimationController>();
    controller.loadController(controllerFile);

    object.setActive(false); // the level shows the modes it offers
    return button;
}

} // namespace

void buildRacePanel(engine::SceneObject& canvas, HudParts& parts, const std::string& modeButtonController) {
    engine::SceneObject& panel = stretched(canvas, "ControlPanel");
    parts.ControlPanel = panel;
    buildProgress(panel, parts);
    buildPlace(panel, parts);
    buildTutorialCaption(panel, parts);

    engine::SceneObject& row = panel.engine().createObject("ModeButtons", &panel);
    auto& rowRect = row.addComponent<engine::UiRect>();
    rowRect.setAnchors({0, 0}, {1, 0});
    rowRect.setPivot({0.5f, 0});
    rowRect.setSizeDelta({0, 260});
    rowRect.setAnchoredPosition({0, 60});
    auto& arrangement = row.addComponent<ButtonRow>();
    arrangement.Spacing = kModeButtonSpacing;

    const float pitch = kModeButtonSize + kModeButtonSpacing;
    for (int mode = 1; mode <= kModeButtonCount; ++mode) {
        const float x = (static_cast<float>(mode) - 3) * pitch; // five slots around the centre
        parts.HandleButton[static_cast<size_t>(mode - 1)] =
            buildModeButton(row, mode, x, modeButtonController, parts);
    }

    panel.setActive(false); // shown by the start control
}

} // namespace content::hud
