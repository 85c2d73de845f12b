#pragma once
// A tutorial zone placed before a section. When the player's runner enters it in another mode
// than TutorialMode, game time stops, the button of TutorialMode is highlighted and only it can
// be pressed; pressing it changes the mode and lets time run again (LevelHandler::CloseTutorial).
// A racer already in the zone's mode spends the zone; a computer runner in another mode leaves
// it armed.

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "game/shared/modes.h"

class TutorialHandle : public engine::ComponentOf<TutorialHandle> {
  public:
    Mode TutorialMode = Mode::Normal;
    bool IsTrigger = false; // the zone has done its work

    // Starts a tutorial on the button of TargetMode: pointer and caption shown, game time stopped.
    void ShowTutorial(Mode TargetMode);

    void onTriggerEnter(engine::Collider& other) override;
    static engine::MethodTable makeMethodTable();
};
