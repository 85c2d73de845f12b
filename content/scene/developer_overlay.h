#pragma once
// What developer mode shows in the level scene: a panel with the frame time, the level and the
// section the player's runner is in, a line per racer (mode, speed, place on the track, ragdoll
// state), a button per level that reloads the scene on that level, and a switch that draws the
// computer runners' vision cones and the lines to what each one sees.
//
//   auto& overlay = object.addComponent<content::DeveloperOverlay>();
//   overlay.Panel = hud.developerOverlay;  overlay.Flow = handler;  overlay.Racers = {...};
//   overlay.LevelCount = 10;
//
// It follows ORLAMO::DeveloperOptions::OnSwitchedDevMode from its creation to its destruction;
// it builds its widgets the first time developer mode is switched on.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/label.h"
#include "game/level/game_handler.h"
#include "game/racer/player_controller.h"

#include <string>
#include <vector>

namespace content {

class DeveloperOverlay : public engine::ComponentOf<DeveloperOverlay> {
  public:
    engine::Ref<engine::SceneObject> Panel;
    engine::Ref<GameHandler> Flow;
    std::vector<engine::Ref<PlayerController>> Racers; // the player's runner first
    int LevelCount = 0;
    bool ShowCones = false;

    // Developer mode on or off: shows or hides the panel (and the cones).
    void OnSwitchedDevMode(bool on);
    // Reloads the scene on the level of this 0-based index.
    void JumpToLevel(int level);
    void ToggleCones();

    // The panel's text for the state of now.
    std::string describe() const;

    void onCreate() override;
    void onDestroy() override;
    void onLateFrame() override;
    static engine::MethodTable makeMethodTable();

  private:
    void build();
    void drawCones();

    int subscription_ = 0;
    bool shown_ = false;
    float frameSeconds_ = 1.0f / 60; // smoothed real frame time
    engine::Ref<engine::Label> text_;
    engine::Ref<engine::SceneObject> conesRoot_;
    std::vector<engine::Ref<engine::LineRenderer>> coneLines_;
};

} // namespace content
