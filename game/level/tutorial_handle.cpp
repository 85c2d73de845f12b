#include "game/level/tutorial_handle.h"

#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/level/level_handler.h"
#include "game/racer/player_controller.h"
#include "game/shared/vector3_extentions.h"

void TutorialHandle::ShowTutorial(Mode TargetMode) {
    LevelHandler* panel = LevelHandler::Instance();
    if (panel == nullptr) {
        engine::logError("TutorialHandle: no LevelHandler in the scene");
        return;
    }
    if (engine::Button* button = panel->ButtonOf(static_cast<int>(TargetMode), "ShowTutorial")) {
        engine::SceneObject& object = button->sceneObject();
        if (object.childCount() > 0) {
            object.child(0).setActive(true); // the tutorial pointer
        }
        if (auto* controller = object.getComponent<engine::AnimationController>()) {
            controller->setBool("IsSuggested", true);
        }
    }
    if (panel->TutorialText) {
        Vector3Extentions::SetEnable(panel->TutorialText);
    }
    // With the time scale at 0 the fixed step is 0 too: no physics step runs until
    // CloseTutorial sets both back.
    engine::Engine& e = engine();
    e.setTimeScale(0);
    e.setFixedStep(e.time().timeScale * e.time().normalFixedStep);
}

void TutorialHandle::onTriggerEnter(engine::Collider& other) {
    if (IsTrigger) {
        return;
    }
    PlayerController* racer = other.sceneObject().getComponent<PlayerController>();
    if (racer == nullptr) {
        return;
    }
    if (racer->CurrentMode == TutorialMode) {
        IsTrigger = true; // no tutorial needed here, and none later
    } else if (racer->PlayerType == SelectPlayer::Player) {
        IsTrigger = true;
        ShowTutorial(TutorialMode);
    }
    // A computer runner in another mode leaves the zone armed.
}

engine::MethodTable TutorialHandle::makeMethodTable() {
    return engine::MethodTable().add("ShowTutorial", &TutorialHandle::ShowTutorial);
}
