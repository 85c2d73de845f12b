#pragma once
// The level scene on a fresh in-memory store, with the autopilot and the race reporter on one
// object kept across loads, app events recorded, and a probe that notes the player's mode as
// the runner enters each section of each race.
//
//   LevelSceneRun run(modedash::AutopilotMode::Right);
//   run.untilReported(2);
//   EXPECT_EQ(run.lines().size(), 2u);

#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "content/level/level_data.h"
#include "engine/core/engine.h"
#include "game/shared/modes.h"
#include "tests/support/recording_app_events.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

class LevelSceneRun {
  public:
    // `level`: play only this 0-based level (else the stored one, the first on an empty store).
    explicit LevelSceneRun(modedash::AutopilotMode mode, float lookAhead = 4, std::optional<int> level = {});

    static constexpr float kFrame = 1.0f / 60;

    // Frames until `races` lines are written or `maxGameSeconds` of game time have passed; true
    // when the lines are there.
    bool untilReported(int races, double maxGameSeconds = 400);
    void frame();

    std::vector<std::string> lines() const;

    struct SectionEntry {
        int race = 0;
        int section = 0;
        content::SectionKind kind = content::SectionKind::Water;
        Mode mode = Mode::Normal; // the player's mode as it entered the section
    };
    const std::vector<SectionEntry>& entries() const { return entries_; }
    // Game time at which each race's result first showed, by race.
    const std::vector<double>& resultTimes() const { return resultTimes_; }

    engine::Engine engine;
    // Initialised on the frame after it is asked, as a real service is; drops what comes before.
    testsupport::RecordingAppEvents* events = nullptr;
    modedash::Autopilot* pilot = nullptr;
    modedash::RaceReporter* reporter = nullptr;
    std::ostringstream out;

  private:
    void probe();

    const void* probedHandler_ = nullptr;
    int race_ = -1;
    std::vector<int> entered_; // sections entered in this race
    std::vector<SectionEntry> entries_;
    std::vector<double> resultTimes_;
};
