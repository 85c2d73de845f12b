/*
 * Assembles the HUD, wires its keys and connects its buttons to the game. buildHud creates the
 * event system and canvas, lets the section builders fill one HudParts, and binds the keys to the
 * finished buttons. bindHud is a separate, later step that attaches named operations on the
 * caller's targets to those buttons, so a key press reaches the game through the button it is
 * bound to. missingParts reports which references of a HudParts are not alive.
 */
#include "content/hud/hud_layout.h"

#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/hud/hud_sections.h"
#include "content/hud/hud_widgets.h"
#include "content/hud/results_widgets.h"
#include "content/level/assets_folder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

#include <string_view>

namespace content {
namespace {

std::string defaultModeButtonController() {
    return assetsDirectory() + "/animation/mode_button.json";
}

// Runs after the builders, because it dereferences the retry button, the toggles and the developer
// control without checking them.
void bindKeys(engine::EventSystem& events, HudParts& parts) {
    auto& modeKeys = events.sceneObject().addComponent<ModeKeys>();
    // The order must be kept: bindHud gives the button in slot i the mode i + 1.
    modeKeys.Buttons.assign(parts.HandleButton.begin(), parts.HandleButton.end());
    modeKeys.KeyCaps.assign(parts.modeKeyCaps.begin(), parts.modeKeyCaps.end());
    modeKeys.rebind();

    // Each key follows whichever button of its pair is on screen.
    auto pairKey = [&](const char* key, engine::Button* first, engine::Button* second) {
        // Every call adds another PairKey to the event system's object, so the two toggles have a
        // follower each.
        auto& follower = events.sceneObject().addComponent<PairKey>();
        follower.Key = key;
        follower.Buttons = {first, second};
        follower.rebind();
    };
    // The continuing keys press whichever of these is on screen, the first shown first.
    auto& continuing = events.sceneObject().addComponent<ShownButtonKey>();
    continuing.Keys = {"Space", "Return", "Enter"};
    // The same keys serve both ends of a level: bindHud ties the claim and continue buttons to
    // Restart and the start button to OnStart.
    continuing.Buttons = {parts.results.claimButton, parts.results.continueButton, parts.startButton};
    continuing.rebind();
    events.bindKey("R", *parts.retryButton);
    // The settings toggles: "M" and "V" follow whichever button of their pair is shown.
    pairKey("M", parts.soundButtons[0]->getComponent<engine::Button>(),
            parts.soundButtons[1]->getComponent<engine::Button>());
    pairKey("V", parts.vibrationButtons[0]->getComponent<engine::Button>(),
            parts.vibrationButtons[1]->getComponent<engine::Button>());
    // The chord acts on the hidden control, whose press and release bindDeveloperControls connects
    // to SetIsDown.
    events.bindChord({"Left Ctrl", "Left Shift", "D"}, *parts.developerControl);
}

// Binds one control, after checking that the target has the operation. Returns false (and
// leaves the control unbound) when it has not.
bool bindControl(engine::Button* button, engine::Component* target, std::string_view control,
                 const std::string& operation, const engine::Value& argument = {}) {
    if (button == nullptr) {
        engine::logError("HUD: the {} is gone; it cannot be bound to \"{}\"", control, operation);
        return false;
    }
    // Cleared before the target is checked, so a failed call leaves no old binding behind and a
    // repeated call does not stack a second one.
    button->clearBindings();
    if (target == nullptr) {
        engine::logWarning("HUD: no target for the {}; it stays unbound", control);
        return false;
    }
    // Operations are named by strings, which the compiler cannot check. Looking the name up here
    // turns a misspelt or renamed method into a logged error at binding time.
    if (target->componentClass().findMethod(operation) == nullptr) {
        engine::logError("HUD: {} has no operation \"{}\"; the {} stays unbound", target->typeName(),
                         operation, control);
        return false;
    }
    button->addClickBinding(*target, operation, argument);
    return true;
}

// Gives null both when the object is gone and when it has no Button; bindControl logs either case.
engine::Button* buttonOn(const engine::Ref<engine::SceneObject>& object) {
    engine::SceneObject* found = object.tryGet();
    return found != nullptr ? found->getComponent<engine::Button>() : nullptr;
}

// The developer options' controls call the developer options the HUD made.
bool bindDeveloperControls(const HudParts& hud) {
    ORLAMO::DeveloperOptions* options = hud.developerOptions.tryGet();
    engine::Button* control = hud.developerControl.tryGet();
    // Without these two nothing is attempted, so the login, cancel and off buttons also keep
    // whatever bindings they had.
    if (options == nullptr || control == nullptr) {
        engine::logError("HUD: the developer options or their hidden control are gone");
        return false;
    }
    control->clearBindings();
    // Holding needs both the press and the release, while bindControl adds a click binding, so
    // this control is wired directly.
    control->addPressBinding(*options, "SetIsDown", true);
    control->addReleaseBinding(*options, "SetIsDown", false);
    bool all = bindControl(hud.loginButton.tryGet(), options, "login button", "OnLoginButtonClick");
    all &= bindControl(hud.cancelButton.tryGet(), options, "cancel button", "OnCancelButtonClick");
    all &= bindControl(hud.devModeOffButton.tryGet(), options, "developer-mode off button",
                       "SwitchOffDeveloperMode");
    return all;
}

} // namespace

// An empty result means every reference checked here is alive. The names match the fields, with an
// index for array slots, so a caller can report them as they are.
std::vector<std::string> HudParts::missingParts() const {
    std::vector<std::string> missing;
    auto check = [&](bool set, std::string name) {
        if (!set) {
            missing.push_back(std::move(name));
        }
    };
    check(eventSystem.alive(), "eventSystem");
    check(canvas.alive(), "canvas");
    check(MainPanel.alive(), "MainPanel");
    check(title.alive(), "title");
    check(levelTitle.alive(), "levelTitle");
    check(startButton.alive(), "startButton");
    for (size_t i = 0; i < 2; ++i) {
        check(soundButtons[i].alive(), "soundButtons[" + std::to_string(i) + "]");
        check(vibrationButtons[i].alive(), "vibrationButtons[" + std::to_string(i) + "]");
    }
    check(goldText.alive(), "goldText");
    check(coinIcon.alive(), "coinIcon");
    check(ControlPanel.alive(), "ControlPanel");
    // modeKeyCaps is read with the same index, so it must have at least as many slots as
    // HandleButton.
    for (size_t i = 0; i < HandleButton.size(); ++i) {
        check(HandleButton[i].alive(), "HandleButton[" + std::to_string(i) + "]");
        check(modeKeyCaps[i].alive(), "modeKeyCaps[" + std::to_string(i) + "]");
    }
    check(TutorialText.alive(), "TutorialText");
    check(LevelSlider.alive(), "LevelSlider");
    check(LevelCountText.alive(), "LevelCountText");
    check(NextLevelCountText.alive(), "NextLevelCountText");
    check(raceClockBacking.alive(), "raceClockBacking");
    check(raceClock.alive(), "raceClock");
    // The test of place comes first because its Text can be reached only through a live reference.
    check(place.alive() && place->Text.alive(), "place");
    check(StatePanel.alive(), "StatePanel");
    check(StateText.alive(), "StateText");
    check(retryButton.alive(), "retryButton");
    check(OverlayColor.alive(), "OverlayColor");
    check(ConfettiFire.alive(), "ConfettiFire");
    check(FogImages.alive(), "FogImages");
    check(developerOptions.alive(), "developerOptions");
    check(developerControl.alive(), "developerControl");
    check(loginPanel.alive(), "loginPanel");
    check(passwordField.alive(), "passwordField");
    check(loginButton.alive(), "loginButton");
    check(cancelButton.alive(), "cancelButton");
    check(devModeOffButton.alive(), "devModeOffButton");
    check(developerOverlay.alive(), "developerOverlay");
    // The results screen checks its own parts; the prefix shows where they belong in the combined
    // list.
    for (const std::string& part : results.missingParts()) {
        missing.push_back("results." + part);
    }
    return missing;
}

HudParts buildHud(engine::Engine& engine, const HudSettings& settings) {
    // Creation hooks wait until every field is set (a no-op inside a scene build).
    engine::Engine::CreationBatch batch(engine);
    HudParts parts;
    const std::string controllerFile =
        settings.modeButtonController.empty() ? defaultModeButtonController() : settings.modeButtonController;

    engine::SceneObject& eventObject = engine.createObject("EventSystem");
    auto& events = eventObject.addComponent<engine::EventSystem>();
    parts.eventSystem = events;

    engine::SceneObject& canvasObject = engine.createObject("HudCanvas");
    canvasObject.addComponent<engine::UiRect>();
    auto& canvas = canvasObject.addComponent<engine::Canvas>();
    canvas.setSortOrder(settings.sortOrder);
    auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
    scaler.setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.setReferenceResolution({1080, 1920});
    // Between width and height, so a phone taller or wider than 9:16 keeps the layout usable.
    scaler.setMatchWidthOrHeight(0.5f);
    parts.canvas = canvasObject;

    // Hierarchy order is draw order: fog and overlay lie under the panels.
    engine::SceneObject& fog = engine.createObject("FogImages", &canvasObject);
    auto& fogRect = fog.addComponent<engine::UiRect>();
    // The fog spans the full width and the top 48 percent of the canvas: at a height of 1920 units
    // its lower edge lies 998.4 units up. Zero offsets keep it exactly on these anchors.
    fogRect.setAnchors({0, 0.52f}, {1, 1});
    fogRect.setOffsetMin({0, 0});
    fogRect.setOffsetMax({0, 0});
    parts.FogImages = hud::addImage(fog, hudPictures().fog, engine::Color::white());

    engine::SceneObject& overlay = hud::stretched(canvasObject, "OverlayColor");
    // Starts clear, so it tints nothing until its colour is changed, and as a plain decoration it
    // lets taps through.
    parts.OverlayColor = hud::addImage(overlay, {}, engine::Color::clear());
    hud::buildDeveloperControl(canvasObject, parts);

    hud::buildRacePanel(canvasObject, parts, controllerFile);
    hud::buildRaceClock(canvasObject, parts);
    hud::buildStartScreen(canvasObject, parts);
    hud::buildOutcome(canvasObject, parts);
    // Comes after the race and start panels so that the login panel lies above them and takes the
    // taps meant for them.
    hud::buildDeveloperPanels(canvasObject, parts);
    // Takes goldText from parts, so the builder that sets it must already have run.
    parts.results = buildResultsScreen(canvasObject, parts.goldText);

    // Stays last: the keys need buttons from the panels and from the results screen.
    bindKeys(events, parts);
    return parts;
}

bool bindHud(const HudParts& hud, const HudTargets& targets) {
    // Combining with &= still runs every call after a failure, so one missing target does not keep
    // the remaining controls from being bound, and each problem gets its own log line. A single
    // failure makes the result false.
    bool all = true;
    all &= bindControl(hud.startButton.tryGet(), targets.levelFlow, "start control", "OnStart");
    all &= bindControl(hud.retryButton.tryGet(), targets.levelFlow, "retry control", "Restart");
    // Modes count from 1 and slots from 0: mode 1 uses HandleButton[0] and passes 1 to SetPlayer.
    // kModeButtonCount must therefore not exceed the size of HandleButton.
    for (int mode = 1; mode <= kModeButtonCount; ++mode) {
        const std::string control = std::string("mode button ") + modeButtonLook(mode).objectName;
        all &= bindControl(hud.HandleButton[static_cast<size_t>(mode - 1)].tryGet(), targets.player, control,
                           "SetPlayer", mode);
    }
    all &= bindControl(hud.results.continueButton.tryGet(), targets.levelFlow, "continue button", "Restart");
    all &= bindControl(hud.results.claimButton.tryGet(), targets.levelFlow, "claim button", "Restart");
    // Unlike the other two results buttons, this one calls the results target instead of the level
    // flow. The string must match the method's spelling exactly.
    all &= bindControl(hud.results.loseButton.tryGet(), targets.results, "decline control", "LoosIt");
    all &= bindDeveloperControls(hud);
    // Both buttons of a pair call the same toggle, so it does not matter which of them is on
    // screen when pressed.
    for (size_t i = 0; i < 2; ++i) {
        all &= bindControl(buttonOn(hud.soundButtons[i]), targets.audio, "sound toggle", "MuteToggle");
        all &= bindControl(buttonOn(hud.vibrationButtons[i]), targets.audio, "vibration toggle",
                           "VibrateToggle");
    }
    return all;
}

} // namespace content
