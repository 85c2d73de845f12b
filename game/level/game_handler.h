#pragma once
// The level flow controller: the life of one race, from the start tap to win, loss and restart.
// At creation it restores progress from the key-value store, works out the level index and the
// displayed level number, activates that level's course and takes the level's default mode from
// the mode-button panel (LevelHandler), so racers find DefaultMode ready at their first frame.
//
//   start.addClickBinding(handler, "OnStart");
//   restart.addClickBinding(handler, "Restart");
//   if (GameHandler* handler = GameHandler::Instance(); handler && handler->StartGame) { ... }
//
// Stored keys: "Gold" (read; on a counted win the results screen's coins are added), "LevelCount",
// "ReplayCount" (read, written on a counted win) and
// "LastLevelStatus" (written on a counted win), the level progress read through
// readStoredProgress (stored_progress.h). A win's writes are saved as one transaction; a loss
// writes nothing.
// The flags StartGame, GameOver, LevelCompleted and IncreceID are only ever set during the life
// of the scene; Restart reloads the scene and so starts over from the store.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/racer/player_controller.h"
#include "game/shared/modes.h"
#include "game/shared/scene_instance.h"

#include <vector>

class GameHandler : public engine::ComponentOf<GameHandler> {
  public:
    static GameHandler* Instance() { return SceneInstance<GameHandler>::get(); }

    Mode DefaultMode = Mode::Normal; // the level's default mode; every racer starts in it
    engine::Ref<PlayerController> Player;
    bool StartGame = false;      // the race is running
    bool GameOver = false;       // the race is lost (a computer runner finished first)
    bool LevelCompleted = false; // the race is won
    engine::Ref<engine::AudioSource> ConfettiSource;
    bool useSavedPrefs = false; // read the level index from the store, else play LevelCount
    int LevelCount = 0;         // 0-based index of the current level
    int LevelNo = 0;            // displayed level number

  private:
    int ReplayCount = 0; // how many times the whole level list has been completed

  public:
    bool IncreceID = false;                               // the win has been counted in the store
    std::vector<engine::Ref<engine::SceneObject>> Levels; // course root of each level
    engine::Ref<engine::SceneObject> MainPanel;
    engine::Ref<engine::SceneObject> ControlPanel;
    engine::Ref<engine::SceneObject> StatePanel;
    engine::Ref<engine::SceneObject> LevelCompletedPanel;
    engine::Ref<engine::Label> StateText;
    engine::Ref<engine::Image> OverlayColor;
    engine::Color WinColor;
    engine::Ref<engine::SceneObject> ConfettiFire;
    engine::Color LoseColor;
    engine::Ref<engine::Slider> LevelSlider;
    engine::Ref<engine::Label> LevelCountText;
    engine::Ref<engine::Label> NextLevelCountText;
    engine::Ref<engine::Transform> GarbageCollector; // parent of effects spawned during the race
    int gold = 0;
    engine::Ref<engine::Label> goldText;

    // LevelNo <- LevelCount + levels x ReplayCount + 1, and the two level labels.
    void UpdateLevel();
    void OnStart();
    void OnGameOver();
    void OnLevelCompleted();
    // Opens the results screen; run as the deferred call "ActiveLevelComplete".
    void ActiveLevelComplete();
    void ExplosionEffects();
    void LevelStartEvent(int LevelNo);
    void LevelWinEvent(int LevelNo);
    void LevelFailedEvent(int LevelNo);
    void Restart();

    void onCreate() override;
    void onFrame() override;
    static engine::MethodTable makeMethodTable();
};
