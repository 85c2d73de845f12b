#pragma once
// An app-events service for tests: it records every call it gets and completes its
// initialisation when the test chooses. Hand it to the engine before the analytics component
// asks for the service:
//
//   auto made = std::make_unique<testsupport::RecordingAppEvents>();
//   testsupport::RecordingAppEvents* events = made.get();
//   engine.system<engine::PlatformServices>().setAppEvents(std::move(made));
//   ...
//   EXPECT_EQ(events->levelEvents().front(), (testsupport::LevelEvent{"level_start", 1}));
//
// Like a real service it drops the events sent while it is not initialised, unless
// recordsBeforeInitialised is set: then it shows what its caller sent.

#include "engine/services/app_events.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// An event's name and its integer "level" parameter (-1 without one).
using LevelEvent = std::pair<std::string, int>;

class RecordingAppEvents final : public engine::AppEvents {
  public:
    // When an initialisation completes: AlreadyInitialised, the service is initialised before
    // anyone asks; AtOnce, within the call that asks; NextUpdate, on the next frame, as the
    // desktop service does; WhenFinished, when the test calls finish().
    enum class Completion { AlreadyInitialised, AtOnce, NextUpdate, WhenFinished };

    struct Sent {
        std::string name;
        std::optional<double> valueToSum;
        engine::EventParameters parameters;

        bool hasLevel() const; // whether it carries an integer "level" parameter
        int level() const;     // that parameter, -1 without one
    };

    explicit RecordingAppEvents(Completion completion = Completion::AtOnce);

    bool isInitialised() const override { return initialised; }
    void initialise(std::function<void()> onComplete, std::function<void(bool)> onGameShown) override;
    void update() override;
    void activateApp() override;
    void logAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const engine::EventParameters& parameters) override;

    // Completes the pending initialisation, successful or not; nothing when none is pending.
    void finish(bool success);

    // Every recorded event with its level, in the order sent; levelEvents() only those that
    // carry one.
    std::vector<LevelEvent> namesAndLevels() const;
    std::vector<LevelEvent> levelEvents() const;

    bool recordsBeforeInitialised = false;
    bool initialised = false;
    int initialisations = 0;               // calls of initialise()
    std::vector<std::string> calls;        // "activate" and "event <name>", in order
    std::vector<Sent> sent;                // the recorded events, in order
    std::function<void(bool)> onGameShown; // the hide and show callback last handed over

  private:
    Completion completion_;
    std::function<void()> pending_; // the completion callback not yet called
};

} // namespace testsupport
