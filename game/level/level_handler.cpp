/*
 * Prepares the mode buttons and scene colours for one level, then keeps each button's selected and
 * pressable state in step with the mode passed in. ActiveButton does the one-time set-up,
 * CheckButton recomputes the state on each call, and CloseTutorial ends a tutorial pause. No
 * selection is stored in the class: the bools live in each button's animation controller, where
 * CheckButton reads "IsSuggested" and CloseTutorial clears it.
 */
#include "game/level/level_handler.h"

#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/shared/vector3_extentions.h"

namespace {

engine::AnimationController* controllerOf(const engine::Button& button) {
    return button.getComponent<engine::AnimationController>();
}

// A button without an animation controller is skipped silently, so it can still be made pressable
// or not.
void setBool(const engine::Button& button, const char* parameter, bool value) {
    if (engine::AnimationController* controller = controllerOf(button)) {
        controller->setBool(parameter, value);
    }
}

// The tutorial pointer over a button is the button's first child.
void showPointer(const engine::Button& button, bool shown) {
    engine::SceneObject& object = button.sceneObject();
    if (object.childCount() > 0) {
        object.child(0).setActive(shown);
    }
}

} // namespace

engine::Button* LevelHandler::ButtonOf(int mode, const char* operation) const {
    // Modes count from 1 and the list from 0: mode 3 is entry 2, while mode 0 gives -1 and fails
    // the range check below. An empty reference ends in the same error and nullptr.
    const int index = mode - 1;
    engine::Button* button = nullptr;
    if (index >= 0 && index < static_cast<int>(HandleButton.size())) {
        button = HandleButton[static_cast<size_t>(index)].tryGet();
    }
    if (button == nullptr) {
        engine::logError("LevelHandler.{}: no mode button for mode {}", operation, mode);
    }
    return button;
}

Mode LevelHandler::ActiveButton(int LevelNo) {
    // Checked before anything is touched, so a bad index leaves buttons and colours as they were.
    if (LevelNo < 0 || LevelNo >= static_cast<int>(Level.size())) {
        engine::logError("LevelHandler.ActiveButton: level {} is not in the level table of {} levels",
                         LevelNo, Level.size());
        return Mode::Normal;
    }
    const Levels& level = Level[static_cast<size_t>(LevelNo)];
    for (Mode mode : level.AvailableMode) {
        // Buttons of other modes keep the visibility the scene gives them.
        if (engine::Button* button = ButtonOf(static_cast<int>(mode), "ActiveButton")) {
            button->sceneObject().setActive(true);
        }
    }
    if (engine::Camera* camera = MainCamera.tryGet()) {
        camera->backgroundColor = level.RenderColor;
    } else {
        engine::logError("LevelHandler: MainCamera is not set");
    }
    if (engine::Image* fog = FogImages.tryGet()) {
        fog->setColor(level.FogColor);
    } else {
        engine::logError("LevelHandler: FogImages is not set");
    }
    return level.DefaultMode;
}

void LevelHandler::CheckButton(Mode CurrentMode) {
    const int current = static_cast<int>(CurrentMode) - 1; // Normal has no button
    const bool timeRuns = engine().time().timeScale != 0;
    for (size_t j = 0; j < HandleButton.size(); ++j) {
        engine::Button* button = HandleButton[j].tryGet();
        // Skipped without an error, unlike in ButtonOf, because this runs every frame and would
        // flood the log.
        if (button == nullptr) {
            continue;
        }
        // Tested before the time check, so the current mode's button stays unpressable during a
        // tutorial too, even when suggested.
        if (static_cast<int>(j) == current) {
            setBool(*button, "IsSelected", true);
            button->setInteractable(false);
        } else if (timeRuns) {
            setBool(*button, "IsSelected", false);
            button->setInteractable(true);
        } else {
            // A tutorial stops the game: only the suggested button can be pressed.
            engine::AnimationController* controller = controllerOf(*button);
            // Without a controller there is no suggestion to read, so the button counts as not
            // suggested and stays locked while time is stopped.
            const bool suggested = controller != nullptr && controller->getBool("IsSuggested");
            setBool(*button, "IsSelected", false);
            button->setInteractable(suggested);
        }
    }
}

void LevelHandler::CloseTutorial(int i) {
    // Runs on every accepted mode change of the player's runner, with or without a tutorial.
    if (engine::Button* button = ButtonOf(i, "CloseTutorial")) {
        setBool(*button, "IsSuggested", false);
        setBool(*button, "IsSelected", true);
        showPointer(*button, false);
    }
    if (TutorialText) {
        Vector3Extentions::SetDisable(TutorialText);
    }
    engine::Engine& e = engine();
    // Reached even when the button was not found, so a missing button cannot leave the game
    // stopped. The scale is set before the step is derived from it: 1 times the normal step
    // restores the normal step, while a scale still at 0 would give a step of 0.
    e.setTimeScale(1);
    e.setFixedStep(e.time().timeScale * e.time().normalFixedStep);
}

engine::MethodTable LevelHandler::makeMethodTable() {
    return engine::MethodTable()
        .add("ActiveButton", &LevelHandler::ActiveButton)
        .add("CheckButton", &LevelHandler::CheckButton)
        .add("CloseTutorial", &LevelHandler::CloseTutorial);
}
