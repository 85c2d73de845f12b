// The hurdle operations of the racer and what only computer runners do: the clean jump and its
// take-off, the hit's timeline (thrown at 0.2 s, the hurdle down at 0.25 s, up in HurdleJump mode
// one unit on at 2.2 s), the delayed mode change of 2 or 3 whole seconds with its late entry,
// refused changes that are not retried, and the silence of computer runners.

#include "engine/physics/rigid_body.h"
#include "game/obstacles/hurdles.h"
#include "tests/game/racer/section_racer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;

// A standing hurdle: one kinematic piece.
Hurdles& standingHurdle(RaceScene& scene) {
    engine::SceneObject& object = scene.engine.createObject("Hurdle");
    auto& body = object.addComponent<engine::RigidBody>(
        engine::RigidBodySettings{.useGravity = false, .isKinematic = true});
    auto& hurdle = object.addComponent<Hurdles>();
    hurdle.HurdlePart = {engine::Ref<engine::RigidBody>(&body)};
    return hurdle;
}

} // namespace

TEST(HurdleSection, AHitThrowsTheRacerAt0Point2TopplesTheHurdleAt0Point25AndGetsItUpInHurdleModeAt2Point2) {
    RaceScene scene({.computerRunners = 1});
    scene.frames(1);
    for (PlayerController* racer : {&scene.player(), &scene.ai(0)}) {
        giveRagdolls(scene, *racer);
    }
    scene.frames(2);
    for (PlayerController* racer : {&scene.player(), &scene.ai(0)}) {
        SCOPED_TRACE(racer->name());
        Hurdles& hurdle = standingHurdle(scene);
        const Vec3 where = racer->transform().position();
        racer->ForwardSpeed = 9;
        racer->StartHurdle(engine::Ref<Hurdles>(&hurdle));
        EXPECT_TRUE(racer->ModeError);
        scene.run(0.18f);
        EXPECT_EQ(racer->RD->State, ActiveState::IsAnimated);
        EXPECT_FLOAT_EQ(racer->ForwardSpeed, 9.0f);
        scene.run(0.04f); // 0.22 s
        EXPECT_EQ(racer->RD->State, ActiveState::IsActivated);
        EXPECT_FLOAT_EQ(racer->ForwardSpeed, 0.0f);
        EXPECT_TRUE(hurdle.HurdlePart[0]->isKinematic());
        EXPECT_EQ(scene.playing("AnimalHit"), racer->PlayerType == SelectPlayer::Player);
        scene.run(0.05f); // 0.27 s
        EXPECT_FALSE(hurdle.HurdlePart[0]->isKinematic());
        EXPECT_GE(hurdle.HurdlePart[0]->velocity().z, 10.0f);
        scene.run(1.9f); // 2.17 s
        EXPECT_EQ(racer->CurrentMode, Mode::Normal);
        scene.run(0.06f); // 2.23 s
        EXPECT_EQ(racer->CurrentMode, Mode::HurdleJump);
        EXPECT_FLOAT_EQ(racer->ForwardSpeed, 15.0f);
        EXPECT_NEAR(racer->transform().position().z, where.z + 1, 1e-3f);
        EXPECT_NE(racer->RD->State, ActiveState::IsActivated);
        EXPECT_TRUE(racer->ModeError); // until the end volume
        racer->StopHurdle();
        EXPECT_FALSE(racer->ModeError);
    }
}

TEST(HurdleSection, ASwitchInTimeIsNotThrownButTheHurdleStillFalls) {
    RaceScene scene;
    scene.frames(1);
    giveRagdolls(scene, scene.player());
    scene.frames(2);
    PlayerController& racer = scene.player();
    Hurdles& hurdle = standingHurdle(scene);
    racer.StartHurdle(engine::Ref<Hurdles>(&hurdle));
    scene.run(0.1f);
    racer.SetPlayer(5);
    scene.run(0.3f);
    EXPECT_EQ(racer.RD->State, ActiveState::IsAnimated);
    EXPECT_FALSE(hurdle.HurdlePart[0]->isKinematic());
    EXPECT_TRUE(racer.ModeError);
    EXPECT_FALSE(racer.isCallPending("ResetHurdle"));
}

TEST(HurdleSection, ACleanJumpIsMirroredAboutHalfTheTimeTakesOffAt25AndLeavesAt15WithTheModelsStraight) {
    RaceScene scene({.computerRunners = 1});
    scene.frames(1);
    PlayerController& player = scene.player();
    PlayerController& runner = scene.ai(0);
    for (PlayerController* racer : {&player, &runner}) {
        racer->SetPlayer(5);
    }
    scene.frames(1);
    Hurdles& hurdle = standingHurdle(scene);
    runner.StartHurdle(engine::Ref<Hurdles>(&hurdle));
    EXPECT_FALSE(scene.playing("HurdleJump")); // a computer runner jumps in silence
    int mirrored = 0;
    constexpr int kJumps = 400;
    for (int i = 0; i < kJumps; ++i) {
        player.StartHurdle(engine::Ref<Hurdles>(&hurdle));
        mirrored += player.Animators[0]->getBool("Mirror");
    }
    EXPECT_NEAR(mirrored, kJumps * 0.5, kJumps * 0.1);
    EXPECT_TRUE(scene.playing("HurdleJump"));
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 15.0f);
    EXPECT_TRUE(player.Animators[3]->isTriggerSet("StartHurdle"));
    player.HurdleJump(); // the rig's take-off
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 25.0f);
    scene.run(0.5f);
    EXPECT_TRUE(hurdle.HurdlePart[0]->isKinematic()); // cleared: it stands

    player.Animators[5]->transform().setLocalPosition({0, 0.5f, 0.3f});
    player.Animators[5]->transform().setLocalRotation(engine::Quat::euler(0, 20, 0));
    player.StopHurdle();
    EXPECT_FLOAT_EQ(player.ForwardSpeed, 15.0f);
    EXPECT_FALSE(player.Animators[2]->getBool("Mirror"));
    EXPECT_EQ(player.Animators[5]->transform().localPosition(), Vec3::zero());
    EXPECT_EQ(player.Animators[5]->transform().localRotation(), engine::Quat::identity());
}

TEST(ComputerRunner, ItsDelayedChangeComesAfterTwoOrThreeWholeSecondsAndItSwimsAt20From2Then) {
    int afterTwo = 0;
    int afterThree = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        RaceScene scene({.computerRunners = 1});
        scene.engine.random().seed(seed);
        scene.frames(1);
        PlayerController& runner = scene.ai(0);
        runner.SetPlayer(2); // already swimming: it still struggles until its first check
        runner.StartSwimming();
        EXPECT_FLOAT_EQ(runner.ForwardSpeed, 12.5f);
        EXPECT_FLOAT_EQ(runner.Animators[2]->getFloat("IsCanSwim"), 1.0f);
        runner.CheckSwimming();
        EXPECT_FLOAT_EQ(runner.ForwardSpeed, 20.0f);

        RaceScene other({.computerRunners = 1});
        other.engine.random().seed(seed);
        other.frames(1);
        PlayerController& late = other.ai(0);
        late.StartSwimming();
        late.StopSwimming(); // out of the water before its change lands
        other.run(1.95f);
        ASSERT_EQ(late.CurrentMode, Mode::Normal);
        other.run(0.1f);
        if (late.CurrentMode == Mode::Swimming) {
            ++afterTwo;
        } else {
            other.run(1.0f);
            ASSERT_EQ(late.CurrentMode, Mode::Swimming);
            ++afterThree;
        }
        // It takes up the swimming state where it is, at 7.5, but on land its models run: none
        // is told to swim, and the water's start (set while the swimming model was hidden) is gone.
        EXPECT_TRUE(late.IsSwimming);
        EXPECT_FLOAT_EQ(late.ForwardSpeed, 7.5f);
        for (const auto& animator : late.Animators) {
            EXPECT_FALSE(animator->getBool("IsSwimming"));
            EXPECT_FALSE(animator->isTriggerSet("StartSwimming"));
        }
        EXPECT_TRUE(late.CharacterParticle->isPlaying());
        EXPECT_FALSE(other.playing("Blast")); // no sound for a computer runner
    }
    EXPECT_GT(afterTwo, 0);
    EXPECT_GT(afterThree, 0);
}

TEST(ComputerRunner, ARefusedChangeIsNotRetriedAndSeveralChangesRunSideBySide) {
    RaceScene scene({.computerRunners = 1});
    scene.frames(1);
    PlayerController& runner = scene.ai(0);
    giveRagdolls(scene, runner);
    scene.frames(2);
    runner.StartCrawling();
    runner.StopCrawling();
    runner.RD->State = ActiveState::IsActivated; // thrown while its change waits
    scene.run(3.1f);
    EXPECT_EQ(runner.CurrentMode, Mode::Normal);
    runner.RD->State = ActiveState::IsAnimated;
    scene.run(3.0f);
    EXPECT_EQ(runner.CurrentMode, Mode::Normal);

    // Two start volumes within a second: both changes land, the later one wins.
    runner.StartSwimming();
    scene.run(0.9f);
    runner.StartClimbing();
    scene.run(4.0f);
    EXPECT_EQ(runner.CurrentMode, Mode::WallClimbing);
    EXPECT_TRUE(runner.IsClimbing);
}

TEST(ComputerRunner, ARunnerThatToppedAWallBeforeItsChangeLandsRunsOn) {
    RaceScene scene({.computerRunners = 1});
    scene.frames(1);
    PlayerController& runner = scene.ai(0);
    runner.SetPlayer(3);
    scene.frames(1);
    runner.StartClimbing();
    scene.run(0.6f);
    runner.StopClimbing(); // topped within the first second
    runner.ResetClimb();
    scene.run(3.0f); // its change to WallClimbing is refused as the same mode
    EXPECT_FALSE(runner.IsClimbing);
    EXPECT_FLOAT_EQ(runner.ForwardSpeed, 10.0f);
    EXPECT_LT(runner.Rb->velocity().y, 1.0f); // not lifted off the top
}
