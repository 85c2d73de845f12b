#include "app/autopilot/autopilot.h"
#include "app/autopilot/race_reporter.h"
#include "app/autopilot/ui_press.h"
#include "content/level/level_data.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/racer/player_controller.h"
#include "tests/app/autopilot/level_scene_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using modedash::Autopilot;
using modedash::AutopilotMode;
using Control = Autopilot::Control;

namespace {

struct Line {
    int level = 0;
    bool won = false;
    double seconds = 0;
    int gold = 0;
};

Line parse(const std::string& text) {
    static const std::regex pattern(R"(race level=(\d+) result=(won|lost) seconds=(\d+\.\d\d) gold=(\d+))");
    std::smatch match;
    EXPECT_TRUE(std::regex_match(text, match, pattern)) << text;
    if (match.empty()) {
        return {};
    }
    return {std::stoi(match[1]), match[2] == "won", std::stod(match[3]), std::stoi(match[4])};
}

int countPresses(const Autopilot& pilot, Control control) {
    return static_cast<int>(std::count_if(pilot.presses().begin(), pilot.presses().end(),
                                          [&](const Autopilot::Press& p) { return p.control == control; }));
}

constexpr int kLevels = 10;

} // namespace

// Two races with the right modes: the lines follow the store's progress and the app events.
TEST(AutopilotRaces, RightFinishesRacesWhoseLinesMatchTheStoreAndTheEvents) {
    LevelSceneRun run(AutopilotMode::Right);
    ASSERT_TRUE(run.untilReported(2));
    const std::vector<std::string> lines = run.lines();
    ASSERT_EQ(lines.size(), 2u);

    int levelCount = 0; // what the store should hold after each race
    int lastStatus = 0;
    int gold = 0;
    std::vector<std::pair<std::string, int>> expectedEvents;
    for (const std::string& text : lines) {
        const Line line = parse(text);
        EXPECT_EQ(line.level, levelCount + 1) << text;
        // Each won race's results screen credits three stars of 2 × 10 coins.
        gold += line.won ? 60 : 0;
        EXPECT_EQ(line.gold, gold) << text;
        // Level 1 is about 290 units long; at the tuning speeds a race lasts 15 to 60 s.
        EXPECT_GT(line.seconds, 15) << text;
        EXPECT_LT(line.seconds, 60) << text;
        expectedEvents.emplace_back("level_start", line.level);
        expectedEvents.emplace_back(line.won ? "level_complete" : "level_fail", line.level);
        if (line.won) {
            levelCount = (levelCount + 1) % kLevels;
            lastStatus = 1;
        }
    }
    EXPECT_EQ(engine::prefs().getInt("LevelCount"), levelCount);
    EXPECT_EQ(engine::prefs().getInt("ReplayCount"), 0);
    EXPECT_EQ(engine::prefs().getInt("LastLevelStatus"), lastStatus);
    EXPECT_EQ(engine::prefs().getInt("Gold"), gold);

    std::vector<std::pair<std::string, int>> levelEvents = run.events->levelEvents();
    int started = 0;
    for (const auto& sent : run.events->sent) {
        started += sent.name == "game_started" ? 1 : 0;
    }
    EXPECT_EQ(started, 1);
    // The third race has been started by the restart after the second.
    ASSERT_GE(levelEvents.size(), expectedEvents.size());
    levelEvents.resize(expectedEvents.size());
    EXPECT_EQ(levelEvents, expectedEvents);

    EXPECT_EQ(run.reporter->reportedRaces(), 2);
    EXPECT_EQ(countPresses(*run.pilot, Control::Retry) + countPresses(*run.pilot, Control::Continue), 2);
}

// The right autopilot enters every section in its mode. With the default look-ahead the tutorial
// zones come first and it answers them; looking further ahead it switches before them, so no
// tutorial stops the game.
TEST(AutopilotRaces, RightEntersEverySectionInItsMode) {
    struct Case {
        float lookAhead;
        bool tutorials;
    };
    for (const Case c : {Case{4, true}, Case{10, false}}) {
        SCOPED_TRACE(c.lookAhead);
        LevelSceneRun run(AutopilotMode::Right, c.lookAhead);
        ASSERT_TRUE(run.untilReported(1));
        ASSERT_EQ(run.entries().size(), 2u); // level 1: water, then a wall
        for (const auto& entry : run.entries()) {
            EXPECT_EQ(entry.mode, content::modeFor(entry.kind)) << "section " << entry.section;
        }
        if (c.tutorials) {
            EXPECT_EQ(countPresses(*run.pilot, Control::Suggested), 2);
        } else {
            EXPECT_EQ(countPresses(*run.pilot, Control::Suggested), 0);
            EXPECT_EQ(countPresses(*run.pilot, Control::ModeButton), 2);
        }
    }
}

// Level 2 has no tutorial zones: Wrong enters each of its sections in another offered mode, is
// held at the first wall, and plays right only once a computer runner is home.
TEST(AutopilotRaces, WrongEntersEverySectionInAnotherOfferedModeUntilTheRaceIsLost) {
    LevelSceneRun run(AutopilotMode::Wrong, 4, 1);
    ASSERT_TRUE(run.untilReported(1));
    ASSERT_EQ(run.entries().size(), 4u);
    const auto& first = run.entries().front();
    EXPECT_NE(first.mode, content::modeFor(first.kind));
    EXPECT_TRUE(first.mode == Mode::Swimming || first.mode == Mode::WallClimbing);
    EXPECT_EQ(countPresses(*run.pilot, Control::Suggested), 0);
    EXPECT_NE(run.lines().at(0).find("result=lost"), std::string::npos) << run.lines().at(0);
}

// On level 1 both sections have a tutorial zone, which shows the right button: Wrong answers it
// and enters the section as shown.
TEST(AutopilotRaces, WrongPlaysASectionThatATutorialIntroducesAsTheTutorialShowed) {
    LevelSceneRun run(AutopilotMode::Wrong);
    ASSERT_TRUE(run.untilReported(1));
    ASSERT_EQ(run.entries().size(), 2u);
    for (const auto& entry : run.entries()) {
        EXPECT_EQ(entry.mode, content::modeFor(entry.kind)) << "section " << entry.section;
    }
    EXPECT_EQ(countPresses(*run.pilot, Control::Suggested), 2);
    EXPECT_EQ(countPresses(*run.pilot, Control::ModeButton), 0);
    EXPECT_NE(run.lines().at(0).find("result=won"), std::string::npos) << run.lines().at(0);
}

// Idle presses only what the race demands: start, the tutorials' buttons and retry.
TEST(AutopilotRaces, IdleOnlyAnswersTutorials) {
    LevelSceneRun run(AutopilotMode::Idle);
    ASSERT_TRUE(run.untilReported(1));
    EXPECT_EQ(countPresses(*run.pilot, Control::ModeButton), 0);
    EXPECT_EQ(countPresses(*run.pilot, Control::Suggested), 2);
    EXPECT_EQ(countPresses(*run.pilot, Control::Retry) + countPresses(*run.pilot, Control::Continue), 1);
    EXPECT_GE(countPresses(*run.pilot, Control::Start), 1);
    for (const Autopilot::Press& press : run.pilot->presses()) {
        if (press.control == Control::Suggested) {
            EXPECT_TRUE(press.mode == Mode::Swimming || press.mode == Mode::WallClimbing);
        }
    }
    // Level 1's tutorials teach both sections, so the runner still arrives in the right modes.
    for (const auto& entry : run.entries()) {
        EXPECT_EQ(entry.mode, content::modeFor(entry.kind));
    }
}

// After a win the autopilot presses the results screen's continue button as soon as it shows
// (1.25 s to the screen, 4.25 s after its last star at 1.1 s), never earlier: the next race's
// scene is a new one, waiting for the start tap again.
TEST(AutopilotRaces, AfterAWinItPressesContinueOnceTheResultsScreenShowsIt) {
    LevelSceneRun run(AutopilotMode::Right);
    ASSERT_TRUE(run.untilReported(1));
    ASSERT_EQ(run.resultTimes().size(), 1u);
    ASSERT_TRUE(parse(run.lines().at(0)).won);
    const auto next = std::find_if(run.pilot->presses().begin(), run.pilot->presses().end(),
                                   [](const Autopilot::Press& p) { return p.control == Control::Continue; });
    ASSERT_NE(next, run.pilot->presses().end());
    const double after = next->gameTime - run.resultTimes()[0];
    EXPECT_GE(after, 1.25 + 1.1 + 4.25 - 1e-9);
    EXPECT_LT(after, 1.25 + 1.1 + 4.25 + 8 * LevelSceneRun::kFrame);
    EXPECT_EQ(countPresses(*run.pilot, Control::Continue), 1);
    EXPECT_EQ(countPresses(*run.pilot, Control::Retry), 0);
    EXPECT_NE(next->route, modedash::PressRoute::None);
    GameHandler* handler = GameHandler::Instance();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->LevelCompleted || handler->GameOver);
    EXPECT_EQ(handler->LevelNo, 2);
}

// Only the latest presses are kept, so that a run of many races stays flat in memory.
TEST(AutopilotPresses, OnlyTheLatestPressesAreKept) {
    LevelSceneRun run(AutopilotMode::Right);
    run.pilot->keptPresses = 3;
    ASSERT_TRUE(run.untilReported(1));
    const std::vector<Autopilot::Press>& presses = run.pilot->presses();
    ASSERT_EQ(presses.size(), 3u);
    // Level 1: the start, the two tutorials' buttons, the continue button, the next start.
    EXPECT_EQ(presses[0].control, Control::Suggested);
    EXPECT_EQ(presses[1].control, Control::Continue);
    EXPECT_EQ(presses[2].control, Control::Start);
}

// Presses go through the event system: by the bound key, or else by a tap at the button's centre,
// and a button the level does not show takes neither.
TEST(AutopilotPresses, KeyOrTapReachOnlyShownButtons) {
    LevelSceneRun run(AutopilotMode::Idle);
    run.pilot->setEnabled(false);
    run.frame();
    GameHandler* handler = GameHandler::Instance();
    ASSERT_NE(handler, nullptr);
    engine::Button* start = modedash::findBoundButton(run.engine, *handler, "OnStart");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(modedash::pressButton(run.engine, *start), modedash::PressRoute::Key);
    run.frame();
    ASSERT_TRUE(handler->StartGame);
    EXPECT_EQ(modedash::findBoundButton(run.engine, *handler, "Restart"), nullptr); // the banner is hidden

    LevelHandler* panel = LevelHandler::Instance();
    ASSERT_NE(panel, nullptr);
    engine::Button& skateboard = *panel->HandleButton.at(0).tryGet();
    engine::Button& swimming = *panel->HandleButton.at(1).tryGet();
    PlayerController& player = *handler->Player.tryGet();

    // Level 1 hides the skateboard button: it has no key, and a tap where it would be does nothing.
    EXPECT_EQ(modedash::pressButton(run.engine, skateboard), modedash::PressRoute::Pointer);
    run.frame();
    EXPECT_EQ(player.CurrentMode, Mode::Normal);

    engine::EventSystem::current(run.engine)->unbindKey("1"); // swimming's, the leftmost shown
    EXPECT_EQ(modedash::pressButton(run.engine, swimming), modedash::PressRoute::Pointer);
    run.frame();
    EXPECT_EQ(player.CurrentMode, Mode::Swimming);
}

// Computer runners that outrun the player's runner: the loss banner shows, and two game seconds
// later the autopilot restarts through its retry control; the store keeps the level.
TEST(AutopilotRaces, ALostRaceRestartsThroughTheRetryControl) {
    LevelSceneRun run(AutopilotMode::Right);
    run.frame();
    int fast = 0;
    for (PlayerController* racer : run.engine.each<PlayerController>()) {
        if (racer->PlayerType == SelectPlayer::AI) {
            racer->ForwardSpeed = 40;
            ++fast;
        }
    }
    ASSERT_GT(fast, 0);
    ASSERT_TRUE(run.untilReported(1));
    const Line line = parse(run.lines().at(0));
    EXPECT_EQ(line.level, 1);
    EXPECT_FALSE(line.won);
    EXPECT_EQ(engine::prefs().getInt("LevelCount"), 0);
    EXPECT_EQ(engine::prefs().getInt("LastLevelStatus"), 0);
    const auto retry = std::find_if(run.pilot->presses().begin(), run.pilot->presses().end(),
                                    [](const Autopilot::Press& p) { return p.control == Control::Retry; });
    ASSERT_NE(retry, run.pilot->presses().end());
    EXPECT_NE(retry->route, modedash::PressRoute::None);
    ASSERT_EQ(run.resultTimes().size(), 1u);
    EXPECT_GE(retry->gameTime - run.resultTimes()[0], 2.0 - 1e-9);
    EXPECT_LT(retry->gameTime - run.resultTimes()[0], 2.0 + 2 * LevelSceneRun::kFrame);
    bool failed = false;
    for (const auto& sent : run.events->sent) {
        failed = failed || (sent.name == "level_fail" && sent.level() == 1);
    }
    EXPECT_TRUE(failed);
}
