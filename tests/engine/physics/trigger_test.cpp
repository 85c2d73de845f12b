/*
 * Checks when the physics world calls the trigger enter, stay and exit hooks, and on which
 * components. A typical test places a box volume, attaches a recorder with log() that appends to
 * an Events list, puts a collider in or near the volume, runs steps and counts what was recorded.
 * The counts follow one rule: the step that first finds an overlap gives an enter and later ones a
 * stay, so n steps inside give n - 1 stays. Recorders must be attached before the step whose calls
 * they are to hear.
 */
#include "physics_fixture.h"

#include <ostream>

#include "engine/core/log.h"

#include <cmath>
#include <functional>
#include <set>

namespace physicstest {
namespace {

using Events = std::vector<TriggerEvent>;

// Being a set, the result hides repeats within a frame and does not tell colliders apart, so a
// test that cares about either also has to check countOf().
std::set<unsigned long long> framesOf(const Events& events, const std::string& call) {
    std::set<unsigned long long> frames;
    for (const auto& event : events) {
        if (event.call == call) {
            frames.insert(event.frame);
        }
    }
    return frames;
}

class TriggerTest : public PhysicsTest {};

// A body moved by code through a trigger, frame by frame at 60 frames a second while physics
// steps every 0.02 s (so some frames have no step): one enter, a stay on every step in between,
// one exit, on both sides, each on the step its overlap changed.
struct DriveCase {
    // Also the suffix of the generated test name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    RigidBodySettings settings;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type; otherwise a failure prints the struct's raw bytes.
void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}

class TeleportedThroughTrigger : public TriggerTest, public ::testing::WithParamInterface<DriveCase> {};

// Predicts the calls from the geometry alone: it notes the stepping frames at which the sphere
// reaches the box, then expects the enter on the first, stays on the rest and the exit on the next
// stepping frame.
TEST_P(TeleportedThroughTrigger, EntersOnceStaysEveryStepAndExitsOnce) {
    Events gateEvents;
    Events runnerEvents;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, gateEvents);
    // Moves of 0.05 from -3.02 give centres such as -1.27, -1.22, 1.23 and 1.28, clear of the
    // touching distance 1 + 0.25. A start at -3 would land on -1.25 itself, where rounding would
    // decide the overlap.
    SceneObject& runner = bodyObject("runner", {-3.02f, 0, 0}, sphere(0.25f), GetParam().settings);
    log(runner, runnerEvents);

    std::set<unsigned long long> overlapping; // stepping frames at which the runner overlaps
    std::vector<unsigned long long> steppingFrames;
    for (int frame = 0; frame < 130; ++frame) {
        runner.transform().translate({0.05f, 0, 0});
        const float x = runner.transform().position().x;
        engine.frame(1.0f / 60);
        // A 1/60 s frame is shorter than the 0.02 s step, so about one frame in six has no step;
        // such frames carry no call and stay out of the prediction.
        if (engine.time().physicsStepsThisFrame > 0) {
            steppingFrames.push_back(engine.time().frameCount);
            if (std::fabs(x) < 1.25f) {
                overlapping.insert(engine.time().frameCount);
            }
        }
    }
    // Guards the iterators below against an empty set. About 50 moves lie inside, some five in six
    // of them with a step.
    ASSERT_GT(overlapping.size(), 20u);
    const unsigned long long first = *overlapping.begin();
    const unsigned long long last = *overlapping.rbegin();
    unsigned long long firstAfter = 0;
    // The exit is due at the first step after the last overlap, which need not be in the next
    // frame.
    for (unsigned long long frame : steppingFrames) {
        if (frame > last) {
            firstAfter = frame;
            break;
        }
    }
    std::set<unsigned long long> expectedStays(std::next(overlapping.begin()), overlapping.end());

    for (const Events* events : {&gateEvents, &runnerEvents}) {
        EXPECT_EQ(framesOf(*events, "enter"), std::set<unsigned long long>{first});
        EXPECT_EQ(framesOf(*events, "stay"), expectedStays);
        // The set comparison above cannot see two stays in one frame; the total can.
        EXPECT_EQ(countOf(*events, "stay"), static_cast<int>(expectedStays.size()));
        EXPECT_EQ(framesOf(*events, "exit"), std::set<unsigned long long>{firstAfter});
    }
    EXPECT_EQ(countOf(gateEvents, "enter", "runner"), 1);
    EXPECT_EQ(countOf(runnerEvents, "enter", "gate"), 1);
}

INSTANTIATE_TEST_SUITE_P(Bodies, TeleportedThroughTrigger,
                         ::testing::Values(DriveCase{"physicsDriven", noGravity()},
                                           DriveCase{"kinematic", kinematic()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sleep must not take a body out of pair reporting. The crate starts inside the zone, which spans
// heights 0 to 2, so 250 steps give one enter and 249 stays.
TEST_F(TriggerTest, RestingBodyKeepsGettingStaysAfterItFallsAsleep) {
    Events events;
    floor();
    SceneObject& zone = staticCollider("zone", {0, 1, 0}, box({4, 2, 4}, true));
    log(zone, events);
    bodyObject("crate", {0, 0.5f, 0}, box({1, 1, 1}));
    step(250);

    // Without this check the stay count could pass with a body that was awake throughout.
    EXPECT_TRUE(engine.findObject("crate")->getComponent<RigidBody>()->isSleeping());
    EXPECT_EQ(countOf(events, "enter", "crate"), 1);
    EXPECT_EQ(countOf(events, "stay", "crate"), 249);
    EXPECT_EQ(countOf(events, "exit"), 0);
}

// Every way of leaving ends the pair with one exit at the next step, and coming back starts it
// again with an enter.
struct LeaveCase {
    const char* name;
    void (*leave)(SceneObject& runner);
    void (*back)(SceneObject& runner);
    bool runnerHearsExit; // the runner's own components still run while it is out
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeaveAndReturn : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

// Follows one pair out and back. The gate counts enter 1 and stay 2 after three steps, then exit 1
// with no further stay, then enter 2 and stay 3 after two steps back inside.
TEST_P(LeaveAndReturn, ExitsAtNextStepAndEntersAgain) {
    Events gateEvents;
    Events runnerEvents;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, gateEvents);
    SceneObject& runner = bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity());
    log(runner, runnerEvents);
    step(3);
    ASSERT_EQ(countOf(gateEvents, "enter"), 1);
    ASSERT_EQ(countOf(gateEvents, "stay"), 2);

    GetParam().leave(runner);
    EXPECT_EQ(countOf(gateEvents, "exit"), 0) << "no step, no call";
    // Each frame of step() runs a step here, so the change is noticed in the very next frame.
    const unsigned long long leaveFrame = engine.time().frameCount + 1;
    step(3);
    EXPECT_EQ(framesOf(gateEvents, "exit"), std::set<unsigned long long>{leaveFrame});
    EXPECT_EQ(countOf(gateEvents, "stay"), 2);
    // A hidden runner's recorder is inactive when the exit goes out and misses it; the gate still
    // hears it.
    EXPECT_EQ(countOf(runnerEvents, "exit"), GetParam().runnerHearsExit ? 1 : 0);

    GetParam().back(runner);
    step(2);
    EXPECT_EQ(countOf(gateEvents, "enter", "runner"), 2);
    EXPECT_EQ(countOf(gateEvents, "stay"), 3);
    EXPECT_EQ(countOf(runnerEvents, "enter", "gate"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveAndReturn,
    ::testing::Values(LeaveCase{"hidden", [](SceneObject& r) { r.setActive(false); },
                                [](SceneObject& r) { r.setActive(true); }, false},
                      LeaveCase{"colliderDisabled",
                                [](SceneObject& r) { r.getComponent<Collider>()->setEnabled(false); },
                                [](SceneObject& r) { r.getComponent<Collider>()->setEnabled(true); }, true},
                      LeaveCase{"movedAway",
                                [](SceneObject& r) {
                                    r.transform().setPosition({10, 0, 0});
                                },
                                [](SceneObject& r) {
                                    r.transform().setPosition({0, 0, 0});
                                },
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// At the next step the runner overlaps just as before, so comparing overlaps alone would give only
// another stay. Hiding has to end the old pair, which makes that step deliver an exit and a fresh
// enter.
TEST_F(TriggerTest, HiddenAndShownBetweenTwoStepsExitsThenEntersAgain) {
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, events);
    SceneObject& runner = bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity());
    step(2);
    runner.setActive(false);
    runner.setActive(true);
    step(1);
    EXPECT_EQ(countOf(events, "exit"), 1);
    EXPECT_EQ(countOf(events, "enter"), 2);
    EXPECT_EQ(events.back().call, "enter") << "the owed exit goes out before the new enter";
}

// While the game is paused no step runs, so nothing is reported, however the bodies move.
struct PauseCase {
    const char* name;
    void (*pause)(engine::Engine&);
    void (*resume)(engine::Engine&);
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class PausedWorld : public TriggerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PausedWorld, ReportsNothingUntilStepsResume) {
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, events);
    SceneObject& runner = bodyObject("runner", {-5, 0, 0}, sphere(0.25f), kinematic());
    step(2);
    GetParam().pause(engine);
    for (int frame = 0; frame < 60; ++frame) {
        // Even frames put the runner at the gate's centre and odd ones 5 units away, so a world
        // that still stepped would record calls.
        runner.transform().setPosition({frame % 2 == 0 ? 0.0f : -5.0f, 0, 0});
        engine.frame(1.0f / 60);
    }
    // Frame 59 left the runner outside. Moving it in now makes the first step after resuming find
    // an overlap that began during the pause.
    runner.transform().setPosition({0, 0, 0});
    engine.frame(1.0f / 60);
    EXPECT_TRUE(events.empty());

    GetParam().resume(engine);
    step(1);
    EXPECT_EQ(countOf(events, "enter", "runner"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PausedWorld,
    ::testing::Values(PauseCase{"timeScaleZero", [](engine::Engine& e) { e.setTimeScale(0); },
                                [](engine::Engine& e) { e.setTimeScale(1); }},
                      PauseCase{"fixedStepZero", [](engine::Engine& e) { e.setFixedStep(0); },
                                [](engine::Engine& e) { e.setFixedStep(kStep); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ReportsEveryColliderInsideOnItsOwn) {
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, events);
    // The balls' inner edges lie at 0.3 and the rack's box reaches only 0.2 along x, so the
    // colliders inside do not touch and push each other about.
    bodyObject("first", {0.5f, 0, 0}, sphere(0.2f), noGravity());
    bodyObject("second", {-0.5f, 0, 0}, sphere(0.2f), noGravity());
    // One body, two colliders: only the one inside the volume is reported.
    SceneObject& rack = object("rack", {0, 0.5f, 0});
    rack.addComponent<RigidBody>(noGravity());
    object("inside", {0, 0.5f, 0}, &rack).addComponent<Collider>(box({0.4f, 0.4f, 0.4f}));
    object("outside", {6, 0.5f, 0}, &rack).addComponent<Collider>(box({0.4f, 0.4f, 0.4f}));
    step(3);

    EXPECT_EQ(countOf(events, "enter"), 3);
    for (const char* name : {"first", "second", "inside"}) {
        EXPECT_EQ(countOf(events, "enter", name), 1) << name;
        EXPECT_EQ(countOf(events, "stay", name), 2) << name;
    }
    EXPECT_EQ(countOf(events, "enter", "outside"), 0);
}

// Near a volume's faces and corners: a collider enters exactly when the two shapes meet, whether
// or not their bounding boxes overlap (a turned volume's box reaches past its corners).
struct NearCase {
    const char* name;
    float volumeYaw; // degrees
    Vec3 at;         // centre of a sphere of radius 0.25
    bool enters;
};

void PrintTo(const NearCase& c, std::ostream* os) {
    *os << c.name;
}

class NearTheVolume : public TriggerTest, public ::testing::WithParamInterface<NearCase> {};

TEST_P(NearTheVolume, EntersOnlyWhereTheShapesMeet) {
    const NearCase& c = GetParam();
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    // At 45 degrees the corners lie 1.41 from the centre along x and z, while the sides stay 1
    // away along the diagonals. The point (1, 1) is 1.41 out on a diagonal, so 0.41 beyond the
    // side and too far for a radius of 0.25, though within the bounding box. The point (1.3, 0) is
    // inside, near a corner.
    gate.transform().setEulerAngles({0, c.volumeYaw, 0});
    log(gate, events);
    bodyObject("ball", c.at, sphere(0.25f), noGravity());
    step(2);
    EXPECT_EQ(countOf(events, "enter", "ball"), c.enters ? 1 : 0);
    EXPECT_EQ(countOf(events, "stay", "ball"), c.enters ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, NearTheVolume,
    ::testing::Values(NearCase{"justInsideAFace", 0, {1.2f, 0, 0}, true},
                      NearCase{"justOutsideAFace", 0, {1.27f, 0, 0}, false},
                      NearCase{"wellOutsideAFace", 0, {1.6f, 0, 0}, false},
                      NearCase{"inTheBoxOfATurnedVolumeButOutsideIt", 45, {1.0f, 0, 1.0f}, false},
                      NearCase{"insideATurnedVolumeNearItsBoxEdge", 45, {1.3f, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball resting where it touches a turned volume's side, well inside the volume's bounding box:
// a change of either shape alone, with nothing moving, is judged anew at the next step.
struct ReshapeCase {
    const char* name;
    std::function<void(SceneObject& gate, SceneObject& ball)> change;
};

// At first the ball's radius of 0.5 bridges the 0.41 to the volume's side. A radius of 0.25 no
// longer does, and a volume 1.6 wide has its side at 0.8, which is 0.61 from the ball's centre.
// The bounding boxes overlap before and after each change, so only testing the shapes themselves
// again can find it.
TEST_F(TriggerTest, AShapeThatChangesWhereItRestsIsJudgedAnew) {
    const ReshapeCase cases[] = {
        {"smallerBall",
         [](SceneObject&, SceneObject& ball) {
             Collider& collider = *ball.getComponent<Collider>();
             ColliderSettings settings = collider.settings();
             settings.radius = 0.25f;
             collider.setSettings(settings);
         }},
        {"smallerVolume",
         [](SceneObject& gate, SceneObject&) {
             Collider& collider = *gate.getComponent<Collider>();
             ColliderSettings settings = collider.settings();
             settings.size = {1.6f, 2, 1.6f};
             collider.setSettings(settings);
         }},
        {"volumeScaledDown",
         [](SceneObject& gate, SceneObject&) {
             gate.transform().setLocalScale({0.8f, 1, 0.8f});
         }},
    };
    for (const ReshapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine fresh;
        // With the frame time equal to the step, each frame runs one step, which the counts below
        // rely on.
        fresh.setFixedStep(kStep);
        Events events;
        SceneObject& gate = fresh.createObject("gate");
        gate.transform().setEulerAngles({0, 45, 0});
        gate.addComponent<Collider>(box({2, 2, 2}, true));
        log(gate, events);
        SceneObject& ball = fresh.createObject("ball");
        ball.transform().setPosition({1.0f, 0, 1.0f}); // 0.41 outside the volume's side
        ball.addComponent<RigidBody>(kinematic());
        ball.addComponent<Collider>(sphere(0.5f));
        fresh.runFrames(3, kStep);
        ASSERT_EQ(countOf(events, "enter", "ball"), 1);
        ASSERT_EQ(countOf(events, "stay", "ball"), 2);

        c.change(gate, ball);
        fresh.runFrames(2, kStep);
        EXPECT_EQ(countOf(events, "exit", "ball"), 1);
        EXPECT_EQ(countOf(events, "stay", "ball"), 2);
    }
}

// Components that override only one trigger hook, or inherit one from their base class, hear
// their calls beside a component with none.
class CountsExits : public engine::ComponentOf<CountsExits> {
  public:
    int exits = 0;
    void onTriggerExit(Collider& /*other*/) override { ++exits; }
};

// Has no hook of its own: the call must reach the one inherited from CountsExits and raise this
// object's own counter.
class CountsExitsToo : public engine::ComponentOf<CountsExitsToo, CountsExits> {};

class CountsStays : public engine::ComponentOf<CountsStays> {
  public:
    int stays = 0;
    void onTriggerStay(Collider& /*other*/) override { ++stays; }
};

class HearsNothing : public engine::ComponentOf<HearsNothing> {};

// Three steps inside give an enter, which no component here overrides, and two stays. The fourth,
// with the ball moved out, gives each exit counter one call.
TEST_F(TriggerTest, EveryComponentWithATriggerHookOfItsOwnOrItsBasesIsCalled) {
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    gate.addComponent<HearsNothing>();
    auto& exits = gate.addComponent<CountsExits>();
    auto& inherited = gate.addComponent<CountsExitsToo>();
    auto& stays = gate.addComponent<CountsStays>();
    SceneObject& ball = bodyObject("ball", {0, 0, 0}, sphere(0.25f), kinematic());
    step(3);
    ball.transform().setPosition({5, 0, 0});
    step(1);
    EXPECT_EQ(stays.stays, 2);
    EXPECT_EQ(exits.exits, 1);
    EXPECT_EQ(inherited.exits, 1);
}

// Unlike hiding or moving away, destroying does not wait for a step: the exit has been recorded by
// the time destroy() returns, and later steps add nothing.
TEST_F(TriggerTest, DestroyedColliderEndsItsPairsAtOnce) {
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, events);
    SceneObject& runner = bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity());
    step(2);
    engine.destroy(runner);
    EXPECT_EQ(countOf(events, "exit", "runner"), 1) << "the exit names the collider while it still lives";
    step(3);
    EXPECT_EQ(countOf(events, "exit"), 1);
    EXPECT_EQ(countOf(events, "stay"), 1);
}

TEST_F(TriggerTest, SceneLoadEndsThePairsOfObjectsKeptAcrossIt) {
    Events events;
    engine.registerScene(0, "Course", [](engine::Engine& e) {
        auto& gate = e.createObject("gate");
        gate.addComponent<Collider>(box({2, 2, 2}, true));
    });
    engine.loadScene(0);
    SceneObject& runner = bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity());
    // The recorder sits on the runner because the runner survives the second load; the gate does
    // not.
    log(runner, events);
    engine.keepAcrossLoads(runner);
    step(2);
    ASSERT_EQ(countOf(events, "enter", "gate"), 1);

    // Replaces the gate with a new one built by the registered function. The old pair's exit is
    // due during the load, before another step.
    engine.loadScene(0);
    EXPECT_EQ(countOf(events, "exit", "gate"), 1);
    step(2);
    EXPECT_EQ(countOf(events, "enter", "gate"), 2) << "the new scene's gate";
    // The runner and the new gate; a third would mean the old gate's collider had outlived its
    // scene.
    EXPECT_EQ(world.colliderCount(), 2);
}

// A trigger reports a pair only when at least one of the two moves with a body.
struct PairCase {
    const char* name;
    bool triggerOnKinematicBody;
    bool otherOnBody;
    bool otherIsTrigger;
    // True exactly when at least one of the two body flags is set; the other collider being a
    // trigger makes no difference.
    bool reported;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPairs : public TriggerTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, NeedABodyOnOneSide) {
    const PairCase& c = GetParam();
    Events events;
    SceneObject& gate = c.triggerOnKinematicBody
                            ? bodyObject("gate", {0, 0, 0}, box({2, 2, 2}, true), kinematic())
                            : staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, events);
    const ColliderSettings shape = sphere(0.25f, c.otherIsTrigger);
    if (c.otherOnBody) {
        bodyObject("other", {0.3f, 0, 0}, shape, kinematic());
    } else {
        staticCollider("other", {0.3f, 0, 0}, shape);
    }
    step(2);
    EXPECT_EQ(countOf(events, "enter", "other"), c.reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TriggerPairs,
                         ::testing::Values(PairCase{"staticAndStatic", false, false, false, false},
                                           PairCase{"staticAndStaticTrigger", false, false, true, false},
                                           PairCase{"staticAndKinematicBody", false, true, false, true},
                                           PairCase{"kinematicTriggerAndStatic", true, false, false, true},
                                           PairCase{"kinematicTriggerAndTriggerOnBody", true, true, true,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pair is judged by the layers as they stand at each step: moving the runner to layer 3,
// without moving the runner itself, is enough for an enter.
TEST_F(TriggerTest, LayersThatDoNotCollideDoNotTrigger) {
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true), 8);
    log(gate, events);
    SceneObject& runner = bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity(), 10);
    world.setLayerCollision(8, 10, false);
    step(2);
    EXPECT_TRUE(events.empty());

    runner.setLayer(3);
    step(1);
    EXPECT_EQ(countOf(events, "enter", "runner"), 1);
}

// Two recorders share one gate, so the enabled one proves that the calls were made while the
// disabled one stayed silent.
TEST_F(TriggerTest, OnlyEnabledComponentsOnActiveObjectsAreCalled) {
    Events quiet;
    Events heard;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    log(gate, quiet).setEnabled(false);
    log(gate, heard);
    bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity());
    step(2);
    EXPECT_TRUE(quiet.empty());
    EXPECT_EQ(countOf(heard, "enter"), 1);
    EXPECT_EQ(countOf(heard, "stay"), 1);
}

// A volume that collects what enters it, as coins are picked up.
class Collector : public engine::ComponentOf<Collector> {
  public:
    // Destroys the object from within the call, while the step still has calls to make for other
    // components and colliders.
    void onTriggerEnter(Collider& other) override { engine().destroy(other.sceneObject()); }
};

TEST_F(TriggerTest, ObjectsDestroyedByTheCallsEndTheirPairsCleanly) {
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    gate.addComponent<Collector>();
    log(gate, events);
    for (int i = 0; i < 3; ++i) {
        // Centres at 0, 0.3 and 0.6 with radius 0.2 all lie within the gate, whose face is at 1.
        // The coins are gone before the second step, so no stay is expected.
        bodyObject("coin" + std::to_string(i), {0.3f * static_cast<float>(i), 0, 0}, sphere(0.2f),
                   noGravity());
    }
    step(3);
    std::vector<std::string> heard;
    for (const auto& event : events) {
        heard.push_back(event.call + " " + event.other);
    }
    // Every component of the volume hears each enter before the exit that the pick-up caused.
    EXPECT_EQ(heard, (std::vector<std::string>{"enter coin0", "exit coin0", "enter coin1", "exit coin1",
                                               "enter coin2", "exit coin2"}));
    EXPECT_EQ(engine.findObject("coin1"), nullptr);
    EXPECT_EQ(world.colliderCount(), 1);
}

// A hook that throws is logged and the other calls of the step still happen.
class ThrowingHook : public engine::ComponentOf<ThrowingHook> {
  public:
    void onTriggerEnter(Collider&) override { throw std::runtime_error("volume broke"); }
};

// The throwing component and the recorder share the gate, so the recorded enter shows that one
// hook's exception does not cost another its call. The capture has to exist before the step that
// logs.
TEST_F(TriggerTest, ThrowingHookIsLoggedAndOthersStillCalled) {
    engine::LogCapture capture;
    Events events;
    SceneObject& gate = staticCollider("gate", {0, 0, 0}, box({2, 2, 2}, true));
    gate.addComponent<ThrowingHook>();
    log(gate, events);
    bodyObject("runner", {0, 0, 0}, sphere(0.25f), noGravity());
    step(1);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "volume broke"));
    EXPECT_EQ(countOf(events, "enter", "runner"), 1);
}

} // namespace
} // namespace physicstest
