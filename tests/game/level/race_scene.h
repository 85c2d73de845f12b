#pragma once
// A small level scene built in code for the level-flow and racer tests: a main camera with a
// shake, the audio manager with every level sound, the analytics component on a recording
// service, the mode-button panel with five buttons, the level flow controller with its panels
// and labels, one course per level, the player's runner and any number of computer runners.
// Each runner has one model per mode (0..5), each model with its own animation controller.
//
//   RaceScene scene({.courses = 10});
//   scene.handler().OnStart();
//   scene.run(1.0f);
//   EXPECT_TRUE(scene.playing("LevelComplete"));

#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/level/levels.h"
#include "game/racer/player_controller.h"
#include "tests/support/recording_app_events.h"

#include <string>
#include <utility>
#include <vector>

struct RaceSetup {
    int courses = 10; // courses in GameHandler::Levels
    bool useSavedPrefs = true;
    int sceneLevelCount = 0; // GameHandler::LevelCount as the scene sets it
    std::vector<Mode> offered = {Mode::Skateboard, Mode::Swimming}; // every level's modes
    Mode defaultMode = Mode::Normal;                                // every level's default mode
    int computerRunners = 0;
    std::vector<float> speeds = {10, 20, 28, 6, 4, 15}; // tuning speed of modes 0..5
    float finishZ = 100;                                // where the finish volume stands on the course
};

class RaceScene {
  public:
    explicit RaceScene(RaceSetup setup = {}, bool load = true);

    void load() { engine.loadScene(0); }
    // Frames of 1/60 s of real time until `seconds` of real time have passed.
    void run(float seconds);
    void frames(int count) { engine.runFrames(count, kFrame); }

    GameHandler& handler();
    LevelHandler& panel();
    PlayerController& player();
    PlayerController& ai(int index);
    engine::Button& button(Mode mode);
    engine::AnimationController& buttonController(Mode mode);
    engine::SceneObject& pointer(Mode mode);
    engine::SceneObject& course(int index);
    engine::SceneObject& object(const std::string& name);
    engine::CameraShake& shake();

    // Whether the named sound of the audio manager is playing now, or paused.
    bool playing(const std::string& sound);
    bool paused(const std::string& sound);
    std::vector<std::string> playingSounds();
    // Event names with their "level" parameter, in the order sent.
    std::vector<std::pair<std::string, int>> levelEvents() const;
    const std::vector<engine::HapticKind>& haptics();

    static constexpr float kFrame = 1.0f / 60;

    engine::Engine engine;
    testsupport::RecordingAppEvents* events = nullptr; // initialised from the start

  private:
    void build(engine::Engine& e);
    engine::SceneObject& racer(engine::Engine& e, const std::string& name, SelectPlayer type, int id,
                               float z);

    RaceSetup setup_;
};

// Every sound the level flow and the racer ask for.
inline const std::vector<std::string>& levelSounds() {
    static const std::vector<std::string> names = {"Theme", "LevelComplete", "LevelFail", "Confetti",
                                                   "Blast", "SkateBoard",    "Fall",      "WaterSplash",
                                                   "Mud",   "HurdleJump",    "AnimalHit"};
    return names;
}
