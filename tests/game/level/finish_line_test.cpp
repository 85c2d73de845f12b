#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/slider.h"
#include "game/level/finish_arrivals.h"
#include "game/level/finish_line.h"
#include "tests/game/level/race_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool animBool(PlayerController& racer, const char* name) {
    // Every model's controller carries the same value; check them all.
    bool first = racer.Animators.front()->getBool(name);
    for (const auto& controller : racer.Animators) {
        EXPECT_EQ(controller->getBool(name), first) << name;
    }
    return first;
}

bool rootMotion(PlayerController& racer) {
    bool all = true;
    for (const auto& controller : racer.Animators) {
        all = all && controller->applyRootMotion();
    }
    return all;
}

// The racer's trigger call at the finish, and the end of that step.
void arrive(RaceScene& scene, PlayerController& racer) {
    scene.object("Finish").getComponent<FinishLine>()->onTriggerEnter(
        *racer.getComponent<engine::Collider>());
    scene.engine.system<FinishArrivals>().settle();
}

enum class Outcome { Dances, Cries };

struct Arrival {
    std::string racer; // "Player" or "AI n"
    Outcome outcome;
};

struct ResultCase {
    const char* name;
    std::vector<Arrival> order;
    bool levelCompleted;
    bool gameOver;
};

} // namespace

TEST(FinishLineResult, TheFirstRacerHomeDecidesTheRace) {
    const ResultCase cases[] = {
        {"player first",
         {{"Player", Outcome::Dances}, {"AI 0", Outcome::Cries}, {"AI 1", Outcome::Cries}},
         true,
         false},
        {"computer runner first",
         {{"AI 1", Outcome::Dances}, {"Player", Outcome::Cries}, {"AI 0", Outcome::Cries}},
         false,
         true},
        {"computer runners first and second",
         {{"AI 0", Outcome::Dances}, {"AI 1", Outcome::Cries}, {"Player", Outcome::Cries}},
         false,
         true},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 2});
        scene.handler().OnStart();
        scene.frames(2);
        for (const Arrival& arrival : c.order) {
            PlayerController& racer = *scene.object(arrival.racer).getComponent<PlayerController>();
            arrive(scene, racer);
            EXPECT_TRUE(racer.IsLevelCompleted) << arrival.racer;
            EXPECT_FALSE(racer.m_Canvas->sceneObject().activeSelf()) << arrival.racer;
            EXPECT_EQ(animBool(racer, "IsDancing"), arrival.outcome == Outcome::Dances) << arrival.racer;
            EXPECT_EQ(animBool(racer, "IsCrying"), arrival.outcome == Outcome::Cries) << arrival.racer;
            EXPECT_TRUE(rootMotion(racer)) << arrival.racer;
            auto* body = racer.getComponent<engine::RigidBody>();
            const bool computer = racer.PlayerType == SelectPlayer::AI;
            EXPECT_EQ(body->isKinematic(), computer) << arrival.racer;
            if (computer) {
                EXPECT_TRUE(body->useGravity()) << arrival.racer;
            }
        }
        EXPECT_EQ(scene.handler().LevelCompleted, c.levelCompleted);
        EXPECT_EQ(scene.handler().GameOver, c.gameOver);
        EXPECT_EQ(scene.object("StatePanel").activeSelf(), c.gameOver);
    }
}

TEST(FinishLineResult, AComputerRunnerHomeFirstChangesNothingOnScreenUntilThePlayerArrives) {
    RaceScene scene({.computerRunners = 1});
    scene.handler().OnStart();
    scene.frames(2);
    arrive(scene, scene.ai(0));
    EXPECT_TRUE(scene.handler().GameOver);
    EXPECT_TRUE(scene.object("ControlPanel").activeSelf());
    EXPECT_FALSE(scene.object("StatePanel").activeSelf());
    EXPECT_EQ(scene.handler().StateText->text(), "");
    EXPECT_FALSE(scene.playing("LevelFail"));
    EXPECT_TRUE(scene.levelEvents().size() == 1); // only the start

    // The player's runner races on and the bar keeps filling.
    const float before = scene.handler().LevelSlider->value();
    scene.run(0.5f);
    EXPECT_GT(scene.handler().LevelSlider->value(), before);
    EXPECT_FALSE(scene.player().IsLevelCompleted);

    arrive(scene, scene.player());
    EXPECT_TRUE(scene.object("StatePanel").activeSelf());
    EXPECT_EQ(scene.handler().StateText->text(), "YOU LOSE !");
    EXPECT_TRUE(scene.playing("LevelFail"));
}

TEST(FinishLineProgress, TheBarRunsFromZeroAtTheStartToItsMaximumAtTheLine) {
    RaceScene scene({.finishZ = 30});
    scene.frames(1);
    engine::Slider& bar = *scene.handler().LevelSlider;
    EXPECT_FLOAT_EQ(bar.maxValue(), 30);
    scene.run(1.0f);
    EXPECT_FLOAT_EQ(bar.value(), 0); // not driven before the start

    scene.handler().OnStart();
    scene.frames(1);
    const float z = scene.player().transform().position().z;
    EXPECT_GT(z, 0);
    EXPECT_NEAR(bar.value(), z, 1e-4f);

    scene.player().transform().setPosition({0, 0, 30});
    scene.player().IsLevelCompleted = true; // stands at the line
    scene.frames(1);
    EXPECT_FLOAT_EQ(bar.value(), 30);
}

TEST(FinishLineRace, ARunnerThatRunsIntoTheVolumeFinishesThroughPhysics) {
    RaceScene scene({.finishZ = 12});
    scene.handler().OnStart();
    scene.run(4.0f); // about 30 units at speed 10
    PlayerController& player = scene.player();
    EXPECT_TRUE(player.IsLevelCompleted);
    EXPECT_TRUE(scene.handler().LevelCompleted);
    EXPECT_FLOAT_EQ(player.VerticleInput, 0);
    const float stoppedAt = player.transform().position().z;
    EXPECT_LT(stoppedAt, 14);
    scene.run(0.5f);
    EXPECT_FLOAT_EQ(player.transform().position().z, stoppedAt);
}

TEST(FinishLineRace, OfRacersThatReachTheLineInOneStepTheEarlierCrossingWins) {
    // The player's runner was made first, so its trigger call comes first in the step; the
    // computer runner starts a few centimetres ahead of it at the same speed.
    struct Case {
        const char* name;
        float computerAhead; // metres
        bool won;
    };
    const Case cases[] = {{"computer runner a fraction ahead", 0.05f, false},
                          {"player's runner a fraction ahead", -0.05f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 1, .finishZ = 12.1f});
        PlayerController& player = scene.player();
        PlayerController& computer = scene.ai(0);
        computer.transform().setPosition(computer.transform().position() +
                                         engine::Vec3{0, 0, c.computerAhead});
        scene.handler().OnStart();
        int frames = 0;
        while (!player.IsLevelCompleted && !computer.IsLevelCompleted && frames < 600) {
            scene.frames(1);
            ++frames;
        }
        // Both arrived in the same step (no more than one step runs in a frame of 1/60 s).
        ASSERT_TRUE(player.IsLevelCompleted && computer.IsLevelCompleted) << "after " << frames << " frames";
        EXPECT_EQ(scene.handler().LevelCompleted, c.won);
        EXPECT_EQ(scene.handler().GameOver, !c.won);
        EXPECT_EQ(animBool(player, "IsDancing"), c.won);
        EXPECT_EQ(animBool(computer, "IsDancing"), !c.won);
        EXPECT_EQ(scene.handler().StateText->text(), c.won ? "YOU WON !" : "YOU LOSE !");
    }
}

TEST(FinishLineRace, TheCrossingMomentIsInterpolatedFromThePositionsBeforeAndAfterTheStep) {
    // The volume is 1 deep around z = 12, so the line is at 11.5; the runner's capsule reaches
    // 0.4 ahead of its position.
    RaceScene scene({.finishZ = 12});
    const FinishLine& line = *scene.object("Finish").getComponent<FinishLine>();
    const engine::Collider& runner = *scene.player().getComponent<engine::Collider>();
    struct Case {
        float before, after, moment;
    };
    const Case cases[] = {
        {10.9f, 11.3f, 0.5f}, // halfway
        {10.6f, 11.1f, 1.0f}, // just touching at the end
        {11.0f, 11.2f, 0.5f}, // a short step
        {11.2f, 11.4f, 0.0f}, // over the line already before the step
        {11.0f, 11.0f, 1.0f}, // standing: no earlier than the step's end
        {11.3f, 11.0f, 0.0f}, // backing out: it was over the line before
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(line.crossingMoment(runner, {0, 0, c.before}, {0, 0, c.after}), c.moment, 1e-4f)
            << c.before << " -> " << c.after;
    }
}

TEST(FinishLineRace, QueuedArrivalsFinishEarliestFirstAndADeadHeatGoesToThePlayer) {
    // Moments are fractions of the 0.02 s step: 0.05 of it is 1 ms.
    struct Case {
        const char* name;
        float player, computer;
        bool won;
    };
    const Case cases[] = {
        {"computer runner 2 ms earlier", 0.7f, 0.6f, false},
        {"computer runner 0.2 ms earlier: a dead heat", 0.7f, 0.69f, true},
        {"player's runner earlier", 0.3f, 0.6f, true},
        {"player's runner without a position before the step", 1.0f, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScene scene({.computerRunners = 2, .finishZ = 12});
        ASSERT_FLOAT_EQ(scene.engine.time().fixedStep, 0.02f);
        auto& arrivals = scene.engine.system<FinishArrivals>();
        arrivals.queue(scene.player(), c.player);
        arrivals.queue(scene.ai(0), c.computer);
        arrivals.queue(scene.ai(0), 0.0f); // a second call for the same racer changes nothing
        arrivals.queue(scene.ai(1), 0.95f);
        EXPECT_EQ(arrivals.queued(), 3u);
        arrivals.settle();
        EXPECT_EQ(arrivals.queued(), 0u);
        EXPECT_EQ(scene.handler().LevelCompleted, c.won);
        EXPECT_EQ(scene.handler().StateText->text(), c.won ? "YOU WON !" : "YOU LOSE !");
        EXPECT_EQ(animBool(scene.ai(0), "IsDancing"), !c.won);
        EXPECT_FALSE(animBool(scene.ai(1), "IsDancing"));
    }
}
