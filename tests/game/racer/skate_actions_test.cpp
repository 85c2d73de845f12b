// The skateboard section's racer operations, as the section volumes and the rig call them: the
// fall of a racer in another mode and its recovery, the run's speeds, the landing push, the
// computer runner's one random mode change, and the jump.

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "game/rig/active_rd.h"
#include "game/rig/character_handle.h"
#include "tests/game/level/race_scene.h"
#include "tests/game/racer/section_racer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Vec3;

// Frame length of the scene; the pushes are forces multiplied by it, so the expected velocities
// need the same value.
constexpr float kDt = RaceScene::kFrame;

// Compares by distance, with room for float rounding; it serves for positions and for Euler angles
// in degrees.
bool near(Vec3 a, Vec3 b) {
    return Vec3::distance(a, b) < 1e-4f;
}

// What a skateboard section needs of a racer beyond the level scene: a recovery point, the skid
// effect, and on every model a ragdoll with its handle (which makes the shown one the racer's),
// plus the section's target point for this racer.
struct SkateSetup {
    // Needs a scene that has already run a frame and must not outlive it, since it keeps a
    // reference to the racer and plain pointers to objects the engine created. It ends by running
    // two frames, so time has passed when a test continues.
    SkateSetup(RaceScene& scene, PlayerController& racer) : racer(racer) {
        engine::Engine& e = scene.engine;
        area = &e.createObject(racer.name() + " Target Area");
        area->transform().setPosition(racer.transform().position());
        racer.TargetArea = engine::Ref<engine::Transform>(&area->transform());
        engine::SceneObject& skid = e.createObject("Skid", &racer.sceneObject());
        racer.SkidParticle = skid.addComponent<engine::ParticleSystem>();
        // Starts hidden, so that seeing it active later proves that CheckSkating showed it.
        skid.setActive(false);
        giveModelRagdolls(scene, racer);
        target = &e.createObject("Target");
        // Two units behind the racer, so a move to the target cannot be confused with staying in
        // place.
        target->transform().setPosition(racer.transform().position() + Vec3{0, 0, -2});
        scene.frames(2); // the handles and ragdolls set themselves up
    }

    // Goes through the racer's RD on each call because that reference changes with the shown
    // model; a stored ragdoll would be the wrong one after a switch.
    ActiveState ragdoll() const { return racer.RD->State; }

    PlayerController& racer;
    engine::SceneObject* area = nullptr;
    engine::SceneObject* target = nullptr;
};

} // namespace

// Follows one fall along its timeline: the start queues Fall, the throw queues ResetRagdoll, and
// two seconds later the recovery moves the racer, puts it on the board and refuses mode changes
// for about another second. The times checked lie just before and just after each event.
TEST(SkateFall, ARacerInAnotherModeIsThrownAtOnceAndIsBackOnItsBoardAtItsTargetTwoSecondsLater) {
    RaceScene scene;
    scene.frames(1);
    SkateSetup skate(scene, scene.player());
    PlayerController& racer = scene.player();
    ASSERT_EQ(skate.ragdoll(), ActiveState::IsAnimated);
    ASSERT_TRUE(scene.playing("Theme"));
    const Vec3 where = racer.transform().position();
    // Set beforehand so that the start can be seen to clear it.
    racer.ModeError = true;

    // The racer is in Normal mode, so no run begins: the recovery point moves to the target and
    // the throw is left to a pending call.
    racer.StartSkating(skate.target->transform());
    EXPECT_TRUE(near(skate.area->transform().position(), skate.target->transform().position()));
    EXPECT_FALSE(racer.ModeError);
    EXPECT_FALSE(racer.IsSkating);
    EXPECT_EQ(skate.ragdoll(), ActiveState::IsAnimated); // not yet
    EXPECT_TRUE(racer.isCallPending("Fall"));

    scene.run(0.05f);
    EXPECT_EQ(skate.ragdoll(), ActiveState::IsActivated);
    EXPECT_TRUE(scene.paused("Theme"));
    EXPECT_TRUE(scene.playing("Fall"));
    EXPECT_TRUE(racer.isCallPending("ResetRagdoll"));

    scene.run(1.9f); // 1.95 s after the start
    EXPECT_EQ(skate.ragdoll(), ActiveState::IsActivated);
    EXPECT_EQ(racer.CurrentMode, Mode::Normal);
    // The ragdoll is activated, so this request is refused; were it accepted, the recovery would
    // no longer start from Normal.
    racer.SetPlayer(2); // no mode change while the ragdoll has control
    EXPECT_EQ(racer.CurrentMode, Mode::Normal);
    EXPECT_TRUE(near(racer.transform().position(), where));

    scene.run(0.1f); // 2.05 s
    EXPECT_TRUE(near(racer.transform().position(), skate.target->transform().position()));
    EXPECT_EQ(racer.CurrentMode, Mode::Skateboard);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
    EXPECT_FALSE(racer.IsSkating);
    EXPECT_TRUE(racer.ResetCharacter);
    EXPECT_TRUE(scene.playing("Theme"));
    EXPECT_TRUE(scene.playing("Blast"));
    EXPECT_TRUE(racer.CharacterParticle->isPlaying());
    // Only rules out the thrown state, because the ragdoll may be blending back at this moment.
    EXPECT_NE(racer.RD->State, ActiveState::IsActivated);

    scene.run(0.9f); // 2.95 s: mode changes are still refused
    EXPECT_EQ(racer.RD.tryGet(), racer.Characters[1]->getComponent<ActiveRD>()); // the board's model
    racer.SetPlayer(2);
    EXPECT_EQ(racer.CurrentMode, Mode::Skateboard);
    scene.run(0.15f); // 3.1 s
    EXPECT_FALSE(racer.ResetCharacter);
    racer.SetPlayer(2);
    EXPECT_EQ(racer.CurrentMode, Mode::Swimming);
}

// The conditions are tested again when the pending call comes due, not just when it is queued.
// That gives a racer the short time in between to switch to its board.
TEST(SkateFall, APendingFallDoesNothingOnceTheRacerIsOnItsBoardOrItsRagdollIsNotAnimated) {
    struct Case {
        const char* name;
        bool switchToBoard;
        std::optional<ActiveState> ragdoll;
    };
    const Case cases[] = {
        {"switched to the board in time", true, std::nullopt},
        {"already thrown", false, ActiveState::IsActivated},
        {"still getting up", false, ActiveState::BlendToAnimation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1});
        scene.frames(1);
        SkateSetup skate(scene, scene.ai(0));
        PlayerController& racer = scene.ai(0);
        racer.StartSkating(skate.target->transform());
        if (c.switchToBoard) {
            racer.SetPlayer(1);
        }
        if (c.ragdoll) {
            racer.RD->State = *c.ragdoll;
        }
        scene.run(0.1f);
        // A throw queues ResetRagdoll, so its absence shows that the fall did nothing.
        EXPECT_FALSE(racer.isCallPending("ResetRagdoll"));
        // Only the case without a forced state can expect an animated ragdoll here.
        if (!c.ragdoll) {
            EXPECT_EQ(skate.ragdoll(), ActiveState::IsAnimated);
        }
        EXPECT_TRUE(scene.playing("Theme")); // a computer runner never touches the music anyway
    }
}

TEST(SkateRun, SpeedsOfTheRunTheRampAndTheLandingWithItsPushThatStopsWithTheLanding) {
    struct Case {
        const char* name;
        bool player;
        float rampSpeed;
    };
    for (const Case& c : {Case{"player's runner", true, 25}, Case{"computer runner", false, 20}}) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1});
        scene.frames(1);
        PlayerController& racer = c.player ? scene.player() : scene.ai(0);
        SkateSetup skate(scene, racer);
        scene.engine.setFixedStep(0); // no physics: the body's velocity is what the pushes made it
        racer.SetPlayer(1);
        scene.frames(1);

        racer.StartSkating(skate.target->transform());
        EXPECT_TRUE(racer.IsSkating);
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, 2.5f);
        for (const auto& animator : racer.Animators) {
            EXPECT_TRUE(animator->getBool("IsOnStair"));
        }
        EXPECT_EQ(racer.isCallPending("RandomBehaviourAI"), !c.player);
        racer.cancelCalls("RandomBehaviourAI"); // its own test follows; here the runner keeps its board
        racer.ForwardSpeed = 3;
        racer.StartSkating(skate.target->transform()); // already skating: no second run
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, 3);

        racer.CheckSkating();
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, c.rampSpeed);
        EXPECT_TRUE(racer.SkidParticle->sceneObject().activeSelf());
        scene.run(1.9f);
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, c.rampSpeed);
        scene.run(0.15f); // the run's timed change to 15 lands 2 s of real time after the start
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, 15);

        racer.Jump();
        EXPECT_TRUE(near(racer.transform().eulerAngles(), {6, 0, 0}));
        racer.Rb->setVelocity(Vec3::zero());
        racer.StopSkating();
        EXPECT_FALSE(racer.IsSkating);
        EXPECT_TRUE(racer.IsStopSkating);
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
        EXPECT_TRUE(near(racer.transform().eulerAngles(), Vec3::zero()));
        EXPECT_FALSE(racer.Animators[1]->getBool("IsOnStair"));
        EXPECT_FALSE(racer.SkidParticle->sceneObject().activeSelf());

        // The landing push: 1500 x frame time downwards from 0.1 s on, again every 0.025 s, but
        // never to more than 15 downwards (faster, a racer in the air would go through the track).
        scene.run(0.08f);
        EXPECT_FLOAT_EQ(racer.Rb->velocity().y, 0);
        racer.Rb->setVelocity({0, 20, 0});
        scene.run(0.03f);
        EXPECT_NEAR(racer.Rb->velocity().y, 20 - 1500 * kDt, 1e-3) << "one push";
        scene.run(0.1f);
        EXPECT_FLOAT_EQ(racer.Rb->velocity().y, -15) << "pushed on, down to the limit";
        EXPECT_TRUE(racer.isCallPending("SlowSpeed"));

        racer.IsStopSkating = false; // the rig's end of the landing
        scene.run(0.05f);
        EXPECT_FALSE(racer.isCallPending("SlowSpeed"));
        const float settled = racer.Rb->velocity().y;
        scene.run(0.3f);
        EXPECT_FLOAT_EQ(racer.Rb->velocity().y, settled);

        // A landing whose end-of-landing event never comes (its model was hidden meanwhile) ends
        // 1 s after the end volume, and so does its push.
        racer.SetPlayer(1);
        racer.StartSkating(skate.target->transform());
        racer.StopSkating();
        scene.run(0.9f);
        EXPECT_TRUE(racer.IsStopSkating);
        scene.run(0.15f);
        EXPECT_FALSE(racer.IsStopSkating);
        EXPECT_FALSE(racer.isCallPending("SlowSpeed"));
        // The run's timed 15, due 2 s after its start, finds the run ended at 12.5.
        scene.run(1.0f);
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
    }
}

// CheckSkating is called with no StartSkating before it. The boarded player is reset at once
// without a fall, the running player is thrown by a pending call, and a computer runner that is
// running gets neither.
TEST(SkateRun, ACheckWithoutARunPutsTheBoardedPlayerBackAtItsTargetAndThrowsAnyoneElse) {
    struct Case {
        const char* name;
        bool player;
        Mode mode;
        bool reset; // at once
        bool falls;
    };
    const Case cases[] = {
        {"player's runner on its board", true, Mode::Skateboard, true, false},
        {"player's runner running", true, Mode::Normal, false, true},
        {"computer runner running", false, Mode::Normal, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1});
        scene.frames(1);
        PlayerController& racer = c.player ? scene.player() : scene.ai(0);
        SkateSetup skate(scene, racer);
        racer.SetPlayer(static_cast<int>(c.mode));
        scene.frames(1);
        // Far from where the setup left the racer, so only a real reset can bring it here.
        skate.area->transform().setPosition({7, 0, 3});

        racer.CheckSkating();
        EXPECT_EQ(near(racer.transform().position(), {7, 0, 3}), c.reset);
        EXPECT_EQ(racer.ResetCharacter, c.reset);
        scene.run(0.05f);
        EXPECT_EQ(skate.ragdoll() == ActiveState::IsActivated, c.falls);
    }
}

TEST(SkateRun, AComputerRunnersRandomModeChangeComesOneToTwoSecondsIntoItsRunOncePerLevel) {
    // The delay is random, so several seeds are tried against the same limits: still pending at
    // 0.98 s and done by 2.03 s.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        RaceScene scene({.computerRunners = 1});
        // Seeded before the first frame, so that draws made during setup are repeatable too.
        scene.engine.random().seed(seed);
        scene.frames(1);
        PlayerController& racer = scene.ai(0);
        SkateSetup skate(scene, racer);
        racer.SetPlayer(1);
        scene.frames(1);

        racer.StartSkating(skate.target->transform());
        EXPECT_TRUE(racer.FallAI);
        scene.run(0.98f);
        EXPECT_TRUE(racer.isCallPending("RandomBehaviourAI"));
        EXPECT_FALSE(racer.DontFallAgain);
        scene.run(1.05f);
        EXPECT_FALSE(racer.isCallPending("RandomBehaviourAI"));
        // This flag outlasts the recovery below and is what the second run is checked against,
        // while FallAI is cleared.
        EXPECT_TRUE(racer.DontFallAgain);

        // A recovery clears FallAI, but the change has had its one turn this level.
        racer.ResetRagdoll();
        EXPECT_FALSE(racer.FallAI);
        // Waits out the second in which a recovery refuses mode changes, so the next start is an
        // ordinary one.
        scene.run(1.1f);
        racer.StartSkating(skate.target->transform());
        EXPECT_FALSE(racer.isCallPending("RandomBehaviourAI"));
        EXPECT_FALSE(racer.FallAI);
    }
}

TEST(SkateRun, TheRigsJumpAndPushDownLiftAndPressTheRacerAndOnlyTheBoardedPlayerHearsTheBoard) {
    struct Case {
        const char* name;
        bool player;
        Mode mode;
        bool modeError;
        bool skating; // the run is still on: only then does the push down speed it up
        bool sound;
    };
    const Case cases[] = {
        {"player's runner on its board", true, Mode::Skateboard, false, true, true},
        {"player's runner in mode error", true, Mode::Skateboard, true, true, false},
        {"player's runner running", true, Mode::Normal, false, true, false},
        {"computer runner on its board", false, Mode::Skateboard, false, true, false},
        {"player's runner past the end of its run", true, Mode::Skateboard, false, false, true},
        {"computer runner past the end of its run", false, Mode::Skateboard, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1});
        scene.frames(1);
        PlayerController& racer = c.player ? scene.player() : scene.ai(0);
        racer.SetPlayer(static_cast<int>(c.mode));
        racer.ModeError = c.modeError;
        scene.engine.setFixedStep(0);
        scene.frames(1);
        racer.IsSkating = c.skating;
        racer.ForwardSpeed = 12.5f;
        racer.Rb->setVelocity({0, 1, 0});

        racer.Jump();
        EXPECT_NEAR(racer.Rb->velocity().y, 3.5f, 1e-5);
        racer.DownForce(true, 800.0f, true);
        EXPECT_NEAR(racer.Rb->velocity().y, 3.5f - 800 * kDt, 1e-4);
        EXPECT_FLOAT_EQ(racer.ForwardSpeed, c.skating ? 35 : 12.5f);
        EXPECT_EQ(scene.playing("SkateBoard"), c.sound);
    }
}
