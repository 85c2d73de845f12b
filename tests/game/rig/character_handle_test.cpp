// The character handle: clip events forwarded to the racer, the racer's ragdoll following the
// shown model, the skateboard props and "IsRunning".

#include "engine/anim/animation_controller.h"
#include "engine/anim/controller_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/rig/character_handle.h"
#include "tests/game/level/race_scene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vec3;

// The frame length HandleScene::run passes to the engine. RigScene steps through its RaceScene
// instead.
constexpr float kFrame = 1.0f / 60;

// A racer that writes down the section operations the rig calls on it.
class RecordingRacer : public engine::ComponentOf<RecordingRacer, PlayerController> {
  public:
    // None of these overrides calls PlayerController's own version, so an operation leaves only
    // its line in calls and does not touch the body's velocity.
    void Jump() override { calls.emplace_back("Jump"); }
    // The three arguments go into one string so that a test can compare them at once: (true, 800,
    // true) becomes "DownForce true 800 true". The force is cut to a whole number, so a change of
    // its fraction alone would not show.
    void DownForce(bool IncreaseSpeed, float Force, bool Sound) override {
        calls.push_back(std::string("DownForce") + (IncreaseSpeed ? " true " : " false ") +
                        std::to_string(static_cast<int>(Force)) + (Sound ? " true" : " false"));
    }
    void SwimParticle() override { calls.emplace_back("SwimParticle"); }
    void ResetClimb() override { calls.emplace_back("ResetClimb"); }
    void HurdleJump() override { calls.emplace_back("HurdleJump"); }

    // In call order. Tests that compare it clear it after their first run, so that calls made
    // while the scene starts up do not count.
    std::vector<std::string> calls;
};

// One racer with one model, the model carrying its handle, outside any level.
struct HandleScene {
    // Builds the racer, its model and the links between them before any frame runs. A test that
    // needs more in place at start, such as the hips, can still add it before its first run().
    HandleScene() {
        engine.setFixedStep(0); // the racer's body only holds velocities here
        engine::Engine::CreationBatch batch(engine);
        SceneObject& object = engine.createObject("Racer");
        body = &object.addComponent<engine::RigidBody>(engine::RigidBodySettings{.useGravity = false});
        racer = &object.addComponent<RecordingRacer>();
        racer->Rb = *body;
        model = &engine.createObject("Model", &object);
        auto& controller = model->addComponent<engine::AnimationController>();
        // One state without transitions, so nothing in the controller itself changes the pose.
        // Only the two parameters matter: they are the ones the handle works with.
        controller.setController(engine::parseControllerText(
                                     R"({"parameters": [{"name": "IsSketing", "type": "bool"},
                                                        {"name": "IsRunning", "type": "float"}],
                                         "clips": [{"name": "Idle", "length": 1, "channels": []}],
                                         "states": [{"name": "Idle", "clip": "Idle"}],
                                         "entry": "Idle", "transitions": []})",
                                     "handle.json")
                                     .data);
        // On the same object as the handle, where the ragdoll test looks for it to find the record
        // the handle passed on.
        model->addComponent<ActiveRD>();
        handle = &model->addComponent<CharacterHandle>();
        // Characters and Animators run in parallel: the entry at an index of one belongs to the
        // model at that index of the other, so both must be filled together.
        racer->Characters.emplace_back(*model);
        racer->Animators.emplace_back(controller);
    }

    void run(float seconds) { engine.runFor(seconds, kFrame); }

    engine::Engine engine;
    engine::LogCapture log; // the racer misses its level here
    // These pointers own nothing. They refer to objects living in the engine above and are valid
    // only as long as the scene.
    engine::RigidBody* body = nullptr;
    RecordingRacer* racer = nullptr;
    SceneObject* model = nullptr;
    CharacterHandle* handle = nullptr;
};

// One clip event and the racer operations it must lead to, in order. An empty list means that the
// event may call none of the recorded operations.
struct EventCase {
    const char* event;
    std::vector<std::string> calls;
};

// GoogleTest finds this by its name and argument type and prints the event's name for a failed
// case, where it would otherwise dump the bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.event;
}

class ClipEvent : public ::testing::TestWithParam<EventCase> {};

// The second run lasts a full second so that delayed operations land in the list too: SkateJump's
// DownForce comes about a quarter of a second after its Jump. A wrongly repeated call would show
// up as an extra entry.
TEST_P(ClipEvent, ReachesTheRacerOperation) {
    HandleScene scene;
    scene.run(0.1f);
    scene.racer->calls.clear();
    // Going through the name also checks that the handle can be reached under exactly the string
    // the clip carries, so renaming a method breaks this test.
    engine::callByName(*scene.model, GetParam().event); // as the clip calls it
    scene.run(1.0f);
    EXPECT_EQ(scene.racer->calls, GetParam().calls);
}

// The events with an empty list act on the racer's state instead, which ForceEvent and
// StopSkateEndsTheLanding check. The event also becomes the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Events, ClipEvent,
                         ::testing::Values(EventCase{"SkateJump", {"Jump", "DownForce true 800 true"}},
                                           EventCase{"DownForce", {"DownForce true 800 true"}},
                                           EventCase{"SplashParticle", {"SwimParticle"}},
                                           EventCase{"SetClimb", {"ResetClimb"}},
                                           EventCase{"Hurdle", {"HurdleJump"}}, EventCase{"StopSkate", {}},
                                           EventCase{"Force", {}}, EventCase{"StopForce", {}}),
                         [](const auto& info) { return std::string(info.param.event); });

// Brackets the delay: the Jump comes within the call itself, after 0.2 s there is still nothing
// more, and after 0.3 s the DownForce is there. The last second shows that it does not repeat.
TEST(CharacterHandle, SkateJumpLeadsToExactlyOneDownForceAQuarterSecondLater) {
    HandleScene scene;
    scene.run(0.1f);
    scene.racer->calls.clear();
    scene.handle->SkateJump();
    EXPECT_EQ(scene.racer->calls, std::vector<std::string>{"Jump"});
    scene.run(0.2f);
    EXPECT_EQ(scene.racer->calls.size(), 1u);
    scene.run(0.1f);
    EXPECT_EQ(scene.racer->calls, (std::vector<std::string>{"Jump", "DownForce true 800 true"}));
    scene.run(1.0f);
    EXPECT_EQ(scene.racer->calls.size(), 2u);
}

// A racer mode and whether Force() changes the velocity in it.
struct ForceCase {
    Mode mode;
    bool lifts;
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << static_cast<int>(c.mode);
}

class ForceEvent : public ::testing::TestWithParam<ForceCase> {};

// The start velocity is non-zero on each axis so that replacing can be told from adding: a lift
// turns (1, 2, 3) into (0, 8, 0), not (1, 10, 3). No frame runs between the calls, so neither
// physics nor the racer can alter the result, and StopForce must clear the velocity even where
// Force left it alone.
TEST_P(ForceEvent, LiftsOnlyAClimberOrCrawlerAndStopForceAlwaysStops) {
    HandleScene scene;
    scene.run(0.1f);
    scene.racer->CurrentMode = GetParam().mode;
    const Vec3 moving{1, 2, 3};
    scene.body->setVelocity(moving);
    scene.handle->Force();
    EXPECT_EQ(scene.body->velocity(), (GetParam().lifts ? Vec3{0, 8, 0} : moving));
    scene.handle->StopForce();
    EXPECT_EQ(scene.body->velocity(), Vec3::zero());
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceEvent,
                         ::testing::Values(ForceCase{Mode::Normal, false}, ForceCase{Mode::Skateboard, false},
                                           ForceCase{Mode::Swimming, false},
                                           ForceCase{Mode::WallClimbing, true},
                                           ForceCase{Mode::Crawling, true}));

TEST(CharacterHandle, StopSkateEndsTheLanding) {
    HandleScene scene;
    scene.run(0.1f);
    // Set after the first run, so that nothing done at start can clear it before the event does.
    scene.racer->IsStopSkating = true;
    engine::callByName(*scene.model, "StopSkate");
    EXPECT_FALSE(scene.racer->IsStopSkating);
}

// The hips must be set before the first run, because the record is handed over when the handle
// starts. Comparing addresses shows that ragdoll and handle refer to the very same transform.
TEST(CharacterHandle, HandsItsRecordToTheModelsRagdollAtStart) {
    HandleScene scene;
    engine::Transform& hips = scene.engine.createObject("Hips", scene.model).transform();
    scene.handle->ActiveRD.HipsTransfrom = hips;
    scene.run(0.1f);
    EXPECT_EQ(scene.model->getComponent<ActiveRD>()->Data.HipsTransfrom.tryGet(), &hips);
    EXPECT_EQ(scene.handle->SetValue().HipsTransfrom.tryGet(), &hips);
}

// In a level: every model of the player's runner has its handle, the skateboard model a board.
struct RigScene {
    // Adds a ragdoll and a handle to each of the runner's models, so ragdolls[m] and handles[m]
    // belong to Characters[m].
    explicit RigScene(Mode defaultMode = Mode::Normal) : scene({.defaultMode = defaultMode}) {
        PlayerController& racer = scene.player();
        for (size_t m = 0; m < racer.Characters.size(); ++m) {
            SceneObject& model = *racer.Characters[m];
            ragdolls.push_back(&model.addComponent<ActiveRD>());
            CharacterHandle& handle = model.addComponent<CharacterHandle>();
            // The index becomes the mode, so this relies on Characters being in the order of
            // Mode's values: model 1 is the skateboard model.
            handle.CharacterMode = static_cast<Mode>(m);
            handles.push_back(&handle);
        }
        board = &scene.engine.createObject("Board", racer.Characters[1].tryGet());
        // Only the skateboard model's handle gets the board; the other handles are given no extra
        // objects here.
        handles[1]->ExtraObjects = {*board};
    }

    RaceScene scene;
    std::vector<ActiveRD*> ragdolls;
    std::vector<CharacterHandle*> handles;
    SceneObject* board = nullptr;
};

// The handle of the shown model sets the racer's RD, so after SetPlayer(2) it moves from ragdoll 0
// to ragdoll 2. IsActive does not tell which model is shown now: handle 0 keeps its true while its
// model is hidden.
TEST(CharacterHandle, TheRacersRagdollFollowsTheShownModel) {
    RigScene rig;
    PlayerController& racer = rig.scene.player();
    rig.scene.frames(2);
    EXPECT_EQ(racer.RD.tryGet(), rig.ragdolls[0]);
    EXPECT_TRUE(rig.handles[0]->IsActive);

    racer.SetPlayer(2);
    rig.scene.frames(2);
    EXPECT_EQ(racer.RD.tryGet(), rig.ragdolls[2]);
    EXPECT_TRUE(rig.handles[2]->IsActive);
    EXPECT_TRUE(rig.handles[0]->IsActive) << "a hidden model keeps what it last computed";
    EXPECT_FALSE(racer.Characters[0]->activeSelf());
}

// The board of the skateboard model, first matching rule: never in mode error, shown while the
// controller reports "IsSketing" or the racer skates, hidden otherwise.
struct PropCase {
    const char* name;
    bool modeError;
    bool sketing;
    bool skating;
    bool shown;
};

void PrintTo(const PropCase& c, std::ostream* os) {
    *os << c.name;
}

class SkateboardProps : public ::testing::TestWithParam<PropCase> {};

// The board starts in the opposite state of the one expected, so a handle that does nothing fails
// each case. For "neither" it starts shown and must be hidden within the one frame.
TEST_P(SkateboardProps, FollowTheRules) {
    RigScene rig(Mode::Skateboard);
    PlayerController& racer = rig.scene.player();
    rig.scene.frames(2);
    // The flag below goes to the racer's current animator, so the case means something only if
    // that is the skateboard model's.
    ASSERT_EQ(racer.m_Animator.tryGet(), racer.Animators[1].tryGet());
    rig.board->setActive(!GetParam().shown);
    racer.ModeError = GetParam().modeError;
    racer.IsSkating = GetParam().skating;
    racer.m_Animator->setBool("IsSketing", GetParam().sketing);
    rig.scene.frames(1);
    EXPECT_EQ(rig.board->activeSelf(), GetParam().shown);
}

// The first case sets all three flags to show that mode error wins over both reasons to show the
// board. The next two set one reason each, so either must be enough alone.
INSTANTIATE_TEST_SUITE_P(Cases, SkateboardProps,
                         ::testing::Values(PropCase{"modeErrorWhileSkating", true, true, true, false},
                                           PropCase{"controllerSketing", false, true, false, true},
                                           PropCase{"racerSkating", false, false, true, true},
                                           PropCase{"neither", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The handle of the Normal model clears the flag, but the board belongs to the skateboard model's
// handle, so its own active flag stays as set.
TEST(CharacterHandle, AnotherModesModelForcesSketingOffAndLeavesTheBoardAlone) {
    RigScene rig(Mode::Normal);
    PlayerController& racer = rig.scene.player();
    rig.scene.frames(2);
    rig.board->setActive(true);
    racer.m_Animator->setBool("IsSketing", true);
    rig.scene.frames(1);
    EXPECT_FALSE(racer.m_Animator->getBool("IsSketing"));
    EXPECT_TRUE(rig.board->activeSelf());
}

TEST(CharacterHandle, IsRunningIsOneDuringTheRaceZeroAfterItAndUntouchedBefore) {
    RigScene rig;
    PlayerController& racer = rig.scene.player();
    engine::AnimationController& shown = *racer.Animators[0];
    // Neither 0 nor 1, the two values the handle writes, so a write before the race would be
    // noticed.
    shown.setFloat("IsRunning", 0.5f);
    rig.scene.frames(5);
    EXPECT_FLOAT_EQ(shown.getFloat("IsRunning"), 0.5f);
    rig.scene.handler().OnStart();
    rig.scene.frames(1);
    EXPECT_FLOAT_EQ(shown.getFloat("IsRunning"), 1.0f);
    racer.IsLevelCompleted = true;
    rig.scene.frames(1);
    EXPECT_FLOAT_EQ(shown.getFloat("IsRunning"), 0.0f);
}

} // namespace
