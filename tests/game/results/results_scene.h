#pragma once
// A small scene for the results screen tests: the level flow controller (ten courses, its coin
// label), the audio desk with the results screen's sounds on an output that records every start,
// a screen-space canvas with a results panel laid out as the controller expects, the controller
// itself and a coin animator whose coins fly to the panel's counter.
//
//   ResultsScene scene({.stars = 3, .levelCount = 1});
//   scene.open();                         // Active(), as the level flow does after a win
//   scene.runUntil(scene.openedAt + 6);
//   EXPECT_EQ(scene.stepTime("continue shown"), ...);
//
// Every step the controller logs ("Results screen: <step> at game time <t>") is collected with
// its game time, and every sound start with its game time.

#include "engine/audio/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/level/game_handler.h"
#include "game/results/level_complete.h"
#include "utilities/coin_animator.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ResultsSetup {
    int stars = 3;
    int coinAddPerStar = 10;
    int levelCount = 0;  // stored "LevelCount": the level about to be won
    int replayCount = 0; // stored "ReplayCount"
    int storedGold = 0;  // stored "Gold"
    bool load = true;
    bool seedStore = true; // a fresh in-memory store holding the values above; false: the store as it is
};

// Records the start of every voice with the game time of the frame it started in.
class StartRecorder final : public engine::AudioOutput {
  public:
    struct Start {
        std::string sound;
        double gameTime;
    };
    explicit StartRecorder(const engine::Engine& engine) : engine_(engine) {}
    std::string_view name() const override { return "start recorder"; }
    void start(const engine::Voice& voice) override {
        starts.push_back({voice.clip ? voice.clip->name() : "", engine_.time().gameTime});
    }
    void pause(int) override {}
    void resume(const engine::Voice&) override {}
    void stop(int) override {}
    void update(const engine::Voice&) override {}
    void release(int) override {}

    std::vector<Start> starts;

  private:
    const engine::Engine& engine_;
};

class ResultsScene {
  public:
    static constexpr float kFrame = 1.0f / 60;

    explicit ResultsScene(ResultsSetup setup = {});

    void load();
    // Opens the results screen now and remembers the game time.
    void open();
    void runUntil(double gameTime);

    GameHandler& handler() const { return *engine.first<GameHandler>(); }
    LevelComplete& results() const { return *engine.first<LevelComplete>(); }
    ORLAMO::CoinAnimator& coins() const { return *engine.first<ORLAMO::CoinAnimator>(); }

    // The game time of the first logged step of that name after the opening (nullopt if none).
    std::optional<double> stepTime(const std::string& step) const;
    bool logged(const std::string& step) const { return stepTime(step).has_value(); }
    // The game times at which the sound started.
    std::vector<double> starts(const std::string& sound) const;

    engine::Engine engine;
    engine::LogCapture log;
    StartRecorder* audio = nullptr;
    double openedAt = -1;

    // The panel's parts, for the tests to look at.
    engine::Ref<engine::SceneObject> panel, progressBox, showcase, counterIcon, coinArea;
    engine::Ref<engine::Button> continueButton;

  private:
    void build(engine::Engine& e);

    ResultsSetup setup_;
};

// The sounds the results screen plays.
inline const std::vector<std::string>& resultsSounds() {
    static const std::vector<std::string> names = {"Combo1",  "Combo2",         "Combo3",       "CoinSpawn",
                                                   "IncCoin", "AnimalProgress", "AnimalUnlock", "Theme"};
    return names;
}
