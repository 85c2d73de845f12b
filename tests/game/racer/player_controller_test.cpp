/*
 * Runs racers in a small race scene and checks which mode requests are accepted, how speed and
 * throttle develop, where the runner moves and which model is shown. Where a test needs the racers
 * set up before it touches them, it first runs one frame; it then sets flags or calls the racer,
 * steps more frames and reads the result. Tests over many cases build a new scene for each, so no
 * mode, time scale or sound carries over. Movement depends on two gates, the handler's StartGame
 * and the racer's own MoveStart, which some tests set by hand to reach one situation directly.
 */
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/services/camera_shake.h"
#include "game/rig/active_rd.h"
#include "tests/game/level/race_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reaches the timed speed change, which only the racer's own section actions start.
class SpeedProbe : public engine::ComponentOf<SpeedProbe, PlayerController> {
  public:
    using PlayerController::SetSpeed;
};

// The scene's own frame length, so that expected distances use the same step as the simulation.
constexpr float kDt = RaceScene::kFrame;

// Puts a ragdoll on the first model and links it to the racer. The given state lasts only until
// the ragdoll's start, which makes it animated; a test that runs a frame in between must set the
// state again.
void giveRagdoll(PlayerController& racer, ActiveState state) {
    auto& rd = racer.Characters.front()->addComponent<ActiveRD>();
    rd.State = state;
    racer.RD = rd;
}

// One request and its expected outcome. The mode and the acceptance are separate because a request
// can be accepted and play its effects while CurrentMode stays as it was, as with 6, 7 and -1.
struct ModeCase {
    const char* name;
    SelectPlayer type;
    int request;
    // Empty means that the racer gets no ragdoll at all, which must not block a request.
    std::optional<ActiveState> ragdoll;
    bool resetCharacter;
    Mode expectMode;
    bool accepted; // particle, tutorial close (player), cleared flags
};

} // namespace

TEST(PlayerControllerModeChange, RefusalsHaveNoEffectAndAcceptedRequestsPlayTheirEffects) {
    const ModeCase cases[] = {
        {"player to swimming", SelectPlayer::Player, 2, {}, false, Mode::Swimming, true},
        {"player to the current mode", SelectPlayer::Player, 0, {}, false, Mode::Normal, false},
        {"player while the ragdoll has control", SelectPlayer::Player, 3, ActiveState::IsActivated, false,
         Mode::Normal, false},
        {"player while animated", SelectPlayer::Player, 3, ActiveState::IsAnimated, false, Mode::WallClimbing,
         true},
        {"player while blending back", SelectPlayer::Player, 5, ActiveState::BlendToAnimation, false,
         Mode::HurdleJump, true},
        {"player during a reset", SelectPlayer::Player, 3, {}, true, Mode::Normal, false},
        {"player to high jump keeps the mode", SelectPlayer::Player, 6, {}, false, Mode::Normal, true},
        {"player to sack race keeps the mode", SelectPlayer::Player, 7, {}, false, Mode::Normal, true},
        {"computer runner to crawling", SelectPlayer::AI, 4, {}, false, Mode::Crawling, true},
        {"computer runner to a negative mode", SelectPlayer::AI, -1, {}, false, Mode::Normal, true},
        {"computer runner to the current mode", SelectPlayer::AI, 0, {}, false, Mode::Normal, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1});
        scene.frames(1);
        PlayerController& racer = c.type == SelectPlayer::Player ? scene.player() : scene.ai(0);
        if (c.ragdoll) {
            giveRagdoll(racer, *c.ragdoll);
        }
        // From here to the tutorial text, everything an accepted request would change is first set
        // to the opposite value, so a refusal shows as state left alone.
        racer.ResetCharacter = c.resetCharacter;
        racer.ClimbClear = true;
        racer.SetBool("IsSketing", true);
        scene.engine.setTimeScale(0.5f);
        scene.object("TutorialText").setActive(true);
        // Capturing starts after the set-up, so only lines logged by the request itself count.
        engine::LogCapture capture;

        racer.SetPlayer(c.request);

        const bool player = c.type == SelectPlayer::Player;
        EXPECT_EQ(racer.CurrentMode, c.expectMode);
        EXPECT_EQ(racer.CharacterParticle->isPlaying(), c.accepted);
        EXPECT_EQ(racer.ClimbClear, !c.accepted);
        // The last controller is not the one on show, so this also proves that the flag is cleared
        // on hidden models.
        EXPECT_EQ(racer.Animators.back()->getBool("IsSketing"), !c.accepted);
        // Only the player's runner closes the tutorial, plays the sound, the haptic and the shake.
        const bool effects = c.accepted && player;
        // The player's accepted request sets the time scale from 0.5 back to 1; a refusal or a
        // computer runner leaves it at 0.5.
        EXPECT_EQ(scene.engine.time().timeScale == 1, effects);
        EXPECT_EQ(scene.object("TutorialText").activeSelf(), !effects);
        EXPECT_EQ(scene.playing("Blast"), effects);
        EXPECT_EQ(scene.haptics(), effects ? std::vector<engine::HapticKind>{engine::HapticKind::Selection}
                                           : std::vector<engine::HapticKind>{});
        EXPECT_EQ(scene.shake().activeShakeCount(), effects ? 1 : 0);
        // A refusal is normal play, not an error, so it must log nothing.
        if (!c.accepted) {
            EXPECT_TRUE(capture.lines().empty());
        }
    }
}

TEST(PlayerControllerModeChange, SkateboardSetsIsSketingOnlyOnTheControllerShownAtTheRequest) {
    RaceScene scene;
    scene.frames(1);
    PlayerController& racer = scene.player();
    ASSERT_EQ(racer.m_Animator, racer.Animators[0]);

    racer.SetPlayer(1);
    // SetPlayer changes the mode at once but the model only at the next frame, so m_Animator is
    // still the running model's controller when the flag is set.
    for (size_t k = 0; k < racer.Animators.size(); ++k) {
        EXPECT_EQ(racer.Animators[k]->getBool("IsSketing"), k == 0) << k;
    }
    // The skateboard model appears at the next frame and takes over as the shown controller.
    EXPECT_TRUE(racer.Characters[0]->activeSelf());
    EXPECT_FALSE(racer.Characters[1]->activeSelf());
    scene.frames(1);
    EXPECT_FALSE(racer.Characters[0]->activeSelf());
    EXPECT_TRUE(racer.Characters[1]->activeSelf());
    EXPECT_EQ(racer.m_Animator, racer.Animators[1]);

    // The flag sits on controller 0, which is hidden by now, so the next request has to clear it
    // on all controllers and not just the shown one.
    racer.SetPlayer(2);
    for (size_t k = 0; k < racer.Animators.size(); ++k) {
        EXPECT_FALSE(racer.Animators[k]->getBool("IsSketing")) << k;
    }
}

TEST(PlayerControllerModeChange, TheModeButtonsCallTheRequestByName) {
    RaceScene scene;
    scene.frames(1);
    engine::Button& swim = scene.button(Mode::Swimming);
    // The binding finds the method by its text name, so renaming SetPlayer would still compile and
    // fail only when the button is clicked. The argument 2 is the swimming mode.
    swim.addClickBinding(scene.player(), "SetPlayer", 2);
    EXPECT_TRUE(swim.click());
    EXPECT_EQ(scene.player().CurrentMode, Mode::Swimming);
}

TEST(PlayerControllerSpeed, TimedSpeedChangesCountRealTimeAndTheLastToEndWins) {
    RaceScene scene;
    auto& probe = scene.engine.createObject("Probe").addComponent<SpeedProbe>();
    scene.frames(1);
    scene.engine.setTimeScale(0); // a tutorial stops game time; the waits go on
    const double gameTime = scene.engine.time().gameTime;

    // Two changes overlap and neither cancels the other: the one started second ends first.
    probe.startRoutine(probe.SetSpeed(28, 2.0f));
    probe.startRoutine(probe.SetSpeed(5, 0.5f));
    struct Step {
        float until; // real seconds since the start of both
        float speed;
    };
    // The speed is 10 until 0.5 s, then 5, then 28 from 2 s on, although the change to 28 was
    // started first. The samples stay at least 0.1 s away from each change, so the frame on which
    // a wait ends does not matter.
    const Step steps[] = {{0.4f, 10}, {0.6f, 5}, {1.9f, 5}, {2.1f, 28}, {3.0f, 28}};
    float elapsed = 0;
    for (const Step& step : steps) {
        // run takes a duration, so each step covers only the time since the previous sample, such
        // as 1.3 s from 0.6 to 1.9.
        scene.run(step.until - elapsed);
        elapsed = step.until;
        EXPECT_FLOAT_EQ(probe.ForwardSpeed, step.speed) << "at " << step.until << " s";
    }
    // An exact comparison is right here, because at time scale 0 no frame adds game time.
    EXPECT_EQ(scene.engine.time().gameTime, gameTime);
}

TEST(PlayerControllerSpeed, ComputerRunnersTakeTheirModesSpeedAtOnceThePlayerAtTheStart) {
    RaceScene scene({.defaultMode = Mode::Swimming, .computerRunners = 1});
    scene.frames(1);
    // The computer runner already has the swimming speed after its first frame; the player keeps
    // 10 until OnStart loads the tuning.
    EXPECT_FLOAT_EQ(scene.ai(0).ForwardSpeed, 28);
    EXPECT_FLOAT_EQ(scene.player().ForwardSpeed, 10);
    scene.handler().OnStart();
    EXPECT_FLOAT_EQ(scene.player().ForwardSpeed, 28);

    // A mode without tuning is an error that keeps the speed.
    engine::LogCapture capture;
    // Leaves entries 0 and 1 only, so the current mode 2 lies just past the end and GetValue has
    // to notice this before it reads.
    scene.player().Values->ClassValues.resize(2);
    scene.player().GetValue();
    EXPECT_FLOAT_EQ(scene.player().ForwardSpeed, 28);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "no tuning for mode 2"));
}

TEST(PlayerControllerMove, TheThrottleEasesTowardsOneAndDrivesTheRunnerForward) {
    for (int frames : {1, 10, 60}) {
        SCOPED_TRACE(frames);
        RaceScene scene;
        scene.frames(1);
        scene.handler().OnStart();
        float throttle = 0;
        float z = 0;
        for (int n = 0; n < frames; ++n) {
            // The same step as the racer's: each frame closes a fraction 2.5 * kDt of the gap to
            // 1. The throttle is updated before the distance, so the runner already moves a little
            // in its first frame.
            throttle += (1 - throttle) * 2.5f * kDt;
            z += kDt * 10 * throttle;
        }
        scene.frames(frames);
        // The closed form of the loop: after n frames the remaining gap is (1 - 2.5 * kDt) to the
        // power n. It checks the throttle independently of the loop's own rounding.
        EXPECT_NEAR(scene.player().VerticleInput, 1 - std::pow(1 - 2.5f * kDt, static_cast<float>(frames)),
                    1e-5f);
        EXPECT_NEAR(scene.player().VerticleInput, throttle, 1e-5f);
        EXPECT_NEAR(scene.player().transform().position().z, z, 1e-4f);
        EXPECT_FLOAT_EQ(scene.player().transform().position().x, 0);
    }
    RaceScene scene;
    scene.handler().OnStart();
    scene.run(1.0f);
    // With ever shorter frames the value after one second would approach 1 - e^-2.5, about 0.918;
    // real frames land slightly higher, within the tolerance.
    EXPECT_NEAR(scene.player().VerticleInput, 0.92f, 0.005f);
}

TEST(PlayerControllerMove, NobodyMovesBeforeTheStartAndComputerRunnersStartWithTheRace) {
    RaceScene scene({.computerRunners = 1});
    scene.run(1.0f);
    EXPECT_FLOAT_EQ(scene.player().transform().position().z, 0);
    EXPECT_FLOAT_EQ(scene.ai(0).transform().position().z, 0);
    EXPECT_FLOAT_EQ(scene.ai(0).VerticleInput, 0);

    // Setting the flag directly skips OnStart, which is what starts the player. The computer
    // runner watches the flag and sets its own MoveStart.
    scene.handler().StartGame = true; // the race runs, but the player's runner was not started
    scene.run(0.5f);
    EXPECT_FLOAT_EQ(scene.player().transform().position().z, 0);
    EXPECT_GT(scene.ai(0).transform().position().z, 0);
    EXPECT_TRUE(scene.ai(0).MoveStart);
    EXPECT_FALSE(scene.player().MoveStart);
}

TEST(PlayerControllerMove, AfterTheFinishTheThrottleDropsToZeroAtOnce) {
    RaceScene scene;
    scene.handler().OnStart();
    scene.run(1.0f);
    PlayerController& racer = scene.player();
    racer.IsLevelCompleted = true;
    // One frame is enough to tell a drop from easing, since the throttle had reached about 0.92 by
    // then.
    scene.frames(1);
    EXPECT_FLOAT_EQ(racer.VerticleInput, 0);
    const float z = racer.transform().position().z;
    scene.run(0.5f);
    // Nothing coasts: half a second later the position is still exactly the same.
    EXPECT_FLOAT_EQ(racer.transform().position().z, z);
}

TEST(PlayerControllerMove, FollowsItsOwnHeadingAndClimbsUpWithGravityOffOnlyInClimbingMode) {
    struct Case {
        const char* name;
        bool climbing;
        Mode mode;
        bool gravity;
        engine::Vec3 direction;
    };
    const Case cases[] = {
        {"running, turned right", false, Mode::Normal, false, {1, 0, 0}},
        {"climbing in climbing mode", true, Mode::WallClimbing, false, {0, 1, 0}},
        {"climbing in normal mode", true, Mode::Normal, true, {0, 1, 0}},
        {"climbing while swimming", true, Mode::Swimming, true, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene;
        scene.frames(1);
        PlayerController& racer = scene.player();
        racer.transform().setEulerAngles({0, 90, 0}); // forward is +x
        // Assigned directly rather than through SetPlayer, so no effects run and combinations such
        // as climbing while swimming can be set up.
        racer.CurrentMode = c.mode;
        racer.IsClimbing = c.climbing;
        racer.MoveStart = true;
        // At full throttle the easing has no gap left to close, so one frame moves the racer by
        // exactly kDt times its speed.
        racer.VerticleInput = 1;
        scene.handler().StartGame = true;
        auto* body = racer.getComponent<engine::RigidBody>();
        scene.frames(1);
        // IsClimbing alone turns the movement upwards, whatever the mode; among the climbing cases
        // gravity is off only when the mode is WallClimbing too.
        EXPECT_EQ(body->useGravity(), c.gravity);
        const engine::Vec3 position = racer.transform().position();
        const float step = kDt * racer.ForwardSpeed;
        EXPECT_NEAR(position.x, c.direction.x * step, 1e-4f);
        EXPECT_NEAR(position.y, c.direction.y * step, 1e-4f);
        EXPECT_NEAR(position.z, 0, 1e-4f);
    }
}

TEST(PlayerControllerMove, WhileTheRagdollHasControlTheRacerDoesNotMove) {
    RaceScene scene;
    scene.frames(1);
    giveRagdoll(scene.player(), ActiveState::IsActivated);
    scene.frames(1); // the ragdoll's start makes it animated: throw it again after that
    scene.player().RD->State = ActiveState::IsActivated;
    scene.handler().OnStart();
    scene.run(0.5f);
    EXPECT_FLOAT_EQ(scene.player().transform().position().z, 0);
    // The throttle keeps easing while the ragdoll holds the racer, to about 0.7 after half a
    // second, so the racer sets off at that pace when control returns.
    EXPECT_GT(scene.player().VerticleInput, 0.5f);
    scene.player().RD->State = ActiveState::IsAnimated;
    scene.frames(1);
    EXPECT_GT(scene.player().transform().position().z, 0);
}

TEST(PlayerControllerFrame, ShowsTheModelOfItsModeAndTurnsItsCanvasToTheCamera) {
    RaceScene scene({.defaultMode = Mode::Swimming, .computerRunners = 1});
    scene.frames(1);
    for (PlayerController* racer : {&scene.player(), &scene.ai(0)}) {
        for (size_t k = 0; k < racer->Characters.size(); ++k) {
            EXPECT_EQ(racer->Characters[k]->activeSelf(), k == 2) << k;
        }
        EXPECT_EQ(racer->m_Animator, racer->Animators[2]);
        engine::Transform& canvas = racer->m_Canvas->transform();
        const engine::Vec3 toCamera =
            (scene.object("Main Camera").transform().position() - canvas.position()).normalized();
        // A dot product above 0.9999 means that the canvas faces the camera to within about 0.8
        // degrees.
        EXPECT_GT(engine::Vec3::dot(canvas.forward(), toCamera), 0.9999f);
    }
}

TEST(PlayerControllerFrame, BroadcastSettersReachEveryModelsController) {
    RaceScene scene;
    scene.frames(1);
    PlayerController& racer = scene.player();
    racer.SetBool("IsDancing", true);
    racer.SetFloat("IsRunning", 0.75f);
    racer.SetTrigger("StartSkating");
    // Called by name, as a binding would do it. The assertion stops the test if the name is not
    // found, before the loop checks root motion.
    ASSERT_TRUE(racer.call("SetRootMotion", true));
    for (const auto& controller : racer.Animators) {
        EXPECT_TRUE(controller->getBool("IsDancing"));
        EXPECT_FLOAT_EQ(controller->getFloat("IsRunning"), 0.75f);
        EXPECT_TRUE(controller->isTriggerSet("StartSkating"));
        EXPECT_TRUE(controller->applyRootMotion());
    }
}

TEST(PlayerControllerFrame, AClonedRacerDrivesItsOwnModelsAndControllers) {
    RaceScene scene({.defaultMode = Mode::Skateboard});
    scene.frames(1);
    // The clone must point at its own models, controllers and tuning. A reference still aimed at
    // the original would let one racer drive the other's models.
    engine::SceneObject& copyObject = scene.engine.clone(scene.object("Player"));
    PlayerController& copy = *copyObject.getComponent<PlayerController>();
    PlayerController& original = scene.player();
    ASSERT_EQ(copy.Characters.size(), original.Characters.size());
    for (size_t k = 0; k < copy.Characters.size(); ++k) {
        // The root of each model tells whose hierarchy it belongs to, which a comparison of names
        // could not.
        EXPECT_EQ(&copy.Characters[k]->root(), &copyObject) << k;
        EXPECT_EQ(&copy.Animators[k]->sceneObject().root(), &copyObject) << k;
    }
    EXPECT_EQ(copy.Values.tryGet(), copyObject.getComponent<Propertise>());
    EXPECT_EQ(copy.CurrentMode, Mode::Skateboard);

    scene.frames(1); // the copy's own first frame
    // The flag is set on the original only. The copy's request then clears its own controllers, so
    // a shared controller would show up as the original losing its flag.
    original.SetBool("IsSketing", true);
    copy.SetPlayer(2);
    EXPECT_TRUE(original.Animators[0]->getBool("IsSketing"));
    EXPECT_FALSE(copy.Animators[0]->getBool("IsSketing"));
    scene.frames(1);
    // After the next frame each racer shows the model of its own mode, the copy swimming and the
    // original still on the skateboard.
    EXPECT_TRUE(copy.Characters[2]->activeSelf());
    EXPECT_TRUE(original.Characters[1]->activeSelf());
}
