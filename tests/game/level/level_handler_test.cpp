/*
 * Exercises the mode-button panel and the tutorial zones by building a RaceScene, calling the game
 * code directly and reading the outcome back as button state, time scale, fixed step, caption and
 * running mode. Panel tests mostly compare the five buttons at once through one short text. Zone
 * tests deliver the trigger call by hand with a chosen collider, so they need no real collision. A
 * scene empties the preference store when it is constructed, so a stored level has to be written
 * after that and before the scene loads.
 */
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "game/level/tutorial_handle.h"
#include "tests/game/level/race_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The order here fixes each button's place in the text from buttons(): in "s sp - s -" the second
// entry is Swimming and the fourth is Crawling.
const Mode kButtonModes[] = {Mode::Skateboard, Mode::Swimming, Mode::WallClimbing, Mode::Crawling,
                             Mode::HurdleJump};

// Which buttons are shown, pressable and selected, as one string per button: "s" shown,
// "p" pressable, "*" selected, "-" none of these.
std::string buttons(RaceScene& scene) {
    std::string states;
    for (Mode mode : kButtonModes) {
        std::string one;
        if (scene.button(mode).sceneObject().activeSelf()) {
            one += 's';
        }
        // Pressable is read separately from shown, so a button that is not offered can still carry
        // "p". In "sp sp p p p" the last three buttons are hidden yet interactable.
        if (scene.button(mode).interactable()) {
            one += 'p';
        }
        if (scene.buttonController(mode).getBool("IsSelected")) {
            one += '*';
        }
        // The dash keeps a place for a button with no state, so the text always has five entries
        // and a mismatch points to one button.
        states += (one.empty() ? "-" : one) + " ";
    }
    // Drops the space after the last entry; the mode list is never empty, so there is always one
    // to drop.
    states.pop_back();
    return states;
}

TutorialHandle& zone(RaceScene& scene, Mode mode) {
    // Away from the course, so that only the test's own calls reach it.
    engine::SceneObject& object = scene.engine.createObject("Tutorial zone");
    object.transform().setPosition({0, 0, -50});
    object.addComponent<engine::Collider>(engine::ColliderSettings{.size = {20, 4, 1}, .isTrigger = true});
    auto& handle = object.addComponent<TutorialHandle>();
    handle.TutorialMode = mode;
    return handle;
}

// Calls the handler directly, which works even while the game is stopped and no physics step runs.
// The racer must have a collider, as every runner built by RaceScene does.
void enter(TutorialHandle& handle, PlayerController& racer) {
    handle.onTriggerEnter(*racer.getComponent<engine::Collider>());
}

} // namespace

TEST(LevelHandlerPanel, ShowsTheOfferedButtonsAndColoursTheLevel) {
    // Loading is held back with false so that the stored level is in place when the panel starts.
    RaceScene scene({.offered = {Mode::Skateboard, Mode::Swimming}}, false);
    engine::prefs().setInt("LevelCount", 3);
    scene.load();
    LevelHandler& panel = scene.panel();
    for (Mode mode : kButtonModes) {
        const bool offered = mode == Mode::Skateboard || mode == Mode::Swimming;
        EXPECT_EQ(scene.button(mode).sceneObject().activeSelf(), offered) << static_cast<int>(mode);
    }
    // Level 3 is built with render colour (0.3, 0.5, 0.5) and fog colour (0.5, 0.3, 0.5), so using
    // another level's entry or swapping the two would fail here.
    EXPECT_EQ(panel.MainCamera->backgroundColor, panel.Level[3].RenderColor);
    EXPECT_EQ(panel.FogImages->color(), panel.Level[3].FogColor);

    // A level outside the table is refused with an error and offers the Normal mode.
    engine::LogCapture capture;
    // The default setup has ten levels with indices 0 to 9, which makes 10 the first index past
    // the end.
    EXPECT_EQ(panel.ActiveButton(10), Mode::Normal);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "level 10"));
}

TEST(LevelHandlerPanel, ButtonsArePressableByModeAndByWhetherGameTimeRuns) {
    struct Case {
        const char* name;
        Mode current;
        float timeScale;
        Mode suggested; // Normal: none
        std::string expected;
    };
    // While time runs, every button except the current mode's is pressable. While it is stopped,
    // only a suggested button is, and not even that one if its mode is already current. Skateboard
    // with Crawling suggested at time 0 gives "s* s - p -": Crawling is pressable although the
    // level does not offer it and it stays hidden.
    const Case cases[] = {
        {"time runs, normal mode", Mode::Normal, 1, Mode::Normal, "sp sp p p p"},
        {"time runs, swimming", Mode::Swimming, 1, Mode::Normal, "sp s* p p p"},
        {"slow time still runs", Mode::Skateboard, 0.5f, Mode::Normal, "s* sp p p p"},
        {"stopped, crawling suggested", Mode::Skateboard, 0, Mode::Crawling, "s* s - p -"},
        {"stopped, nothing suggested", Mode::Normal, 0, Mode::Normal, "s s - - -"},
        {"stopped, the current mode suggested", Mode::Swimming, 0, Mode::Swimming, "s s* - - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene;
        if (c.suggested != Mode::Normal) {
            // Sets the flag straight on the button's controller, in place of a tutorial zone that
            // would raise it.
            scene.buttonController(c.suggested).setBool("IsSuggested", true);
        }
        // Only the two cases whose current mode is Swimming expect this flag to remain; in the
        // other four CheckButton has to clear it.
        scene.buttonController(Mode::Swimming).setBool("IsSelected", true); // stale selection
        scene.engine.setTimeScale(c.timeScale);
        scene.panel().CheckButton(c.current);
        EXPECT_EQ(buttons(scene), c.expected);
    }
}

TEST(LevelHandlerPanel, TheDefaultModesButtonShowsAsSelectedBeforeTheStart) {
    RaceScene scene({.defaultMode = Mode::Swimming});
    // OnStart is not called, so the selection can only come from the level's default mode.
    scene.frames(2);
    EXPECT_FALSE(scene.handler().StartGame);
    EXPECT_EQ(buttons(scene), "sp s* p p p");
}

TEST(TutorialZone, StopsTheGameUntilTheSuggestedButtonIsPressed) {
    RaceScene scene({.offered = {Mode::Skateboard, Mode::Swimming, Mode::Crawling}});
    TutorialHandle& handle = zone(scene, Mode::Swimming);
    scene.handler().OnStart();
    scene.frames(2);
    enter(handle, scene.player());

    EXPECT_TRUE(handle.IsTrigger);
    EXPECT_EQ(scene.engine.time().timeScale, 0);
    // The fixed step goes to zero together with the time scale, so both have to be restored when
    // play resumes.
    EXPECT_EQ(scene.engine.time().fixedStep, 0);
    EXPECT_TRUE(scene.pointer(Mode::Swimming).activeSelf());
    EXPECT_TRUE(scene.object("TutorialText").activeSelf());
    EXPECT_TRUE(scene.buttonController(Mode::Swimming).getBool("IsSuggested"));

    const float z = scene.player().transform().position().z;
    // Thirty frames are half a second of real time: frames go on while physics and the racers do
    // not.
    scene.frames(30);
    EXPECT_EQ(scene.engine.time().physicsStepsThisFrame, 0);
    EXPECT_FLOAT_EQ(scene.player().transform().position().z, z); // racers stand still
    // The three offered buttons stay shown, but only the suggested one accepts a press.
    EXPECT_EQ(buttons(scene), "s sp - s -");

    // Unsuggested buttons ignore the press.
    EXPECT_FALSE(scene.button(Mode::Skateboard).click());
    EXPECT_EQ(scene.player().CurrentMode, Mode::Normal);

    // The scene builds its buttons without click bindings, so the test wires this one itself;
    // argument 2 selects Swimming.
    scene.button(Mode::Swimming).addClickBinding(scene.player(), "SetPlayer", 2);
    EXPECT_TRUE(scene.button(Mode::Swimming).click());
    EXPECT_EQ(scene.player().CurrentMode, Mode::Swimming);
    EXPECT_EQ(scene.engine.time().timeScale, 1);
    EXPECT_FLOAT_EQ(scene.engine.time().fixedStep, 0.02f);
    EXPECT_FALSE(scene.pointer(Mode::Swimming).activeSelf());
    EXPECT_FALSE(scene.object("TutorialText").activeSelf());
    EXPECT_FALSE(scene.buttonController(Mode::Swimming).getBool("IsSuggested"));
    EXPECT_TRUE(scene.buttonController(Mode::Swimming).getBool("IsSelected"));

    // Movement is checked against the position taken during the stop, which shows that the racer
    // really runs again.
    scene.frames(2);
    EXPECT_GT(scene.player().transform().position().z, z);
    EXPECT_EQ(buttons(scene), "sp s* p sp p");

    // The zone is spent.
    scene.player().SetPlayer(0);
    // SetPlayer(0) has taken the player out of Swimming, so a matching mode cannot be why time
    // keeps running; only the spent zone explains it.
    enter(handle, scene.player());
    EXPECT_EQ(scene.engine.time().timeScale, 1);
}

TEST(TutorialZone, WhoEntersInWhichModeDecidesWhetherItStopsTheGame) {
    struct Case {
        const char* name;
        SelectPlayer racer;
        Mode racerMode;
        bool stopsTheGame;
        bool spent;
    };
    // The player always uses the zone up, whichever mode he is in. A computer runner uses it up
    // only in the zone's own mode and never stops the game, so one passing in another mode leaves
    // the tutorial for the player.
    const Case cases[] = {
        {"player in another mode", SelectPlayer::Player, Mode::Normal, true, true},
        {"player in the zone's mode", SelectPlayer::Player, Mode::Swimming, false, true},
        {"computer runner in another mode", SelectPlayer::AI, Mode::Skateboard, false, false},
        {"computer runner in the zone's mode", SelectPlayer::AI, Mode::Swimming, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1});
        TutorialHandle& handle = zone(scene, Mode::Swimming);
        scene.frames(1);
        PlayerController& racer = c.racer == SelectPlayer::Player ? scene.player() : scene.ai(0);
        // The mode is written directly because SetPlayer would also touch the time scale and the
        // caption that are checked below.
        racer.CurrentMode = c.racerMode;
        enter(handle, racer);
        EXPECT_EQ(scene.engine.time().timeScale == 0, c.stopsTheGame);
        EXPECT_EQ(scene.object("TutorialText").activeSelf(), c.stopsTheGame);
        EXPECT_EQ(handle.IsTrigger, c.spent);
        // This matters most for the computer runner: the player has not been put into Swimming
        // there, so an unspent zone would stop the game for him.
        if (c.spent && !c.stopsTheGame) {
            // A spent zone shows no tutorial to the player later.
            enter(handle, scene.player());
            EXPECT_EQ(scene.engine.time().timeScale, 1);
        }
    }
}

TEST(TutorialZone, AModeChangeWithoutATutorialStillLetsTimeRunAndHidesTheCaption) {
    RaceScene scene;
    scene.frames(1);
    scene.object("TutorialText").setActive(true);
    scene.engine.setTimeScale(0.25f);
    // 0.005 is the usual 0.02 step scaled by the same quarter as the time scale; the mode change
    // must bring back both.
    scene.engine.setFixedStep(0.005f);
    scene.player().SetPlayer(1);
    EXPECT_EQ(scene.engine.time().timeScale, 1);
    EXPECT_FLOAT_EQ(scene.engine.time().fixedStep, 0.02f);
    EXPECT_FALSE(scene.object("TutorialText").activeSelf());
    EXPECT_TRUE(scene.buttonController(Mode::Skateboard).getBool("IsSelected"));
}

TEST(TutorialZone, BodiesWithoutARacerAreIgnored) {
    RaceScene scene;
    TutorialHandle& handle = zone(scene, Mode::Swimming);
    engine::SceneObject& crate = scene.engine.createObject("Crate");
    auto& collider = crate.addComponent<engine::Collider>();
    handle.onTriggerEnter(collider);
    // The crate must not use the zone up either, or a racer arriving later would get no tutorial.
    EXPECT_FALSE(handle.IsTrigger);
    EXPECT_EQ(scene.engine.time().timeScale, 1);
}
