// The water, wall and barbed-wire operations of the racer, as the section volumes and the rig
// call them: the speeds of each entry, check and exit with their timed changes, the struggle
// and the mode error, the stop at a wall's foot and the climb, and the "Mud" sound.

#include "engine/physics/rigid_body.h"
#include "tests/game/racer/section_racer.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

float canSwim(const PlayerController& racer, Mode model) {
    return racer.Animators[static_cast<size_t>(model)]->getFloat("IsCanSwim");
}

} // namespace

TEST(WaterSection, ThePlayersSwimmerEntersAt12Point5SwimsAt27Point5ASecondLaterAnd28InTheMiddle) {
    RaceScene scene;
    scene.frames(1);
    PlayerController& racer = scene.player();
    racer.CurrentMode = Mode::Swimming;
    scene.frames(1);
    racer.ModeError = true;

    racer.StartSwimming();
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
    EXPECT_FALSE(racer.ModeError);
    EXPECT_TRUE(racer.IsSwimming);
    EXPECT_TRUE(racer.Animators[0]->getBool("IsSwimming"));
    EXPECT_TRUE(racer.Animators[0]->isTriggerSet("StartSwimming"));
    EXPECT_FLOAT_EQ(canSwim(racer, Mode::Swimming), 0.0f);
    scene.run(0.95f);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
    scene.run(0.1f);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 27.5f);
    racer.CheckSwimming();
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 28.0f);

    racer.StartSwimming(); // a second entry changes nothing
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 28.0f);
}

TEST(WaterSection, InAnotherModeTheRacerStrugglesUntilItSwitchesAndTheNextCheckLetsItSwim) {
    RaceScene scene;
    scene.frames(1);
    PlayerController& racer = scene.player();
    racer.StartSwimming();
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
    EXPECT_TRUE(racer.ModeError);
    for (size_t m = 0; m < racer.Animators.size(); ++m) {
        EXPECT_FLOAT_EQ(racer.Animators[m]->getFloat("IsCanSwim"), 1.0f) << m;
    }
    scene.run(1.5f);
    racer.CheckSwimming();
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f); // no timed change for a struggler
    EXPECT_TRUE(racer.ModeError);

    racer.SetPlayer(2);
    scene.frames(1); // the swimming model is shown
    racer.CheckSwimming();
    EXPECT_FALSE(racer.ModeError);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 28.0f);
    EXPECT_FLOAT_EQ(canSwim(racer, Mode::Swimming), 0.0f);
    EXPECT_FLOAT_EQ(canSwim(racer, Mode::Normal), 1.0f); // only the shown model swims properly
}

TEST(WaterSection, LeavingDropsTo5ThenTheNormalSpeedASecondOfRealTimeLaterInTheSameMode) {
    RaceScene scene;
    scene.frames(1);
    PlayerController& racer = scene.player();
    racer.SetPlayer(2);
    racer.StartSwimming();
    racer.StopSwimming();
    EXPECT_FALSE(racer.IsSwimming);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 5.0f);
    EXPECT_FALSE(racer.Animators[2]->getBool("IsSwimming"));
    scene.engine.setTimeScale(0); // real time runs on
    scene.run(1.05f);
    // The entry's change to 27.5 (1 s) and the exit's to Normal (1 s) end together; the exit's
    // was started last and ends last.
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 10.0f);
    EXPECT_EQ(racer.CurrentMode, Mode::Swimming);
    racer.CheckSwimming(); // outside the water a check does nothing
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 10.0f);
}

TEST(WaterSection, ASwimStrokeShowsTheSplashAndOnlyThePlayersRunnerHearsIt) {
    RaceScene scene({.computerRunners = 1});
    scene.frames(1);
    for (PlayerController* racer : {&scene.player(), &scene.ai(0)}) {
        giveRagdolls(scene, *racer);
    }
    scene.ai(0).SwimParticle();
    EXPECT_TRUE(scene.ai(0).Values->ClassValues[2].Particle->activeSelf());
    EXPECT_FALSE(scene.playing("WaterSplash"));
    scene.player().SwimParticle();
    EXPECT_TRUE(scene.player().Values->ClassValues[2].Particle->activeSelf());
    EXPECT_TRUE(scene.playing("WaterSplash"));
}

TEST(WallSection, InAnotherModeTheRacerStopsAtTheFootAndClimbsWithGravityOffOnceInClimbingMode) {
    RaceScene scene;
    scene.frames(1);
    scene.handler().OnStart();
    scene.run(0.5f);
    PlayerController& racer = scene.player();
    racer.Rb->setUseGravity(true);
    racer.Rb->setVelocity({0, 0, 3});
    const float z = racer.transform().position().z;

    racer.StartClimbing();
    EXPECT_TRUE(racer.IsClimbing);
    EXPECT_TRUE(racer.ModeError);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 0.0f);
    EXPECT_EQ(racer.Rb->velocity(), Vec3::zero());
    EXPECT_TRUE(racer.Animators[3]->getBool("StartClimbing"));
    EXPECT_TRUE(racer.Animators[3]->isTriggerSet("IsClimbing"));
    scene.run(1.0f);
    EXPECT_NEAR(racer.transform().position().z, z, 1e-3f); // it stands at the foot
    EXPECT_TRUE(racer.Rb->useGravity());

    racer.SetPlayer(3);
    scene.frames(2);
    EXPECT_FALSE(racer.Rb->useGravity());
    EXPECT_EQ(racer.m_Animator.tryGet(), racer.Animators[3].tryGet());
    EXPECT_TRUE(racer.ModeError); // until the next section's action
}

TEST(WallSection, TheTopHandsOverToTheClimbOverAndItsEndPutsTheRacerOnTopAtTheNormalSpeed) {
    RaceScene scene;
    scene.frames(1);
    PlayerController& racer = scene.player();
    racer.SetPlayer(3);
    scene.frames(1);
    racer.StartClimbing();
    EXPECT_FALSE(racer.ModeError);
    racer.Rb->setVelocity({0, 8, 0});

    racer.StopClimbing();
    EXPECT_TRUE(racer.ClimbClear);
    EXPECT_FALSE(racer.IsClimbing);
    EXPECT_TRUE(racer.Rb->isKinematic());
    EXPECT_FALSE(racer.Rb->useGravity());
    EXPECT_FALSE(racer.Animators[3]->getBool("StartClimbing"));
    scene.run(0.55f);
    EXPECT_EQ(racer.Rb->velocity(), Vec3::zero());

    // The climb-over carried the shown model up and onto the wall; another model was moved too.
    const Vec3 start = racer.transform().position();
    racer.Animators[3]->transform().setLocalPosition({0.3f, 1.8f, 1.0f});
    racer.Animators[5]->transform().setLocalPosition({0, 1, 0});
    racer.ResetClimb();
    EXPECT_NEAR(Vec3::distance(racer.transform().position(), start + Vec3{0, 1.8f, 1.0f}), 0, 1e-4f);
    EXPECT_EQ(racer.Animators[3]->transform().localPosition(), Vec3::zero());
    EXPECT_EQ(racer.Animators[5]->transform().localPosition(), Vec3::zero());
    EXPECT_FALSE(racer.Rb->isKinematic());
    EXPECT_TRUE(racer.Rb->useGravity());
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 10.0f);

    // Topped: this wall's foot is passed by until the mode changes (another wall's volumes clear
    // ClimbClear first, see the obstacle volume tests).
    racer.StartClimbing();
    EXPECT_FALSE(racer.IsClimbing);
    racer.SetPlayer(2);
    racer.SetPlayer(3);
    racer.StartClimbing();
    EXPECT_TRUE(racer.IsClimbing);
}

TEST(WireSection, ACrawlerGoesFullSpeedAnyoneElseCreepsAndLeavingStopsTheMudForEveryone) {
    RaceScene scene({.computerRunners = 1});
    scene.frames(1);
    PlayerController& player = scene.player();
    PlayerController& runner = scene.ai(0);
    for (PlayerController* racer : {&player, &runner}) {
        giveRagdolls(scene, *racer);
    }
    player.SetPlayer(4);
    scene.frames(1);

    player.StartCrawling();
    runner.StartCrawling();
    EXPECT_TRUE(scene.playing("Mud"));
    EXPECT_FALSE(player.ModeError);
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 5.0f);
    EXPECT_FLOAT_EQ(runner.ForwardSpeed, 5.0f);
    scene.run(0.55f);
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 28.0f); // the Swimming record's speed
    EXPECT_FLOAT_EQ(runner.ForwardSpeed, 14.0f); // half of it
    player.CheckCrawling();
    runner.CheckCrawling();
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 15.0f);
    EXPECT_FLOAT_EQ(runner.ForwardSpeed, 2.5f);
    EXPECT_TRUE(runner.ModeError);
    EXPECT_TRUE(player.MudParticle->isPlaying());
    runner.SetPlayer(4);
    runner.CheckCrawling();
    EXPECT_FLOAT_EQ(runner.ForwardSpeed, 10.0f);
    EXPECT_FALSE(runner.ModeError);

    runner.StopCrawling(); // the computer runner leaves first: the player's mud goes quiet
    EXPECT_FALSE(scene.playing("Mud"));
    EXPECT_FLOAT_EQ(runner.ForwardSpeed, 0.0f);
    EXPECT_TRUE(player.IsCrawling);
    player.StopCrawling();
    EXPECT_FALSE(player.MudParticle->isPlaying());
    EXPECT_FALSE(player.Animators[4]->getBool("IsCrawling"));
    scene.run(0.75f);
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 0.0f);
    scene.run(0.1f);
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 10.0f);

    player.StartCrawling(); // the player's runner hears the mud on every entry
    player.SetPlayer(0);
    player.StopCrawling();
    player.StartCrawling();
    EXPECT_TRUE(player.ModeError);
}
