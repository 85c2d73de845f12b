// Playing the level scene through its UI: the start control, a tutorial pause, a whole race and
// the restart that follows it.

#include "tests/content/scene/scene_fixture.h"

#include "content/course/course_layout.h"
#include "content/level/level_data.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/store/key_value_store.h"
#include "game/analytics/event_analytics.h"
#include "game/camera/camera_follow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Events = std::vector<std::pair<std::string, int>>;

int count(const Events& events, const std::string& name) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.first == name; }));
}

TEST(LevelRace, StartControlThroughTheEventSystemStartsTheRace) {
    LevelScene scene(0);
    scene.frames(3);
    GameHandler& handler = scene.handler();
    const float startZ = scene.player().transform().position().z;
    scene.frames(30);
    EXPECT_FALSE(handler.StartGame);
    EXPECT_NEAR(scene.player().transform().position().z, startZ, 1e-3); // nobody runs before the start

    scene.press("Space");
    EXPECT_TRUE(handler.StartGame);
    EXPECT_TRUE(scene.player().MoveStart);
    EXPECT_FALSE(handler.MainPanel->activeSelf());
    EXPECT_TRUE(handler.ControlPanel->activeSelf());
    EXPECT_EQ(scene.events(), (Events{{"game_started", -1}, {"level_start", 1}}));

    scene.frames(60);
    for (PlayerController* racer : scene.racers()) {
        EXPECT_GT(racer->transform().position().z, startZ + 5) << racer->name();
    }
}

TEST(LevelRace, TutorialStopsTimeUntilTheSuggestedButtonIsPressed) {
    LevelScene scene(0); // level 1 teaches swimming before its water
    scene.frames(2);
    scene.press("Return");
    ASSERT_TRUE(scene.runUntil([&] { return scene.engine.time().timeScale == 0; }, 30));
    EXPECT_EQ(scene.suggestedMode(), static_cast<int>(Mode::Swimming));
    EXPECT_TRUE(scene.panel().TutorialText->activeSelf());

    // Time stands: the racers stay where they are, and an unsuggested button cannot be pressed.
    // Level 1 shows the swimming and the climbing button, which take the keys 1 and 2.
    ASSERT_EQ(scene.keyOf(Mode::Swimming), "1");
    ASSERT_EQ(scene.keyOf(Mode::WallClimbing), "2");
    const float z = scene.player().transform().position().z;
    scene.frames(30);
    scene.press("2");
    EXPECT_EQ(scene.engine.time().timeScale, 0);
    EXPECT_EQ(scene.player().CurrentMode, Mode::Normal);
    EXPECT_NEAR(scene.player().transform().position().z, z, 1e-3);

    scene.press("1");
    EXPECT_EQ(scene.engine.time().timeScale, 1);
    EXPECT_EQ(scene.player().CurrentMode, Mode::Swimming);
    EXPECT_FALSE(scene.panel().TutorialText->activeSelf());
    EXPECT_EQ(scene.suggestedMode(), 0);
    scene.frames(30);
    EXPECT_GT(scene.player().transform().position().z, z);
}

// Plays level 1 to the end, answering every tutorial, and returns whether the race was decided.
bool playToTheFinish(LevelScene& scene) {
    scene.press("Space");
    for (int step = 0; step < 200; ++step) {
        const bool stopped = scene.runUntil(
            [&] { return scene.player().IsLevelCompleted || scene.engine.time().timeScale == 0; }, 30);
        if (!stopped) {
            return false;
        }
        if (scene.player().IsLevelCompleted) {
            return true;
        }
        const int suggested = scene.suggestedMode();
        if (suggested == 0) {
            return false;
        }
        scene.press(scene.keyOf(static_cast<Mode>(suggested)));
    }
    return false;
}

TEST(LevelRace, WholeRaceOfLevelOneEndsAsTheLevelFlowSays) {
    engine::LogCapture log;
    LevelScene scene;
    scene.frames(2);
    ASSERT_TRUE(playToTheFinish(scene));
    GameHandler& handler = scene.handler();
    // The player's runner got there by running the course, through its water and over its wall.
    const auto level = content::loadLevels(testAssets() + "/levels.json").value->front();
    EXPECT_GE(scene.player().transform().position().z, content::layoutCourse(level).value->finishZ - 0.5f);
    EXPECT_GT(scene.engine.time().gameTime, 15.0);
    const auto& store = engine::prefs();
    const Events events = scene.events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], (std::pair<std::string, int>{"game_started", -1}));
    EXPECT_EQ(events[1], (std::pair<std::string, int>{"level_start", 1}));
    if (handler.LevelCompleted) {
        EXPECT_FALSE(handler.GameOver);
        EXPECT_EQ(events.back(), (std::pair<std::string, int>{"level_complete", 1}));
        EXPECT_EQ(store.getInt("LevelCount"), 1);
        EXPECT_EQ(store.getInt("LastLevelStatus"), 1);
        EXPECT_EQ(handler.StateText->text(), "YOU WON !");
        EXPECT_TRUE(handler.ConfettiFire->activeSelf());
        EXPECT_FALSE(handler.StatePanel->activeSelf());
    } else {
        ASSERT_TRUE(handler.GameOver);
        EXPECT_EQ(events.back(), (std::pair<std::string, int>{"level_fail", 1}));
        EXPECT_EQ(store.getInt("LevelCount"), 0);
        EXPECT_EQ(store.getInt("LastLevelStatus"), 0);
        EXPECT_EQ(handler.StateText->text(), "YOU LOSE !");
        EXPECT_TRUE(handler.StatePanel->activeSelf());
    }
    EXPECT_FALSE(handler.ControlPanel->activeSelf());
    EXPECT_EQ(store.getInt("ReplayCount"), 0);
    EXPECT_EQ(count(events, "level_complete") + count(events, "level_fail"), 1);

    // The other racers finish too; a later arrival changes nothing of the outcome.
    const bool won = handler.LevelCompleted;
    ASSERT_TRUE(scene.runUntil(
        [&] {
            const auto racers = scene.racers();
            return std::all_of(racers.begin(), racers.end(), [](auto* r) { return r->IsLevelCompleted; });
        },
        30));
    EXPECT_EQ(handler.LevelCompleted, won);
    EXPECT_EQ(count(scene.events(), "level_complete") + count(scene.events(), "level_fail"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    for (const auto& line : log.lines()) {
        // The tests run without an attribution token, which only warns. The water and wall
        // volumes report, once each, the racer operations that their sections do not have yet.
        const bool expected = line.text.starts_with("AttributionAnalytics:") ||
                              line.text.find("PlayerController has no operation") != std::string::npos;
        if (line.level != engine::LogLevel::Info && !expected) {
            ADD_FAILURE() << line.text;
        }
    }
}

TEST(LevelRace, RestartRebuildsTheSceneAndKeepsTheAnalytics) {
    LevelScene scene;
    scene.frames(2);
    EventAnalytics* analytics = EventAnalytics::instance.tryGet();
    ASSERT_NE(analytics, nullptr);
    engine::Ref<GameHandler> first(&scene.handler());
    ASSERT_TRUE(playToTheFinish(scene));
    const bool won = scene.handler().LevelCompleted;
    scene.frames(120); // past the results call

    scene.handler().Restart();
    scene.frames(2);
    EXPECT_FALSE(first);
    GameHandler& again = scene.handler();
    EXPECT_FALSE(again.StartGame);
    EXPECT_TRUE(again.MainPanel->activeSelf());
    EXPECT_EQ(again.LevelNo, won ? 2 : 1);
    EXPECT_TRUE(again.Levels[won ? 1 : 0]->activeSelf());
    EXPECT_EQ(scene.racers().size(), 5u);

    // The first analytics component lives on; the reloaded copy removed itself.
    EXPECT_EQ(EventAnalytics::instance.tryGet(), analytics);
    EXPECT_EQ(scene.engine.each<EventAnalytics>().size(), 1u);
    EXPECT_EQ(scene.recorder->initialisations, 1);

    scene.press("Space");
    const Events events = scene.events();
    EXPECT_EQ(count(events, "game_started"), 1);
    EXPECT_EQ(events.back(), (std::pair<std::string, int>{"level_start", won ? 2 : 1}));
}

} // namespace

namespace {

bool heldAtAWall(const PlayerController& racer) {
    return racer.IsClimbing && racer.CurrentMode != Mode::WallClimbing;
}

// As playToTheFinish, calling `check` at every frame, and climbing where a wall holds the runner.
template <typename Check> bool playToTheFinishChecking(LevelScene& scene, Check check) {
    scene.press("Space");
    for (int step = 0; step < 400; ++step) {
        const bool stopped = scene.runUntil(
            [&] {
                check();
                return scene.player().IsLevelCompleted || scene.engine.time().timeScale == 0 ||
                       heldAtAWall(scene.player());
            },
            60);
        if (!stopped) {
            return false;
        }
        if (scene.player().IsLevelCompleted) {
            return true;
        }
        if (heldAtAWall(scene.player())) {
            scene.press("3"); // climb: nothing else gets a runner over a wall
            continue;
        }
        const int suggested = scene.suggestedMode();
        if (suggested == 0) {
            return false;
        }
        scene.press(std::to_string(suggested));
    }
    return false;
}

} // namespace

// Level 3 has a skateboard ramp, water and a wall: at no frame is the camera inside any of the
// course's geometry, and it sees over the wall without having to come in on the runner.
TEST(LevelRace, TheCameraNeverEntersTheCoursesGeometry) {
    LevelScene scene(2);
    scene.frames(2);
    auto* follow = scene.engine.first<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_NE(follow->obstacleLayers & engine::layerBit(0), 0u);
    const float near = scene.engine.first<engine::Camera>()->nearPlane;
    int pulledIn = 0;
    int frames = 0;
    ASSERT_TRUE(playToTheFinishChecking(scene, [&] {
        const engine::Vec3 at = follow->transform().position();
        const auto inside = engine::overlapSphere(
            scene.engine, {.center = at, .radius = near, .layers = follow->obstacleLayers});
        if (!inside.empty()) {
            ADD_FAILURE() << "the camera at " << engine::toString(at) << " is inside "
                          << inside.front()->name() << " at game time " << scene.engine.time().gameTime;
        }
        pulledIn += follow->pulledIn();
        ++frames;
    }));
    EXPECT_GT(frames, 600);
    EXPECT_EQ(pulledIn, 0);
}

// Runners that start together do not stride in step: each racer's run loop is at its own place
// in its cycle, before the start and once they all run.
TEST(LevelRace, RunnersDoNotStrideInStep) {
    LevelScene scene(0);
    auto phases = [&] {
        std::vector<double> found;
        for (PlayerController* racer : scene.racers()) {
            const engine::AnimationController* running = racer->Animators.at(0).tryGet();
            found.push_back(
                running ? running->currentStateCycles() - std::floor(running->currentStateCycles()) : -1);
        }
        return found;
    };
    auto expectApart = [](const std::vector<double>& found, const char* when) {
        ASSERT_EQ(found.size(), 5u);
        for (size_t a = 0; a < found.size(); ++a) {
            for (size_t b = a + 1; b < found.size(); ++b) {
                const double apart = std::abs(found[a] - found[b]);
                EXPECT_GT(std::min(apart, 1 - apart), 0.05) << when << ": racers " << a << " and " << b;
            }
        }
    };
    scene.frames(10);
    expectApart(phases(), "idle");
    scene.press("Space");
    scene.frames(90);
    for (PlayerController* racer : scene.racers()) {
        ASSERT_EQ(racer->Animators.at(0)->currentStateName(), "Run") << racer->name();
    }
    expectApart(phases(), "running");
}
