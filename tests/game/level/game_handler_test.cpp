/*
 * Runs GameHandler inside a complete race scene and checks how it restores a level, starts it, and
 * ends it in a win or a loss. Progress lives in the key-value store: an index from 0 to 9 and a
 * replay count, shown to the player as replays * 10 + index + 1. The handler reads the store when
 * the scene loads, so tests that need stored values create the scene unloaded, fill the store and
 * then load it. A win advances the stored index at once, but the labels and the course follow only
 * after Restart has loaded the scene again.
 */
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/game/level/race_scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<std::pair<std::string, int>>;

std::string label(const engine::Ref<engine::Label>& text) {
    return text->text();
}

// An empty optional leaves the key out altogether, which is a different case from storing 0: it
// exercises the handler's own defaults.
void store(std::optional<int> value, const char* key) {
    if (value) {
        engine::prefs().setInt(key, *value);
    }
}

// Returns the index of the active course, or -1 if none is. A second active course fails the test
// here, so callers need only compare the index.
int activeCourse(RaceScene& scene, int courses) {
    int active = -1;
    for (int i = 0; i < courses; ++i) {
        if (scene.course(i).activeSelf()) {
            EXPECT_EQ(active, -1) << "more than one course is active";
            active = i;
        }
    }
    return active;
}

// One row of the set-up table: what the store and the scene settings hold before loading, then the
// course and label texts expected afterwards. sceneLevelCount picks the course only when
// useSavedPrefs is false.
struct StartCase {
    const char* name;
    bool useSavedPrefs;
    int sceneLevelCount;
    std::optional<int> storedLevel;
    std::optional<int> storedReplay;
    std::optional<int> storedGold;
    int course;
    std::string levelLabel;
    std::string nextLabel;
    std::string goldLabel;
};

} // namespace

TEST(GameHandlerSetUp, RestoresLevelNumberCourseAndGoldFromTheStore) {
    // Third replay: 2 * 10 + 3 + 1 = 24, and the next label is one more. In the fixed row the
    // scene's 2 wins over the stored 5, giving 0 * 10 + 2 + 1 = 3, while the gold still comes from
    // the store.
    const StartCase cases[] = {
        {"empty store", true, 0, {}, {}, {}, 0, "1", "2", "0"},
        {"third replay", true, 0, 3, 2, 250, 3, "24", "25", "250"},
        {"fixed level ignores the stored index", false, 2, 5, 0, 7, 2, "3", "4", "7"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The false holds back loading until the store has been filled; values stored after load()
        // would come too late for the handler's set-up.
        RaceScene scene({.useSavedPrefs = c.useSavedPrefs, .sceneLevelCount = c.sceneLevelCount}, false);
        store(c.storedLevel, "LevelCount");
        store(c.storedReplay, "ReplayCount");
        store(c.storedGold, "Gold");
        scene.load();
        GameHandler& handler = scene.handler();
        EXPECT_EQ(activeCourse(scene, 10), c.course);
        EXPECT_EQ(handler.LevelCount, c.course);
        EXPECT_EQ(label(handler.LevelCountText), c.levelLabel);
        EXPECT_EQ(label(handler.NextLevelCountText), c.nextLabel);
        EXPECT_EQ(label(handler.goldText), c.goldLabel);
        EXPECT_EQ(std::to_string(handler.gold), c.goldLabel);
        EXPECT_FALSE(handler.StartGame || handler.GameOver || handler.LevelCompleted || handler.IncreceID);
    }
}

TEST(GameHandlerSetUp, TakesTheDefaultModeFromTheLevelTableBeforeAnyRacerStarts) {
    RaceScene scene({.defaultMode = Mode::Swimming});
    scene.frames(1);
    EXPECT_EQ(scene.handler().DefaultMode, Mode::Swimming);
    // The racer already has the mode after a single frame, so the handler must have taken it from
    // the level table before the racer's own start read it.
    EXPECT_EQ(scene.player().CurrentMode, Mode::Swimming);
}

namespace {

// One row of the win table: the state before loading, the stored values right after the win, and
// the labels and course after the reload.
struct WinCase {
    const char* name;
    bool useSavedPrefs;
    int sceneLevelCount;
    std::optional<int> storedLevel;
    std::optional<int> storedReplay;
    int expectStoredLevel;
    int expectStoredReplay;
    std::string labelsBefore; // "level/next", unchanged by the win
    std::string labelsAfterReload;
    int courseAfterReload;
};

std::string labels(RaceScene& scene) {
    return label(scene.handler().LevelCountText) + "/" + label(scene.handler().NextLevelCountText);
}

} // namespace

TEST(GameHandlerWin, CountsTheWinOnceFromTheStoredIndexAndWrapsAtTheLastLevel) {
    // In a later round the win on index 9 with 3 replays stores index 0 and 4 replays, so the
    // label goes from 3 * 10 + 9 + 1 = 40 to 4 * 10 + 0 + 1 = 41. The fixed level moves the stored
    // index from 5 to 6, yet shows 3/4 on course 2 before and after.
    const WinCase cases[] = {
        {"first level of an empty store", true, 0, {}, {}, 1, 0, "1/2", "2/3", 1},
        {"last of ten levels", true, 0, 9, 0, 0, 1, "10/11", "11/12", 0},
        {"last level in a later round", true, 0, 9, 3, 0, 4, "40/41", "41/42", 0},
        {"fixed level counts from the stored index", false, 2, 5, 0, 6, 0, "3/4", "3/4", 2},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.useSavedPrefs = c.useSavedPrefs, .sceneLevelCount = c.sceneLevelCount}, false);
        store(c.storedLevel, "LevelCount");
        store(c.storedReplay, "ReplayCount");
        scene.load();
        scene.handler().OnStart();
        scene.frames(2);
        scene.handler().OnLevelCompleted();
        scene.handler().OnLevelCompleted(); // a second win in the same scene is not counted again

        engine::KeyValueStore& prefs = engine::prefs();
        // The default of -1 is a value no win stores, so a key that was never written cannot pass
        // for an expected 0.
        EXPECT_EQ(prefs.getInt("LevelCount", -1), c.expectStoredLevel);
        EXPECT_EQ(prefs.getInt("ReplayCount"), c.expectStoredReplay);
        EXPECT_EQ(prefs.getInt("LastLevelStatus", -1), 1);
        EXPECT_TRUE(scene.handler().IncreceID);
        EXPECT_EQ(labels(scene), c.labelsBefore);

        scene.handler().Restart();
        // The handler is fetched from the scene again after Restart, since the reload replaces the
        // scene's objects and an earlier reference would be stale.
        EXPECT_EQ(labels(scene), c.labelsAfterReload);
        EXPECT_EQ(activeCourse(scene, 10), c.courseAfterReload);
        EXPECT_FALSE(scene.handler().LevelCompleted);
    }
}

TEST(GameHandlerWin, ShowsTheWinAndOpensTheResultsAfterOneAndAQuarterGameSeconds) {
    RaceScene scene({}, false);
    engine::prefs().setInt("LevelCount", 4);
    scene.load();
    GameHandler& handler = scene.handler();
    EXPECT_EQ(scene.playingSounds(), std::vector<std::string>{"Theme"});

    handler.OnStart();
    scene.frames(1);
    handler.OnLevelCompleted();

    EXPECT_TRUE(handler.LevelCompleted);
    // The exact list also shows that the theme has stopped: it was the one sound playing before
    // the start.
    EXPECT_EQ(scene.playingSounds(), (std::vector<std::string>{"LevelComplete", "Confetti"}));
    EXPECT_FALSE(scene.object("ControlPanel").activeSelf());
    EXPECT_TRUE(scene.object("ConfettiFire").activeSelf());
    EXPECT_FALSE(scene.object("StatePanel").activeSelf());
    EXPECT_EQ(label(handler.StateText), "YOU WON !");
    EXPECT_EQ(handler.OverlayColor->color(), handler.WinColor);
    // Stored index 4 is reported as level 5, the number on the label. The completion event carries
    // the same 5 although the stored index has moved on by then.
    EXPECT_EQ(scene.levelEvents(), (Events{{"level_start", 5}, {"level_complete", 5}}));

    EXPECT_TRUE(handler.isCallPending("ActiveLevelComplete"));
    scene.engine.setTimeScale(0); // stopped game time holds the call
    scene.run(3.0f);
    EXPECT_TRUE(handler.isCallPending("ActiveLevelComplete"));
    scene.engine.setTimeScale(1);
    // 1.2 s of running time is just short of the 1.25 s delay, and the next 0.1 s carries it past.
    // The 3 s spent at time scale 0 count for nothing.
    scene.run(1.2f);
    EXPECT_TRUE(handler.isCallPending("ActiveLevelComplete"));
    scene.run(0.1f);
    EXPECT_FALSE(handler.isCallPending("ActiveLevelComplete"));
}

TEST(GameHandlerWin, ARepeatedWinRepeatsItsEffectsButNotTheCount) {
    RaceScene scene;
    GameHandler& handler = scene.handler();
    handler.OnLevelCompleted();
    // Two seconds is longer than the 1.25 s delay, so the call found pending below must come from
    // the second win.
    scene.run(2.0f); // the sounds end, the results call has run
    handler.OnLevelCompleted();
    EXPECT_EQ(scene.playingSounds(), (std::vector<std::string>{"LevelComplete", "Confetti"}));
    EXPECT_TRUE(handler.isCallPending("ActiveLevelComplete"));
    // Both events report level 1 even though the first win has stored index 1: the reported number
    // belongs to the loaded level, not to the store.
    EXPECT_EQ(scene.levelEvents(), (Events{{"level_complete", 1}, {"level_complete", 1}}));
    EXPECT_EQ(engine::prefs().getInt("LevelCount"), 1);
}

TEST(GameHandlerLoss, ShowsTheLossAndStoresNothing) {
    RaceScene scene({}, false);
    engine::prefs().setInt("LevelCount", 2);
    engine::prefs().setInt("ReplayCount", 1);
    scene.load();
    GameHandler& handler = scene.handler();
    handler.OnStart();
    scene.frames(1);
    handler.OnGameOver();

    EXPECT_TRUE(handler.GameOver);
    EXPECT_FALSE(handler.LevelCompleted);
    EXPECT_EQ(scene.playingSounds(), std::vector<std::string>{"LevelFail"});
    EXPECT_FALSE(scene.object("ControlPanel").activeSelf());
    // A loss opens the panel at once, whereas a win leaves it closed and schedules a call; hence
    // no pending call is expected here.
    EXPECT_TRUE(scene.object("StatePanel").activeSelf());
    EXPECT_FALSE(scene.object("ConfettiFire").activeSelf());
    EXPECT_EQ(label(handler.StateText), "YOU LOSE !");
    EXPECT_EQ(handler.OverlayColor->color(), handler.LoseColor);
    EXPECT_FALSE(handler.isCallPending("ActiveLevelComplete"));
    EXPECT_EQ(scene.levelEvents(), (Events{{"level_start", 13}, {"level_fail", 13}}));

    EXPECT_EQ(engine::prefs().getInt("LevelCount"), 2);
    EXPECT_EQ(engine::prefs().getInt("ReplayCount"), 1);
    EXPECT_FALSE(engine::prefs().hasKey("LastLevelStatus"));

    // A win after the loss in the same scene is not counted either.
    handler.OnLevelCompleted();
    EXPECT_EQ(engine::prefs().getInt("LevelCount"), 2);
    EXPECT_FALSE(engine::prefs().hasKey("LastLevelStatus"));

    handler.Restart();
    // 1 * 10 + 2 + 1 = 13, the same level as before, because the loss left both the index and the
    // replay count alone.
    EXPECT_EQ(label(scene.handler().LevelCountText), "13");
    EXPECT_FALSE(scene.handler().GameOver);
}

TEST(GameHandlerStart, StartsThePlayerSwapsThePanelsAndReportsTheStart) {
    RaceScene scene({.defaultMode = Mode::Skateboard});
    scene.frames(3);
    PlayerController& player = scene.player();
    EXPECT_FALSE(player.MoveStart);
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 10); // the initial speed until the start tap

    // Goes through the lookup by method name instead of a direct C++ call, so renaming OnStart
    // without its registered name would fail here.
    ASSERT_TRUE(scene.handler().call("OnStart")); // as the start control does
    EXPECT_TRUE(scene.handler().StartGame);
    EXPECT_TRUE(player.MoveStart);
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 20); // the skateboard's tuning speed
    EXPECT_FALSE(scene.object("MainPanel").activeSelf());
    EXPECT_TRUE(scene.object("ControlPanel").activeSelf());
    EXPECT_EQ(scene.levelEvents(), (Events{{"level_start", 1}}));
}

TEST(GameHandlerStart, OperationsCalledByNameAreListedAndUnknownNamesAreLogged) {
    RaceScene scene;
    engine::LogCapture capture;
    for (const char* name : {"UpdateLevel", "OnStart", "OnGameOver", "OnLevelCompleted",
                             "ActiveLevelComplete", "ExplosionEffects", "Restart"}) {
        EXPECT_NE(scene.handler().componentClass().findMethod(name), nullptr) << name;
    }
    // The argument is passed through to the operation: the event carries 7, although the loaded
    // level is not the seventh.
    EXPECT_TRUE(scene.handler().call("LevelStartEvent", 7));
    EXPECT_EQ(scene.levelEvents(), (Events{{"level_start", 7}}));
    // An unknown name is reported by the false result and an error naming it, and the caller
    // carries on.
    EXPECT_FALSE(scene.handler().call("Win"));
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "Win"));
}

TEST(GameHandlerSetUp, MissingSceneReferencesAreLoggedAndTheRestOfTheFlowRuns) {
    RaceScene scene;
    GameHandler& handler = scene.handler();
    // Clears two references the win sequence uses, to show that each is logged by name and
    // skipped, while the win is still counted and its event sent.
    handler.StateText.reset();
    handler.ConfettiFire.reset();
    engine::LogCapture capture;
    handler.OnLevelCompleted();
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "StateText"));
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "ConfettiFire"));
    EXPECT_EQ(engine::prefs().getInt("LevelCount"), 1);
    EXPECT_EQ(scene.levelEvents(), (Events{{"level_complete", 1}}));
}
