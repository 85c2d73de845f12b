// The obstacle volumes on real trigger volumes: which racer operation each kind calls in each
// role, when (entering, staying), for which colliders, the skateboard targets by racer ID, the
// reset zone, the marker volume and the toppling hurdle.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/obstacles/hurdles.h"
#include "game/obstacles/reset_skate_board.h"
#include "game/obstacles/section_volumes.h"
#include "game/obstacles/trigger.h"
#include "game/racer/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// A frame is shorter than a physics step of 0.02 s, so the scene turns steps into frames and
// rounds up: one step is 1.2 frames and runs as 2, three steps are 3.6 and run as 4. The spare
// time can bring an extra step, which is why calls that repeat are checked with "at least" and not
// with an exact count.
constexpr float kFrame = 1.0f / 60;

// A racer whose every section operation only notes that it was called, with its argument.
class RecordingRacer : public engine::ComponentOf<RecordingRacer, PlayerController> {
  public:
    struct Call {
        std::string operation;
        std::string argument; // the target's object name, or "hurdle" for a hurdle volume
    };
    // Calls pile up from the racer's creation on and are not cleared, so a test that looks at a
    // later phase compares with a count taken earlier.
    std::vector<Call> calls;

    int count(const std::string& operation) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const Call& c) { return c.operation == operation; }));
    }

    // Both frame hooks are emptied so that the racer does nothing by itself: it moves when a test
    // moves it, and its calls come from outside.
    void onFirstFrame() override {}
    void onFrame() override {}

    void StartSkating(engine::Transform& Target) override {
        // The target is noted by its object's name, which lets a test tell which of several
        // targets was handed over.
        calls.push_back({"StartSkating", Target.sceneObject().name()});
    }
    void CheckSkating() override { record("CheckSkating"); }
    void StopSkating() override { record("StopSkating"); }
    void StartSwimming() override { record("StartSwimming"); }
    void CheckSwimming() override { record("CheckSwimming"); }
    void StopSwimming() override { record("StopSwimming"); }
    void StartClimbing() override { record("StartClimbing"); }
    void StopClimbing() override { record("StopClimbing"); }
    void StartCrawling() override { record("StartCrawling"); }
    void CheckCrawling() override { record("CheckCrawling"); }
    void StopCrawling() override { record("StopCrawling"); }
    void StartHurdle(engine::Ref<Hurdles> CurrentHurdle) override {
        // An empty reference is written down differently, so a start volume that called the racer
        // without its hurdle would fail the check for "hurdle".
        calls.push_back({"StartHurdle", CurrentHurdle ? "hurdle" : "(none)"});
    }
    void StopHurdle() override { record("StopHurdle"); }

  private:
    void record(const char* operation) { calls.push_back({operation, ""}); }
};

// One volume at the origin (a 4 x 4 x 4 trigger box) and bodies that are moved into it.
class VolumeScene {
  public:
    // A fixed seed gives the same draws from the engine's random source on each run, so a test of
    // random pushes cannot pass once and fail the next time.
    VolumeScene() { engine.random().seed(7); }

    // The collider is in place before the volume component is added, and the role is set before a
    // frame runs. SetProcess is a field that holds the role, not a call. The new volume stays at
    // the origin, and a test that needs several apart moves them itself.
    template <typename Volume> Volume& volume(Process role) {
        engine::SceneObject& object = engine.createObject("Volume");
        object.addComponent<engine::Collider>(engine::ColliderSettings{
            .shape = engine::ColliderShape::Box, .size = {4, 4, 4}, .isTrigger = true});
        auto& made = object.addComponent<Volume>();
        made.SetProcess = role;
        return made;
    }

    // A kinematic capsule body standing at z, outside the volume unless told otherwise.
    engine::SceneObject& body(const std::string& name, float z = -10, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object = engine.createObject(name, parent);
        object.transform().setPosition({0, -1, z});
        // Being kinematic, the body is not pulled down by gravity or pushed by contacts, so it
        // stays where a test puts it. It may not sleep, because the tests count calls while it
        // stands still.
        object.addComponent<engine::RigidBody>(
            engine::RigidBodySettings{.isKinematic = true, .canSleep = false});
        // With the object at y -1 the capsule reaches from -1 to 0.8, well within the box's -2 to
        // 2. Along z its radius of 0.4 makes it touch the box between -2.4 and 2.4, so the default
        // -10 is clearly outside and 0 is in the middle.
        object.addComponent<engine::Collider>(engine::ColliderSettings{
            .shape = engine::ColliderShape::Capsule, .center = {0, 0.9f, 0}, .radius = 0.4f, .height = 1.8f});
        return object;
    }

    // Give z 0 to have the racer inside from the start; its first physics step is then its entry.
    // The ID is set before a frame runs, since skateboard volumes pick their target by it.
    RecordingRacer& racer(int id = 0, float z = -10) {
        auto& racer = body("Racer " + std::to_string(id), z).addComponent<RecordingRacer>();
        racer.ID = id;
        return racer;
    }

    // This is a jump and not a sweep: a racer taken from 0 to 40 does not touch a volume at 20.
    // Nothing is called until physics steps have run after it.
    void moveTo(engine::SceneObject& object, float z) { object.transform().setPosition({0, -1, z}); }
    // Enough frames for `steps` physics steps of 0.02 s.
    void steps(int steps) { engine.runFrames(static_cast<int>(std::ceil(steps * 0.02f / kFrame)), kFrame); }

    // The member has the same name as the namespace. A name before a double colon is looked up
    // among namespaces and types, not variables, so engine::SceneObject and engine.createObject
    // can stand side by side in the methods above.
    engine::Engine engine;
};

// One row of the routing table. Where operation is nullptr the test ends the case before it reads
// everyStep.
struct RouteCase {
    const char* name;
    ObstacleKind kind;
    Process role;
    const char* operation; // nullptr: nothing is called
    bool everyStep;        // called again at every physics step while the racer stays inside
};

// The volume's type is a template argument and must be known when compiling, so this switch turns
// the kind of a table row into a type. The target matters to the skateboard volume alone.
ObstacleVolume& addVolume(VolumeScene& scene, ObstacleKind kind, Process role, engine::SceneObject& target) {
    switch (kind) {
    case ObstacleKind::SkateBoard: {
        auto& volume = scene.volume<SkateBoard>(role);
        // The single entry has index 0 and so serves the racer with ID 0, which is what
        // scene.racer() makes by default.
        volume.Targets = {engine::Ref<engine::Transform>(&target.transform())};
        return volume;
    }
    case ObstacleKind::Swimming:
        return scene.volume<Swimming>(role);
    case ObstacleKind::Climbing:
        return scene.volume<climbing>(role);
    case ObstacleKind::Crawling:
        return scene.volume<Crawling>(role);
    case ObstacleKind::Hurdles:
        // Hurdles leave the switch for the return below it, so the function also ends in a return
        // for a value that matches no case.
        break;
    }
    return scene.volume<Hurdles>(role);
}

} // namespace

TEST(ObstacleVolumes, EachKindCallsTheRacerOperationOfItsRoleOnEnteringAndOnlyMiddlesRecheck) {
    const RouteCase cases[] = {
        {"skateboard start", ObstacleKind::SkateBoard, Process::Starting, "StartSkating", false},
        {"skateboard end", ObstacleKind::SkateBoard, Process::Ending, "StopSkating", false},
        {"skateboard middle", ObstacleKind::SkateBoard, Process::Middle, "CheckSkating", true},
        {"water start", ObstacleKind::Swimming, Process::Starting, "StartSwimming", false},
        {"water end", ObstacleKind::Swimming, Process::Ending, "StopSwimming", false},
        {"water middle", ObstacleKind::Swimming, Process::Middle, "CheckSwimming", true},
        {"wall start", ObstacleKind::Climbing, Process::Starting, "StartClimbing", false},
        {"wall end", ObstacleKind::Climbing, Process::Ending, "StopClimbing", false},
        {"wall middle", ObstacleKind::Climbing, Process::Middle, nullptr, false},
        {"wire start", ObstacleKind::Crawling, Process::Starting, "StartCrawling", false},
        {"wire end", ObstacleKind::Crawling, Process::Ending, "StopCrawling", false},
        {"wire middle", ObstacleKind::Crawling, Process::Middle, "CheckCrawling", true},
        {"hurdle start", ObstacleKind::Hurdles, Process::Starting, "StartHurdle", false},
        {"hurdle end", ObstacleKind::Hurdles, Process::Ending, "StopHurdle", false},
        {"hurdle middle, on entering only", ObstacleKind::Hurdles, Process::Middle, "CheckSwimming", false},
        {"a role outside 0..2", ObstacleKind::Swimming, static_cast<Process>(3), nullptr, false},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);

        // Each case gets its own scene, because volumes are made at the origin and those of
        // earlier cases would overlap and add their calls.
        VolumeScene scene;
        engine::SceneObject& target = scene.engine.createObject("Target 0");
        addVolume(scene, c.kind, c.role, target);
        RecordingRacer& racer = scene.racer();
        scene.steps(2);
        // Nothing may be called while the racer is still outside; otherwise the first call read
        // below would not be the one of the entry.
        ASSERT_TRUE(racer.calls.empty());

        scene.moveTo(racer.sceneObject(), 0);
        scene.steps(1);
        if (c.operation == nullptr) {
            // For a role without an operation the racer also stays inside for a while, so that a
            // call made by staying would show up too.
            scene.steps(10);
            EXPECT_TRUE(racer.calls.empty());
            continue;
        }
        // This must be an ASSERT: the next lines read calls[0], which does not exist in an empty
        // list.
        ASSERT_FALSE(racer.calls.empty());
        EXPECT_EQ(racer.calls[0].operation, c.operation);
        if (c.kind == ObstacleKind::SkateBoard && c.role == Process::Starting) {
            EXPECT_EQ(racer.calls[0].argument, "Target 0");
        }
        if (c.kind == ObstacleKind::Hurdles && c.role == Process::Starting) {
            EXPECT_EQ(racer.calls[0].argument, "hurdle");
        }

        // Standing inside: a middle volume checks at every step, the others stay silent.
        scene.steps(10);
        if (c.everyStep) {
            EXPECT_GE(racer.count(c.operation), 10);
        } else {
            EXPECT_EQ(racer.count(c.operation), 1);
        }
        // The total equals the count of the expected operation, so no other operation was called
        // along the way.
        EXPECT_EQ(racer.calls.size(), static_cast<size_t>(racer.count(c.operation)));

        // Out and back in: called again on the new entry.
        const int before = racer.count(c.operation);
        scene.moveTo(racer.sceneObject(), -10);
        scene.steps(2);
        // Leaving calls nothing, and a middle volume stops checking: the jump comes before the
        // steps, so the next one already finds the racer outside.
        EXPECT_EQ(racer.count(c.operation), before);
        scene.moveTo(racer.sceneObject(), 0);
        scene.steps(1);
        if (c.everyStep) {
            EXPECT_GT(racer.count(c.operation), before);
        } else {
            EXPECT_EQ(racer.count(c.operation), before + 1);
        }
    }
}

TEST(ObstacleVolumes, OnlyTheRacersOwnBodyCountsAndEachRacerIsRoutedOnItsOwn) {
    VolumeScene scene;
    // A middle volume calls on entering and again while a racer stays, so a wrongly counted body
    // would be noticed by either path.
    scene.volume<Swimming>(Process::Middle);
    RecordingRacer& first = scene.racer(0);
    RecordingRacer& second = scene.racer(1);
    // A limb below a racer (its own body, like a thrown bone) and a body without a racer.
    engine::SceneObject& limb = scene.body("Limb", -10, &first.sceneObject());
    // The crate stands inside the volume from the start but has no racer to call, so both racers
    // outside must stay without calls.
    scene.body("Crate", 0);
    scene.steps(3);
    EXPECT_TRUE(first.calls.empty());

    limb.transform().setPosition({0, -1, 0}); // only the limb goes in
    scene.steps(3);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_TRUE(second.calls.empty());

    scene.moveTo(second.sceneObject(), 0);
    scene.steps(3);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_GE(second.count("CheckSwimming"), 3);
}

// A runner that has topped a wall and kept climbing mode is passed by at the next wall's foot; it
// must not stand there for good once its player changes mode.
TEST(ObstacleVolumes, AWallStartPassingByARunnerThatToppedAWallStartsItsClimbOnceItsModeChanges) {
    VolumeScene scene;
    scene.volume<climbing>(Process::Starting);
    RecordingRacer& player = scene.racer(0);
    player.PlayerType = SelectPlayer::Player;
    player.ClimbClear = true;
    RecordingRacer& computer = scene.racer(1);
    computer.PlayerType = SelectPlayer::AI;
    computer.ClimbClear = true; // only the player's runner is passed by
    scene.moveTo(player.sceneObject(), 0);
    scene.moveTo(computer.sceneObject(), 0);
    scene.steps(5);
    // The volume calls StartClimbing on entering even while ClimbClear is set, and the recorder
    // counts it. So 1 here means the call was made, not that a climb began.
    EXPECT_EQ(player.count("StartClimbing"), 1);
    EXPECT_EQ(computer.count("StartClimbing"), 1);

    player.ClimbClear = false; // what an accepted mode change does
    computer.ClimbClear = false;
    scene.steps(5);
    // Five steps pass after the flag is cleared but the count goes from 1 to 2 only, so the
    // repeated call does not come at each step. The computer runner stays at 1, as the second call
    // is for the player's runner.
    EXPECT_EQ(player.count("StartClimbing"), 2) << "the start zone calls again, once";
    EXPECT_EQ(computer.count("StartClimbing"), 1);

    // A runner that came without ClimbClear gets no second call from staying.
    RecordingRacer& fresh = scene.racer(2);
    fresh.PlayerType = SelectPlayer::Player;
    scene.moveTo(fresh.sceneObject(), 0);
    scene.steps(5);
    EXPECT_EQ(fresh.count("StartClimbing"), 1);
}

// ClimbClear guards only the wall just topped: that wall's own start passes the runner by,
// another wall's start clears it and starts the climb, for the player's and computer runners.
TEST(ObstacleVolumes, AWallsTopNotesTheWallAndOnlyThatWallsStartPassesTheRunnerBy) {
    VolumeScene scene;
    engine::SceneObject& firstWall = scene.engine.createObject("Wall 1");
    engine::SceneObject& secondWall = scene.engine.createObject("Wall 2");
    climbing& firstTop = scene.volume<climbing>(Process::Ending);
    // The parent object stands for the wall: the top and the foot under the same parent belong
    // together, and the runner is later expected to note that parent.
    firstTop.sceneObject().setParent(&firstWall);
    climbing& firstFoot = scene.volume<climbing>(Process::Starting);
    firstFoot.sceneObject().setParent(&firstWall);
    // The volumes are 4 long and stand at z 0, 20 and 40, so a racer is in one of them at a time.
    firstFoot.transform().setPosition({0, 0, 20});
    climbing& secondFoot = scene.volume<climbing>(Process::Starting);
    secondFoot.sceneObject().setParent(&secondWall);
    secondFoot.transform().setPosition({0, 0, 40});

    for (const SelectPlayer type : {SelectPlayer::Player, SelectPlayer::AI}) {
        SCOPED_TRACE(type == SelectPlayer::Player ? "player's runner" : "computer runner");
        RecordingRacer& racer = scene.racer(type == SelectPlayer::Player ? 0 : 1);
        racer.PlayerType = type;
        // It is set by hand because the recorder's StopClimbing merely notes the call and leaves
        // the flag as it is.
        racer.ClimbClear = true; // as the racer's StopClimbing leaves it
        scene.moveTo(racer.sceneObject(), 0);
        scene.steps(3);
        EXPECT_EQ(racer.count("StopClimbing"), 1);
        // The recorder does not touch ClimbClearWall, so the noted wall comes from the top volume
        // and not from the racer's own operation.
        EXPECT_EQ(racer.ClimbClearWall.tryGet(), &firstWall);

        scene.moveTo(racer.sceneObject(), 20); // the foot of the wall just topped
        scene.steps(3);
        // The foot of the same wall calls StartClimbing too, so the flag, not the call count,
        // shows that the runner is passed by.
        EXPECT_TRUE(racer.ClimbClear);
        scene.moveTo(racer.sceneObject(), 40); // the next wall, still in climbing mode
        scene.steps(3);
        EXPECT_FALSE(racer.ClimbClear);
        // One call came from each foot, at 20 and at 40. Staying there for three steps added none.
        EXPECT_EQ(racer.count("StartClimbing"), 2);
        scene.moveTo(racer.sceneObject(), 100);
        scene.steps(2);
    }
}

TEST(ObstacleVolumes, ASkateboardStartHandsEachRacerTheTargetOfItsIdAndSkipsAMissingOneWithAnError) {
    VolumeScene scene;
    auto& start = scene.volume<SkateBoard>(Process::Starting);
    engine::SceneObject& target0 = scene.engine.createObject("Target 0");
    engine::SceneObject& target2 = scene.engine.createObject("Target 2");
    engine::SceneObject& gone = scene.engine.createObject("Target 3");
    // The racer's ID is the index: entry 1 is empty, and entry 3 is filled here but loses its
    // object below. IDs 4 and -1 lie past the end and before the start of the list.
    start.Targets = {engine::Ref<engine::Transform>(&target0.transform()),
                     {},
                     engine::Ref<engine::Transform>(&target2.transform()),
                     engine::Ref<engine::Transform>(&gone.transform())};
    // Destroying the object after its reference was stored leaves an entry that was set but no
    // longer leads to a target, unlike entry 1, which never had one.
    scene.engine.destroy(gone);
    RecordingRacer& player = scene.racer(0, 0);
    RecordingRacer& runner = scene.racer(2, 0);
    std::vector<RecordingRacer*> unplaced = {&scene.racer(1, 0), &scene.racer(3, 0), &scene.racer(4, 0),
                                             &scene.racer(-1, 0)};
    engine::LogCapture log;
    scene.steps(2);

    ASSERT_EQ(player.calls.size(), 1u);
    EXPECT_EQ(player.calls[0].argument, "Target 0");
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].argument, "Target 2");
    for (const RecordingRacer* racer : unplaced) {
        EXPECT_TRUE(racer->calls.empty()) << racer->name();
        EXPECT_TRUE(
            log.contains(engine::LogLevel::Error, "no entry for racer ID " + std::to_string(racer->ID)))
            << racer->name();
    }
    // Four racers without a target give four errors over two steps inside, so the error comes once
    // per entry and not at each step.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 4);
}

TEST(ObstacleVolumes, TheResetZonePutsAnyRacerBackOnItsBoardAtItsTarget) {
    VolumeScene scene;
    scene.engine.createObject("Zone").addComponent<engine::Collider>(
        engine::ColliderSettings{.shape = engine::ColliderShape::Box, .size = {4, 4, 4}, .isTrigger = true});
    scene.engine.findObject("Zone")->addComponent<ResetSkateBoard>();
    engine::SceneObject& object = scene.body("Racer");
    // The real controller is used instead of the recorder, because the outcome is read from the
    // racer's own mode, position and speed.
    auto& racer = object.addComponent<PlayerController>();
    racer.PlayerType = SelectPlayer::AI;
    racer.CurrentMode = Mode::Swimming; // not skating, not even on its board
    engine::SceneObject& area = scene.engine.createObject("Target Area");
    area.transform().setPosition({3, 0, 40});
    racer.TargetArea = engine::Ref<engine::Transform>(&area.transform());
    scene.steps(2);
    // Two steps outside the zone leave the mode alone, so the change seen below comes from
    // entering it.
    EXPECT_EQ(racer.CurrentMode, Mode::Swimming);

    scene.moveTo(object, 0);
    scene.steps(1);
    EXPECT_EQ(racer.CurrentMode, Mode::Skateboard);
    // The body stood at y -1 and the target is at y 0, so the height is taken over along with x
    // and z.
    EXPECT_TRUE(Vec3::distance(object.transform().position(), {3, 0, 40}) < 1e-4f);
    EXPECT_TRUE(racer.ResetCharacter);
    EXPECT_FLOAT_EQ(racer.ForwardSpeed, 12.5f);
}

TEST(ObstacleVolumes, AMarkerVolumeNotesItsFirstRacerAndHandsOnlyASkateboardTarget) {
    VolumeScene scene;
    engine::SceneObject& zone = scene.engine.createObject("Zone");
    zone.addComponent<engine::Collider>(
        engine::ColliderSettings{.shape = engine::ColliderShape::Box, .size = {4, 4, 4}, .isTrigger = true});
    auto& marker = zone.addComponent<Trigger>();
    scene.body("Crate", 0);
    scene.steps(2);
    EXPECT_FALSE(marker.IsInvoke);
    RecordingRacer& racer = scene.racer(0, 0);
    scene.steps(2);
    EXPECT_TRUE(marker.IsInvoke);

    marker._Player = racer;
    marker.TargetPos = {1, 2, 3};
    marker.TargetRot = {0, 90, 0};
    marker.SetState = Mode::Swimming;
    // The call by name succeeds although the swimming state hands nothing on: the result tells
    // that the method was found and run, not that the racer got a target.
    EXPECT_TRUE(engine::callByName(marker, "SetPropertise"));
    EXPECT_TRUE(racer.TargetPos == Vec3::zero());
    marker.SetState = Mode::Skateboard;
    marker.SetPropertise();
    EXPECT_TRUE(racer.TargetPos == Vec3(1, 2, 3));
    EXPECT_TRUE(racer.TargetRot == Vec3(0, 90, 0));
}

TEST(Hurdles, FallTopplesEveryPiecePushingItAlongWorldForwardByAWholeNumberFrom10To19) {
    VolumeScene scene;
    scene.engine.setFixedStep(0); // no steps: the velocities are exactly what Fall gave
    auto& hurdle = scene.volume<Hurdles>(Process::Starting);
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        engine::SceneObject& piece = scene.engine.createObject("Piece");
        // The three headings tell world forward from the piece's own: a push along the facing of a
        // piece turned by 90 degrees would show in x, which must be 0.
        piece.transform().setEulerAngles({0, yaw, 0}); // whichever way it faces
        // The mass shows that the push sets speed regardless of weight: an impulse of 10 on a mass
        // of 4 would give 2.5 and fail the whole-number check. The pieces start kinematic, so the
        // fall itself has to release them.
        auto& body =
            piece.addComponent<engine::RigidBody>(engine::RigidBodySettings{.mass = 4, .isKinematic = true});
        piece.addComponent<engine::Collider>();
        hurdle.HurdlePart.emplace_back(&body);
    }
    hurdle.HurdlePart.emplace_back(); // an empty entry is passed over
    scene.steps(1);

    std::set<int> pushes;
    for (int fall = 0; fall < 60; ++fall) {
        for (const auto& part : hurdle.HurdlePart) {
            if (part) {
                // A fall adds to the speed a piece already has, so it is cleared first and each
                // reading is a single push.
                part->setVelocity(Vec3::zero());
            }
        }
        engine::callByName(hurdle, "Fall");
        for (const auto& part : hurdle.HurdlePart) {
            if (!part) {
                continue;
            }
            EXPECT_FALSE(part->isKinematic());
            const Vec3 v = part->velocity();
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_EQ(v.z, std::round(v.z));
            pushes.insert(static_cast<int>(v.z));
        }
    }
    EXPECT_EQ(*pushes.begin(), 10);
    EXPECT_EQ(*pushes.rbegin(), 19);
    // The set is sorted and holds whole numbers, so a lowest of 10, a highest of 19 and ten
    // different values mean that each number between came up. The 60 falls of three pieces give
    // 180 draws for that.
    EXPECT_EQ(pushes.size(), 10u);

    // A second fall adds to what the pieces have.
    Hurdles& again = hurdle;
    // The last fall of the loop left between 10 and 19 here. The smallest push is 10, so the next
    // fall must raise the speed by at least that much.
    const float before = again.HurdlePart[0]->velocity().z;
    again.Fall();
    EXPECT_GE(again.HurdlePart[0]->velocity().z, before + 10);
}

TEST(Hurdles, AnEmptyHurdleFallsToNothing) {
    VolumeScene scene;
    auto& hurdle = scene.volume<Hurdles>(Process::Starting);
    engine::LogCapture log;
    hurdle.Fall();
    // A hurdle without pieces is a valid case: the fall writes nothing to the log, at whatever
    // level.
    EXPECT_TRUE(log.lines().empty());
}
