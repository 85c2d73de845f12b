#pragma once
// The level scene loaded into a fresh headless engine with an in-memory store and a recording
// app-events service, and the few ways a player drives it: keys through the event system and
// frames of 1/60 s.

#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/services/app_events.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/racer/player_controller.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Initialised at once; records every event it is asked to send.
class RecordingAppEvents final : public engine::AppEvents {
  public:
    struct Sent {
        std::string name;
        engine::EventParameters parameters;
    };
    bool isInitialised() const override { return initialised; }
    void initialise(std::function<void()> onComplete, std::function<void(bool)>) override {
        ++initialisations;
        initialised = true;
        if (onComplete) {
            onComplete();
        }
    }
    void activateApp() override {}
    void logAppEvent(std::string_view name, std::optional<double>,
                     const engine::EventParameters& parameters) override {
        sent.push_back({std::string(name), parameters});
    }
    std::vector<Sent> sent;
    int initialisations = 0;
    bool initialised = false;
};

std::string testAssets();

class LevelScene {
  public:
    // Registers the scene (the shipped data unless another assets folder is given) and loads it.
    explicit LevelScene(std::optional<int> fixedLevel = std::nullopt, std::string assets = testAssets());

    void frames(int count) { engine.runFrames(count, kFrame); }
    // A key pressed and released through the event system, handled in the next frame.
    void press(const std::string& key);
    // Frames until `done` holds, at most `seconds` of real time; false when it never did.
    template <typename Done> bool runUntil(Done done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) {
                return true;
            }
            engine.frame(kFrame);
        }
        return done();
    }

    GameHandler& handler() const;
    LevelHandler& panel() const;
    PlayerController& player() const;
    std::vector<PlayerController*> racers() const;
    // The modes whose buttons are shown, in mode order.
    std::vector<int> shownButtons() const;
    // The mode whose button a tutorial suggests now, or 0.
    int suggestedMode() const;
    // The key that the button of a mode shows on its key cap ("" for none).
    std::string keyOf(Mode mode) const;
    // Event names with their "level" parameter (-1 without one), in the order sent.
    std::vector<std::pair<std::string, int>> events() const;

    static constexpr float kFrame = 1.0f / 60;

    engine::Engine engine;
    RecordingAppEvents* recorder = nullptr;
    content::SceneRegistration registered;
};
