#pragma once
// The level scene's whole UI, made in code at the reference resolution of 1080 × 1920 and
// scaled to the window: the start screen, the in-race panel with the five mode buttons, the
// result banner, the outcome overlay, the fog image and the confetti, plus the event system
// that turns taps and keys into presses.
//
//   content::HudParts hud = content::buildHud(engine);
//   handler.MainPanel = hud.MainPanel;  ...            // hand the parts to the game's components
//   content::bindHud(hud, {&handler, &player, &audio}); // start, retry, mode buttons, toggles
//
// The start screen is shown; the in-race panel, the result banner, the confetti, the tutorial
// caption, every mode button and every tutorial pointer are hidden, as the level flow expects.
// The mode button of mode m (1..5) is HandleButton[m - 1]; its object carries the button, the
// animation controller with the bools "IsSelected" and "IsSuggested", and the tutorial pointer
// as its first child, and a key cap that shows the key pressing it. Keys: "1", "2", ... press
// the mode buttons the level shows, from left to right; "Space" and "Return" (also "Enter", as
// the desktop window names it) the shown one of the results screen's claim and continue buttons
// and the start control (in that order), "R" the retry control, "M" and "V" the shown button of
// the sound and the vibration pair. Holding the top-right corner (or the keys Left Ctrl, Left
// Shift and D together) for five seconds opens the developer login. The results screen (see results_screen.h)
// is built hidden, over everything else; its continue and claim buttons go on to the next level.

#include "content/hud/mode_buttons.h"
#include "content/hud/race_place.h"
#include "content/hud/results_screen.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "utilities/developer_options.h"
#include "utilities/timer.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace content {

struct HudSettings {
    // The mode buttons' controller file; empty: animation/mode_button.json in the assets folder.
    std::string modeButtonController;
    int sortOrder = 10; // of the HUD's canvas, above world-space name tags
};

// Parts that a game component takes over carry the name of that component's field
// (MainPanel, HandleButton, goldText ...); the HUD's own parts are in lower camel case.
struct HudParts {
    engine::Ref<engine::EventSystem> eventSystem; // on its own root object "EventSystem"
    engine::Ref<engine::SceneObject> canvas;

    // Start screen.
    engine::Ref<engine::SceneObject> MainPanel;
    engine::Ref<engine::Label> title;
    engine::Ref<engine::Label> levelTitle; // "LEVEL 3": mirrors LevelCountText
    engine::Ref<engine::Button> startButton;
    std::array<engine::Ref<engine::SceneObject>, 2> soundButtons;     // [0] sound on, [1] muted
    std::array<engine::Ref<engine::SceneObject>, 2> vibrationButtons; // [0] vibration on, [1] off
    engine::Ref<engine::Label> goldText;
    engine::Ref<engine::Image> coinIcon;

    // In the race.
    engine::Ref<engine::SceneObject> ControlPanel;
    std::array<engine::Ref<engine::Button>, kModeButtonCount> HandleButton; // mode m at m - 1
    std::array<engine::Ref<engine::Label>, kModeButtonCount> modeKeyCaps;   // the key on each button
    engine::Ref<engine::SceneObject> TutorialText;
    engine::Ref<engine::Slider> LevelSlider;
    engine::Ref<engine::Label> LevelCountText;
    engine::Ref<engine::Label> NextLevelCountText;
    // The race clock: its backing and label are switched off and its timer paused until the race
    // starts.
    engine::Ref<engine::Image> raceClockBacking;
    engine::Ref<ORLAMO::Timer> raceClock;
    engine::Ref<RacePlace> place; // the scene gives it the racers

    // Outcome.
    engine::Ref<engine::SceneObject> StatePanel;
    engine::Ref<engine::Label> StateText;
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Image> OverlayColor;
    engine::Ref<engine::SceneObject> ConfettiFire;

    engine::Ref<engine::Image> FogImages;

    // After a win.
    ResultsScreenParts results;

    // Developer options: the hidden corner control, the login panel, the off button, and the
    // overlay that developer mode shows (empty; the level scene fills it).
    engine::Ref<ORLAMO::DeveloperOptions> developerOptions; // on its own root object
    engine::Ref<engine::Button> developerControl;
    engine::Ref<engine::SceneObject> loginPanel;
    engine::Ref<engine::InputField> passwordField;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> devModeOffButton;
    engine::Ref<engine::SceneObject> developerOverlay;

    // The names of the parts whose handles are empty (or whose target is gone); empty when all
    // are set.
    std::vector<std::string> missingParts() const;
};

// What the HUD's controls call, by operation name. A null target leaves its controls unbound.
struct HudTargets {
    engine::Component* levelFlow = nullptr; // "OnStart" (start control), "Restart" (retry and continue)
    engine::Component* player = nullptr;    // "SetPlayer" with the mode number (mode buttons)
    engine::Component* audio = nullptr;     // "MuteToggle" (sound pair), "VibrateToggle" (vibration pair)
    engine::Component* results = nullptr;   // "LoosIt" (the results screen's decline control)
};

// Builds the UI as new root objects of the current scene. Call it from the scene builder.
HudParts buildHud(engine::Engine& engine, const HudSettings& settings = {});

// Replaces the click bindings of the HUD's controls with calls on the targets. A target that
// lacks an operation gets an error in the log and that control stays unbound; so does every
// control of a null target (with a warning). True when every control is bound.
bool bindHud(const HudParts& hud, const HudTargets& targets);

} // namespace content
