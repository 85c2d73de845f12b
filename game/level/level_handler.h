#pragma once
// The mode-button panel and the level table. At the level's creation ActiveButton shows the
// buttons of the modes the level offers, colours the camera background and the fog image and
// returns the level's default mode. Every frame CheckButton marks the button of the player's
// mode as selected and decides which buttons can be pressed; while a tutorial stops game time
// only the suggested button can.
//
// The button of mode m is HandleButton[m - 1]. Each button object carries an animation
// controller with the bools "IsSelected" and "IsSuggested", and its first child is the tutorial
// pointer shown over it.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/texture.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/level/levels.h"
#include "game/shared/modes.h"
#include "game/shared/scene_instance.h"

#include <vector>

class LevelHandler : public engine::ComponentOf<LevelHandler> {
  public:
    static LevelHandler* Instance() { return SceneInstance<LevelHandler>::get(); }

    std::vector<Levels> Level; // indexed by the 0-based level index
    std::vector<engine::Ref<engine::Button>> HandleButton;
    engine::Ref<engine::SceneObject> TutorialText;
    engine::TextureHandle SelectedSprite;
    engine::TextureHandle UnselectedSprite;
    engine::Ref<engine::Camera> MainCamera;
    engine::Ref<engine::Image> FogImages;

    // Prepares the panel for level LevelNo (0-based) and returns its default mode.
    Mode ActiveButton(int LevelNo);
    // Refreshes the buttons' selected and pressable states for the player's mode.
    void CheckButton(Mode CurrentMode);
    // Ends a tutorial on the button of mode i and lets game time run again.
    void CloseTutorial(int i);

    static engine::MethodTable makeMethodTable();

  private:
    // The button of mode m, or nullptr (after an error) when there is none.
    engine::Button* ButtonOf(int mode, const char* operation) const;
    friend class TutorialHandle;
};
