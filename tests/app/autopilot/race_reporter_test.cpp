#include "app/autopilot/race_reporter.h"

#include "engine/core/engine.h"
#include "engine/store/key_value_store.h"
#include "game/level/game_handler.h"
#include "game/level/level_handler.h"
#include "game/racer/player_controller.h"

#include <gtest/gtest.h>

#include <sstream>

using modedash::RaceReporter;
using modedash::RaceSummary;

TEST(SummaryLine, FormatsLevelResultTwoDecimalSecondsAndGold) {
    struct Case {
        RaceSummary race;
        const char* line;
    };
    const Case cases[] = {
        {{1, true, 21.5, 0}, "race level=1 result=won seconds=21.50 gold=0"},
        {{12, false, 0, 250}, "race level=12 result=lost seconds=0.00 gold=250"},
        {{3, true, 59.996, 7}, "race level=3 result=won seconds=60.00 gold=7"},
        {{104, false, 33.3333, 12345}, "race level=104 result=lost seconds=33.33 gold=12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modedash::summaryLine(c.race), c.line);
    }
}

namespace {

// The level flow controller with a one-level panel and a player's runner that stands still
// (its component is off: the test sets the flags itself), and the reporter on an object kept
// across loads.
class ReporterScene : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setPrefs(nullptr);
        engine::prefs().setInt("Gold", 40);
        engine.registerScene(0, "Level", [](engine::Engine& e) {
            auto& panel = e.createObject("Panel").addComponent<LevelHandler>();
            panel.Level.push_back(Levels{"Level 1", {}, Mode::Normal, {}, {}});
            auto& handler = e.createObject("Handler").addComponent<GameHandler>();
            handler.useSavedPrefs = true;
            handler.Levels.emplace_back(e.createObject("Course"));
            auto& player = e.createObject("Player").addComponent<PlayerController>();
            player.setEnabled(false);
            handler.Player = player;
        });
        engine.loadScene(0);
        engine::SceneObject& object = engine.createObject("Reporter");
        reporter = &object.addComponent<RaceReporter>();
        reporter->setOutput(out);
        engine.keepAcrossLoads(object);
        frames(1);
    }

    GameHandler& handler() { return *GameHandler::Instance(); }
    PlayerController& player() { return *handler().Player.tryGet(); }
    void frames(int count) { engine.runFrames(count, 1.0f / 60); }
    // Leaves the race's screen as Restart does.
    void reload() {
        engine.reloadActiveScene();
        frames(1);
    }

    engine::Engine engine;
    std::ostringstream out;
    RaceReporter* reporter = nullptr;
};

} // namespace

// The line goes out, flushed, in the frame the race has its result, timed from the start tap,
// with the stored balance (a win credits its coins with its result); the race is over, for the
// run's count, once its screen is left.
TEST_F(ReporterScene, WritesEachRacesLineAtItsResultAndCountsItOnceItsScreenIsLeft) {
    handler().StartGame = true;
    frames(600);
    engine::prefs().setInt("Gold", 55); // what the win's transaction stores
    handler().LevelCompleted = true;
    frames(1);
    EXPECT_EQ(reporter->finishedRaces(), 1);
    EXPECT_EQ(out.str(), "race level=1 result=won seconds=10.00 gold=55\n");
    EXPECT_EQ(reporter->reportedRaces(), 0); // its results screen still plays
    frames(120);
    reload();
    EXPECT_EQ(out.str(), "race level=1 result=won seconds=10.00 gold=55\n") << "one line per race";
    EXPECT_EQ(reporter->reportedRaces(), 1);

    // The second race is lost: a computer runner finished first, then the player's runner.
    handler().StartGame = true;
    frames(90);
    handler().GameOver = true;
    frames(30);
    EXPECT_EQ(reporter->finishedRaces(), 1); // not yet a result: the player races on
    player().IsLevelCompleted = true;
    frames(1);
    EXPECT_EQ(reporter->finishedRaces(), 2);
    EXPECT_EQ(out.str(), "race level=1 result=won seconds=10.00 gold=55\n"
                         "race level=1 result=lost seconds=2.00 gold=55\n");
    engine.quit();
    engine.quit();
    EXPECT_EQ(reporter->reportedRaces(), 2);
    EXPECT_EQ(out.str(), "race level=1 result=won seconds=10.00 gold=55\n"
                         "race level=1 result=lost seconds=2.00 gold=55\n");
}

// A race without a result writes nothing, whether its screen is left or the program quits.
TEST_F(ReporterScene, RaceWithoutResultWritesNothing) {
    reload(); // left before the start
    handler().StartGame = true;
    handler().GameOver = true; // lost, but the player's runner has not arrived
    frames(30);
    reload();
    handler().StartGame = true;
    frames(30);
    engine.quit();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(reporter->finishedRaces(), 0);
    EXPECT_EQ(reporter->reportedRaces(), 0);
}

// A second win call in the same scene repeats the banner, not the race.
TEST_F(ReporterScene, AWonRaceStaysOneRace) {
    handler().StartGame = true;
    frames(60);
    handler().LevelCompleted = true;
    frames(1);
    handler().GameOver = true;
    player().IsLevelCompleted = true;
    frames(60);
    reload();
    EXPECT_EQ(out.str(), "race level=1 result=won seconds=1.00 gold=40\n");
    EXPECT_EQ(reporter->finishedRaces(), 1);
}
